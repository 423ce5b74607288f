#include "tests/support/tmux_shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
  // After the name: the state, then the parent.
  std::string rest = line.substr(line.rfind(')') + 2);
  std::size_t space = rest.find(' ');
  return static_cast<pid_t>(std::atoi(rest.c_str() + space + 1));
}

}  // namespace

TmuxShell::TmuxShell(const std::vector<std::string>& environment, int columns) {
  socket_ = dir_ / "tmux.socket";
  std::vector<std::string> arguments = {"new-session",           "-d", "-x",
                                        std::to_string(columns), "-y", "24"};
  for (const std::string& setting : environment) {
    arguments.push_back("-e");
    arguments.push_back(setting);
  }
  arguments.push_back("PS1='shell> ' exec bash --norc --noprofile --noediting -i");
  Tmux(arguments);
  running_ = WaitForScreen("shell>", std::chrono::milliseconds(10000));
}

TmuxShell::~TmuxShell() {
  if (running_) Tmux({"kill-server"});
}

std::string TmuxShell::Tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/tmux", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv).output;
}

void TmuxShell::Type(std::string_view text) { Tmux({"send-keys", "-l", std::string(text)}); }
void TmuxShell::Press(const std::string& key) { Tmux({"send-keys", key}); }
void TmuxShell::Run(std::string_view command_line) {
  Type(command_line);
  Press("Enter");
}

std::string TmuxShell::Screen() { return Tmux({"capture-pane", "-p"}); }

bool TmuxShell::WaitForScreen(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil(
      DeadlineIn(timeout), [&] { return Screen().find(text) != std::string::npos; },
      std::chrono::milliseconds(20));
}

termios TmuxShell::Settings() {
  std::string tty = Tmux({"display-message", "-p", "#{pane_tty}"});
  if (!tty.empty() && tty.back() == '\n') tty.pop_back();
  termios settings{};
  int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY);
  if (fd >= 0) {
    ::tcgetattr(fd, &settings);
    ::close(fd);
  }
  return settings;
}

pid_t TmuxShell::ShellPid() {
  return static_cast<pid_t>(std::atoi(Tmux({"display-message", "-p", "#{pane_pid}"}).c_str()));
}

void TmuxShell::CloseTerminal() {
  Tmux({"kill-server"});
  running_ = false;
}

pid_t FindDescendant(pid_t ancestor, const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path wanted = std::filesystem::canonical(path, ignored);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stoi(name));
    if (std::filesystem::read_symlink(entry.path() / "exe", ignored) != wanted) continue;
    for (pid_t p = ParentOf(pid); p > 1; p = ParentOf(p)) {
      if (p == ancestor) return pid;
    }
  }
  return -1;
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  return line[line.rfind(')') + 2];
}

}  // namespace rose
