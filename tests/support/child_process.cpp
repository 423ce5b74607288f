#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/wait_until.h"

namespace rose {

namespace {

// Starts a child whose standard input, output and error are pipes, runs
// start in it, feeds input and collects the output and the exit status.
ChildResult Run(const std::function<void()>& start, std::string_view input) {
  int to_child[2];
  int from_child[2];
  int errors_from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0 || ::pipe(errors_from_child) != 0) {
    std::abort();
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    ::dup2(errors_from_child[1], STDERR_FILENO);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors_from_child[0],
                   errors_from_child[1]}) {
      ::close(fd);
    }
    start();
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  ::close(errors_from_child[1]);
  // The input is small; a pipe holds it whole. A child that has already
  // ended leaves nobody to read it: that is no fault of the test's, so the
  // write's SIGPIPE is ignored (the write fails with EPIPE instead).
  if (!input.empty()) {
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    [[maybe_unused]] ssize_t n = ::write(to_child[1], input.data(), input.size());
    ::sigaction(SIGPIPE, &before, nullptr);
  }
  ::close(to_child[1]);
  ChildResult result;
  // Both outputs are read as they come, so that neither fills up.
  pollfd fds[2] = {{from_child[0], POLLIN, 0}, {errors_from_child[0], POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.errors};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// A program of the build started with standard input, output and error
// on /dev/null; gives its process.
pid_t StartInBackground(const std::vector<std::string>& argv) {
  const std::vector<std::string> command = ProgramCommand(argv);
  std::vector<char*> args;
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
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

std::vector<std::string> Headless(std::vector<std::string> argv) {
  std::vector<std::string> command = {"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                      "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

void ExecCommand(const std::vector<std::string>& command) {
  std::vector<char*> args;
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

ChildResult RunTool(const std::vector<std::string>& argv) {
  return RunInChild([&] { ExecCommand(argv); });
}

ChildResult RunProgram(const std::vector<std::string>& argv, std::string_view input,
                       const std::vector<std::string>& environment) {
  return Run(
      [&] {
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        ExecCommand(ProgramCommand(argv));
      },
      input);
}

SignalledRun SignalWhenBegun(const std::vector<std::string>& argv, int signal,
                             const std::function<bool()>& begun,
                             std::chrono::milliseconds patience) {
  SignalledRun run;
  const pid_t program = StartInBackground(argv);
  run.begun = WaitUntil(DeadlineIn(patience), begun);
  ::kill(program, run.begun ? signal : SIGKILL);
  run.ended = WaitForChild(program, patience, run.result);
  if (!run.ended) {
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
  }
  return run;
}

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The fields after the name, which is in brackets and may hold spaces:
  // state is the third field, user and system time the 14th and 15th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stoll(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout, ChildResult& result,
                  const std::function<void()>& meanwhile) {
  return WaitUntil(
      DeadlineIn(timeout),
      [&] {
        if (meanwhile) meanwhile();
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return true;
      },
      std::chrono::milliseconds(5));
}

pid_t StartYes(int& read_end) {
  int pipe[2];
  if (::pipe(pipe) != 0) {
    read_end = -1;
    return -1;
  }
  const pid_t yes = ::fork();
  if (yes == 0) {
    ::dup2(pipe[1], STDOUT_FILENO);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ::execl("/usr/bin/yes", "yes", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  read_end = pipe[0];
  return yes;
}

}  // namespace rose
