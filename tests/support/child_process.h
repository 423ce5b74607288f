// Runs a piece of the program in a child process and reports how it ended,
// for the paths that end the program: the error stop, the graphics error.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rose {

struct ChildResult {
  int exit_code = -1;  // the exit code, or -1 when the child died by a signal
  int signal = 0;      // the signal that killed it, if any
  std::string output;  // what it wrote to standard output
  std::string errors;  // what it wrote to standard error
};

// Runs body in a forked child with standard output and standard error
// captured and standard input fed from input; the child exits 0 if body
// returns.
ChildResult RunInChild(const std::function<void()>& body, std::string_view input = {});

// The command that runs a program of the build with arguments: as it is, or
// through the emulator of the machine the build is for when that is not
// this one (a cross build's tests run under qemu).
std::vector<std::string> ProgramCommand(const std::vector<std::string>& argv);

// Runs a program of the build with arguments, standard input fed from input,
// standard output and error captured, and extra environment settings
// ("NAME=value").
ChildResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                       const std::vector<std::string>& environment = {});

// Starts a program of the build with arguments (through the emulator, as
// ProgramCommand does) with standard input, output and error on /dev/null,
// and gives its process, for a test that signals it or waits for it.
pid_t StartInBackground(const std::vector<std::string>& argv);

// The CPU time that a process has used so far (user and system, all its
// threads), in seconds; a negative value when it is not there.
double CpuSeconds(pid_t pid);

// Waits up to timeout for the child pid to end, calling meanwhile (if given)
// before each look. True once it has ended; its exit code (or -1) and the
// signal that ended it (or 0) are then in result.
bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout, ChildResult& result,
                  const std::function<void()>& meanwhile = {});

}  // namespace rose
