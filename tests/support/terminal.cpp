#include "tests/support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tests/support/child_process.h"

namespace rose {

TerminalChild::TerminalChild(const std::function<void()>& body) {
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, STDIN_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
    ::close(master_);
    body();
    ::_exit(0);
  }
}

TerminalChild::~TerminalChild() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
  ::close(slave_);
}

termios TerminalChild::Settings() const {
  termios settings{};
  ::tcgetattr(slave_, &settings);
  return settings;
}

void TerminalChild::Type(std::string_view text) {
  [[maybe_unused]] ssize_t n = ::write(master_, text.data(), text.size());
}

bool TerminalChild::ReadAvailable(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) != 1 || !(fd.revents & POLLIN)) return false;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool TerminalChild::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ReadAvailable(10);
  }
  return true;
}

bool TerminalChild::WaitForExit(std::chrono::milliseconds timeout) {
  if (!ended_) {
    ChildResult end;
    if (!WaitForChild(pid_, timeout, end, [this] { ReadAvailable(0); })) return false;
    ended_ = true;
    exit_code_ = end.exit_code;
    signal_ = end.signal;
  }
  // What the program wrote last may reach this side after it has ended:
  // the terminal hands its bytes over a little later, later still on a busy
  // machine. It is read until the terminal has been quiet for a while.
  constexpr int kQuietMs = 200;
  while (ReadAvailable(kQuietMs)) {
  }
  return true;
}

bool IsCooked(const termios& settings) {
  return (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO) && (settings.c_lflag & ISIG) &&
         (settings.c_iflag & ICRNL);
}

}  // namespace rose
