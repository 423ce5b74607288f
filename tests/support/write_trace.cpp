#include "tests/support/write_trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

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

// Takes `prefix` off the front of `text`, if it is there.
bool Take(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The digits at the front of `text` (a '-' before them when `sign`), taken
// off it; empty when there are none.
std::string TakeNumber(std::string_view& text, bool sign = false) {
  std::size_t n = sign && !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t first_digit = n;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == first_digit) return "";
  std::string number(text.substr(0, n));
  text.remove_prefix(n);
  return number;
}

// A line `write(FD, "\xNN...", COUNT) = RESULT` of the log, read by hand:
// a regular expression would recurse once a byte, too deep for a long write.
std::optional<TracedWrite> ParseWriteLine(std::string_view line) {
  if (!Take(line, "write(")) return std::nullopt;
  const std::string fd = TakeNumber(line);
  if (fd.empty() || !Take(line, ", \"")) return std::nullopt;
  std::size_t hex = 0;
  auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  while (hex + 4 <= line.size() && line[hex] == '\\' && line[hex + 1] == 'x' &&
         is_hex(line[hex + 2]) && is_hex(line[hex + 3])) {
    hex += 4;
  }
  const std::string bytes(line.substr(0, hex));
  line.remove_prefix(hex);
  if (!Take(line, "\", ") || TakeNumber(line).empty() || !Take(line, ")")) return std::nullopt;
  const std::size_t spaces = line.find_first_not_of(' ');
  if (spaces == 0 || spaces == std::string_view::npos) return std::nullopt;
  line.remove_prefix(spaces);
  if (!Take(line, "= ")) return std::nullopt;
  const std::string result = TakeNumber(line, true);
  if (result.empty()) return std::nullopt;
  return TracedWrite{std::stoi(fd), Unescape(bytes), std::stol(result)};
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
  std::vector<TracedWrite> writes;
  bool ended = false;
  std::ifstream log(log_path);
  std::string line;
  while (std::getline(log, line)) {
    if (std::optional<TracedWrite> write = ParseWriteLine(line)) {
      writes.push_back(std::move(*write));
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
