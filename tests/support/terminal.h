// Runs a piece of the program, or a program, on a pseudo-terminal of its
// own: the terminal is its standard input and output and its controlling
// terminal, as when a user starts it from a shell. The test types on the
// terminal, reads from it and looks at its settings.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace rose {

class TerminalChild {
 public:
  // Forks; the child runs body and exits 0 if body returns.
  explicit TerminalChild(const std::function<void()>& body);
  // Kills the child if it still runs.
  ~TerminalChild();
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  pid_t Pid() const { return pid_; }
  // The terminal's settings as they are now.
  termios Settings() const;
  void Type(std::string_view text);
  // Reads what the child writes until text has appeared; false on timeout.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout);
  // Waits up to timeout for the child to end; false while it still runs.
  bool WaitForExit(std::chrono::milliseconds timeout);
  int ExitCode() const { return exit_code_; }  // -1 when a signal ended it
  int Signal() const { return signal_; }
  // Everything the child has written so far.
  const std::string& Output() const { return output_; }

 private:
  // Reads what the terminal has for the test, waiting up to timeout_ms for
  // it; whether anything came.
  bool ReadAvailable(int timeout_ms);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open, so that the settings outlive the child
  bool ended_ = false;
  int exit_code_ = -1;
  int signal_ = 0;
  std::string output_;
};

// The settings of a terminal as a shell leaves them: line input with echo.
bool IsCooked(const termios& settings);

}  // namespace rose
