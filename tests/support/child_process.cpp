#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace rose {

namespace {

// Starts a child whose standard input and output are pipes, runs start in
// it, feeds input and collects the output and the exit status.
ChildResult Run(const std::function<void()>& start, std::string_view input) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    ::close(to_child[0]);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::close(from_child[1]);
    start();
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // The input is small; a pipe holds it whole.
  if (!input.empty()) [[maybe_unused]]
    ssize_t n = ::write(to_child[1], input.data(), input.size());
  ::close(to_child[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(from_child[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
  ::close(from_child[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

std::vector<std::string> ProgramCommand(const std::vector<std::string>& argv) {
  std::vector<std::string> command = argv;
#ifdef ROSEPLOT_TEST_EMULATOR
  // The emulator goes before the program of the build, which may come after
  // env(1) and its settings ("-u NAME", "NAME=value"), a program of this
  // machine.
  std::size_t program = 0;
  if (!command.empty() && command[0] == "/usr/bin/env") {
    program = 1;
    while (program < command.size()) {
      if (command[program] == "-u") {
        program += 2;
      } else if (command[program].find('=') != std::string::npos) {
        ++program;
      } else {
        break;
      }
    }
  }
  // The emulator's command, its words separated by '|'.
  std::vector<std::string> emulator;
  const std::string_view words = ROSEPLOT_TEST_EMULATOR;
  std::size_t start = 0;
  while (start <= words.size()) {
    const std::size_t end = std::min(words.find('|', start), words.size());
    if (end > start) emulator.emplace_back(words.substr(start, end - start));
    start = end + 1;
  }
  command.insert(command.begin() + static_cast<std::ptrdiff_t>(std::min(program, command.size())),
                 emulator.begin(), emulator.end());
#endif
  return command;
}

ChildResult RunInChild(const std::function<void()>& body, std::string_view input) {
  return Run(body, input);
}

ChildResult RunProgram(const std::vector<std::string>& argv, std::string_view input,
                       const std::vector<std::string>& environment) {
  return Run(
      [&] {
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        const std::vector<std::string> command = ProgramCommand(argv);
        std::vector<char*> args;
        for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
      },
      input);
}

bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout, ChildResult& result,
                  const std::function<void()>& meanwhile) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (meanwhile) meanwhile();
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      return true;
    }
    if (std::chrono::steady_clock::now() - start > timeout) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace rose
