/*
 * Forks and executes a program with its standard output on a pipe, keeping the pid and the
 * parent's pipe ends in the object. Both constructors go through Start. WaitForExit reaps the
 * child, records how it ended and only then reads the output, so the results are there once it has
 * returned true. The destructor kills and reaps a child that has not been reaped yet.
 */
#include "tests/support/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tests/support/child_process.h"

namespace rose {

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment, Input input) {
  int to_child[2] = {-1, -1};
  // Close-on-exec keeps the program from inheriting the pipe's write end, which would stop it from
  // ever seeing end of input; the copy that dup2 puts on descriptor 0 loses the flag.
  if (input == Input::kOpenPipe && ::pipe2(to_child, O_CLOEXEC) != 0) std::abort();
  Start(argv, environment, to_child[0]);
  if (input == Input::kOpenPipe) {
    ::close(to_child[0]);
    input_ = to_child[1];
  }
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment, int input_fd) {
  Start(argv, environment, input_fd);
}

void BackgroundProgram::Start(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment, int stdin_fd) {
  int from_child[2];
  if (::pipe2(from_child, O_CLOEXEC) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ == 0) {
    int in = stdin_fd >= 0 ? stdin_fd : ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    for (const std::string& setting : environment) {
      // The first equals sign splits: "A=b=c" sets A to "b=c", "A=" sets it empty, and "A" alone
      // removes it.
      std::size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(setting.c_str());
      } else {
        ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(from_child[1]);
  output_fd_ = from_child[0];
}

BackgroundProgram::~BackgroundProgram() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) ::close(input_);
  if (output_fd_ >= 0) ::close(output_fd_);
}

void BackgroundProgram::Type(std::string_view text) {
  if (input_ >= 0) [[maybe_unused]]
    ssize_t n = ::write(input_, text.data(), text.size());
}

bool BackgroundProgram::WaitForExit(std::chrono::milliseconds timeout) {
  // The child can be reaped only once, so a later call skips the wait and returns true with the
  // stored results.
  if (!ended_) {
    ChildResult end;
    if (!WaitForChild(pid_, timeout, end)) return false;
    ended_ = true;
    exit_code_ = end.exit_code;
    signal_ = end.signal;
  }
  // The output is small: it waits whole in the pipe.
  char buffer[4096];
  ssize_t n;
  while (output_fd_ >= 0 && (n = ::read(output_fd_, buffer, sizeof buffer)) > 0)
    output_.append(buffer, n);
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
  return true;
}

}  // namespace rose
