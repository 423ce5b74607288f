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

// argv (a program and its arguments) run without any display to find: the
// environment's DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER taken away.
std::vector<std::string> Headless(std::vector<std::string> argv);

// Replaces the process, a child of the test's, with command, run as it is
// (a program of the build already through ProgramCommand); exits 127 when it
// cannot be started.
[[noreturn]] void ExecCommand(const std::vector<std::string>& command);

// Runs a program of the build with arguments, standard input fed from input,
// standard output and error captured, and extra environment settings
// ("NAME=value").
ChildResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                       const std::vector<std::string>& environment = {});

// Runs a program of this machine, not of the build (a tool such as hp2xx or
// rsvg-convert): never through the emulator. Standard output and error
// captured.
ChildResult RunTool(const std::vector<std::string>& argv);

// A run of a program of the build that is ended by a signal once it has
// begun its work: started in the background with standard input, output and error on
// /dev/null (through the emulator, as ProgramCommand does), sent
// signal as soon as begun() holds, within patience (SIGKILL when it never
// does), then waited for as long again; one that has not ended by then is
// killed.
struct SignalledRun {
  bool begun = false;  // begun() held before the signal was sent
  bool ended = false;  // the program ended within patience of the signal
  ChildResult result;  // how it ended, once it has
};
SignalledRun SignalWhenBegun(const std::vector<std::string>& argv, int signal,
                             const std::function<bool()>& begun,
                             std::chrono::milliseconds patience);

// `yes` writing into a pipe without end: a standard input that never runs
// dry. Returns its pid (the caller's to kill and reap) and puts the pipe's
// read end (the caller's to close) in read_end.
pid_t StartYes(int& read_end);

// The CPU time that a process has used so far (user and system, all its
// threads), in seconds; a negative value when it is not there.
double CpuSeconds(pid_t pid);

// Waits up to timeout for the child pid to end, calling meanwhile (if given)
// before each look. True once it has ended; its exit code (or -1) and the
// signal that ended it (or 0) are then in result.
bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout, ChildResult& result,
                  const std::function<void()>& meanwhile = {});

}  // namespace rose
