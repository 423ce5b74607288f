// A shell on a real terminal with job control: bash in a tmux session of the
// test's own (a server on a private socket), where the test types as a user
// does, reads what the terminal shows and looks at its settings.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace rose {

class TmuxShell {
 public:
  // Starts bash (no start-up files, no line editing, prompt "shell> ") on a
  // terminal 24 rows high and columns wide, with the environment settings
  // ("NAME=value") added.
  explicit TmuxShell(const std::vector<std::string>& environment, int columns = 80);
  // Ends the tmux server, if it still runs.
  ~TmuxShell();
  TmuxShell(const TmuxShell&) = delete;
  TmuxShell& operator=(const TmuxShell&) = delete;

  // False when tmux or the shell did not start.
  bool Running() const { return running_; }
  // Types text as it is.
  void Type(std::string_view text);
  // Presses keys as tmux names them: "Enter", "C-z".
  void Press(const std::string& key);
  // Types a command line and presses Enter.
  void Run(std::string_view command_line);
  // What the terminal shows now.
  std::string Screen();
  // Waits until the terminal shows text; false on timeout.
  bool WaitForScreen(std::string_view text, std::chrono::milliseconds timeout);
  // The terminal's settings as they are now.
  termios Settings();
  // The shell's process.
  pid_t ShellPid();
  // Closes the terminal: the tmux server ends with all it holds.
  void CloseTerminal();

 private:
  std::string Tmux(const std::vector<std::string>& arguments);

  TempDir dir_;
  std::string socket_;
  bool running_ = false;
};

// A process below ancestor whose executable is path; -1 when there is none.
pid_t FindDescendant(pid_t ancestor, const std::string& path);
// A process's state letter in /proc (R, S, T, Z, ...); 0 when it is gone.
char ProcessState(pid_t pid);

}  // namespace rose
