// A program started in the background, for tests that act on it while it
// runs: its standard output is collected, its standard input is either at
// its end, an open pipe that stays silent until the test writes to it, or a
// descriptor the test gives it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rose {

enum class Input { kEndOfFile, kOpenPipe };

class BackgroundProgram {
 public:
  // Starts argv[0] with argv. environment holds settings "NAME=value" to add
  // and names "NAME" to remove from this process's environment.
  BackgroundProgram(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment, Input input);
  // The same with standard input on the descriptor input_fd, which stays
  // the test's.
  BackgroundProgram(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment, int input_fd);
  // Kills the program if it still runs.
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // Writes to the program's standard input (Input::kOpenPipe).
  void Type(std::string_view text);
  // Waits up to timeout for the program to end; false while it still runs.
  bool WaitForExit(std::chrono::milliseconds timeout);
  // How it ended: the exit code, or -1 when a signal ended it.
  int ExitCode() const { return exit_code_; }
  int Signal() const { return signal_; }
  // What it wrote to standard output, once it has ended.
  const std::string& Output() const { return output_; }

 private:
  // Starts it with standard input on stdin_fd (-1: /dev/null).
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             int stdin_fd);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_fd_ = -1;
  bool ended_ = false;
  int exit_code_ = -1;
  int signal_ = 0;
  std::string output_;
};

}  // namespace rose
