// Runs a program under strace and lists its write(2) calls, for the checks
// that each plot unit leaves the program as exactly one system call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace rose {

struct TracedWrite {
  int fd;
  std::string bytes;  // the bytes handed to the call
  long result;        // what the call returned
};

struct WriteTrace {
  ChildResult run;
  std::vector<TracedWrite> writes;
};

// The command that runs argv under strace, logging its write(2) calls to
// log_path.
std::vector<std::string> TracedCommand(const std::vector<std::string>& argv,
                                       const std::string& log_path);

// The write(2) calls of a log written by TracedCommand's strace. Nothing
// when the program never ran to its end under the tracer.
std::optional<std::vector<TracedWrite>> ReadTraceLog(const std::string& log_path);

// Runs argv under strace with standard input fed from input. Nothing when
// strace is missing or may not trace here.
std::optional<WriteTrace> TraceWrites(const std::vector<std::string>& argv,
                                      std::string_view input = {});

// The writes made to one fd, in order.
std::vector<std::string> WritesTo(const WriteTrace& trace, int fd);

}  // namespace rose
