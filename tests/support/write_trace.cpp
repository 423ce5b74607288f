#include "tests/support/write_trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/child_process.h"

namespace rose {

namespace {

// strace -xx writes every byte of a string as \xNN.
std::string Unescape(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i + 2, 2), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

std::vector<std::string> TracedCommand(const std::vector<std::string>& argv,
                                       const std::string& log_path) {
  std::vector<std::string> traced = {"/usr/bin/strace", "-q", "-xx",         "-s", "65536", "-e",
                                     "trace=write",     "-e", "signal=none", "-o", log_path};
  const std::vector<std::string> command = ProgramCommand(argv);
  traced.insert(traced.end(), command.begin(), command.end());
  return traced;
}

std::optional<std::vector<TracedWrite>> ReadTraceLog(const std::string& log_path) {
  static const std::regex write_line(
      R"re(^write\((\d+), "((?:\\x[0-9a-f]{2})*)", \d+\) += (-?\d+))re");
  std::vector<TracedWrite> writes;
  bool ended = false;
  std::ifstream log(log_path);
  std::string line;
  while (std::getline(log, line)) {
    std::smatch m;
    if (std::regex_search(line, m, write_line)) {
      writes.push_back({std::stoi(m[1]), Unescape(m[2]), std::stol(m[3])});
    } else if (line.rfind("+++ exited with", 0) == 0) {
      ended = true;
    }
  }
  if (!ended) return std::nullopt;  // The program never ran under the tracer.
  return writes;
}

std::optional<WriteTrace> TraceWrites(const std::vector<std::string>& argv,
                                      std::string_view input) {
  if (::access("/usr/bin/strace", X_OK) != 0) return std::nullopt;
  std::string log_path =
      (std::filesystem::temp_directory_path() / "roseplot-trace-XXXXXX").string();
  int log_fd = ::mkstemp(log_path.data());
  if (log_fd < 0) return std::nullopt;
  ::close(log_fd);
  WriteTrace trace;
  trace.run = RunProgram(TracedCommand(argv, log_path), input);
  std::optional<std::vector<TracedWrite>> writes = ReadTraceLog(log_path);
  std::remove(log_path.c_str());
  if (!writes) return std::nullopt;
  trace.writes = std::move(*writes);
  return trace;
}

std::vector<std::string> WritesTo(const WriteTrace& trace, int fd) {
  std::vector<std::string> writes;
  for (const TracedWrite& w : trace.writes) {
    if (w.fd == fd) writes.push_back(w.bytes);
  }
  return writes;
}

}  // namespace rose
