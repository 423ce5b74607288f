// The plot channel's names on arbitrary bytes, as the dialogue reads them
// and as --plot gives them: every name is bound as its first 79 characters
// up to a NUL, and then reaches a device (a port, the null device, the
// standard output) or is a file's path; --plot refuses the empty name and
// one that is longer, and one name reaches the same place in any case.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "plotter/plot_channel.h"
#include "program/command_line.h"
#include "system/short_string.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using rose::ChannelKind;
using rose::ChannelTarget;
using rose::kMaxPlotNameLength;

std::string WithCase(std::string_view name, bool upper) {
  std::string text(name);
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool SameTarget(const ChannelTarget& a, const ChannelTarget& b) {
  if (a.kind != b.kind) return false;
  for (std::size_t i = 0; i < a.devices.size(); ++i) {
    if ((a.devices[i] == nullptr) != (b.devices[i] == nullptr)) return false;
    if (a.devices[i] != nullptr && std::strcmp(a.devices[i], b.devices[i]) != 0) return false;
  }
  return true;
}

// The device names, in capitals, without the ':' that may follow them.
bool IsDeviceName(std::string_view name) {
  const std::string upper = WithCase(name, true);
  for (const char* device :
       {"CON", "NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"}) {
    if (upper == device) return true;
  }
  return false;
}

// Where a bound name goes, checked against the names' rules.
void CheckTarget(std::string_view name) {
  const ChannelTarget target = rose::ChannelTargetOf(name);
  std::string_view bare = name;
  if (bare.size() > 1 && bare.back() == ':') bare.remove_suffix(1);
  const bool device = name.empty() || IsDeviceName(bare);
  switch (target.kind) {
    case ChannelKind::kStandardOutput:
      FUZZ_CHECK(name.empty() || WithCase(bare, true) == "CON");
      FUZZ_CHECK(target.devices[0] == nullptr);
      break;
    case ChannelKind::kDevice:
    case ChannelKind::kPort:
      FUZZ_CHECK(device && !name.empty());
      FUZZ_CHECK(target.devices[0] != nullptr &&
                 std::string_view(target.devices[0]).starts_with("/dev/"));
      break;
    case ChannelKind::kFile:
      FUZZ_CHECK(!device);
      break;
    default:
      FUZZ_CHECK(!"a kind of no name");
  }
  // Without regard to case, and with or without the ':'.
  FUZZ_CHECK(SameTarget(target, rose::ChannelTargetOf(WithCase(name, true))));
  FUZZ_CHECK(SameTarget(target, rose::ChannelTargetOf(WithCase(name, false))));
  if (device && !name.empty() && bare.size() == name.size()) {
    FUZZ_CHECK(SameTarget(target, rose::ChannelTargetOf(std::string(name) + ":")));
  }
}

void CheckOneLine(const std::string& message) {
  FUZZ_CHECK(!message.empty());
  for (char c : message) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The dialogue: a line of at most 255 characters, bound to the channel.
  const rose::ShortString<255> typed(input);
  rose::PlotChannel channel{};
  channel.fd = -1;
  rose::BindPlotChannel(channel, typed);
  const std::string_view kept = input.substr(0, 255).substr(0, input.find('\0'));
  FUZZ_CHECK(channel.bound && !channel.open);
  FUZZ_CHECK(channel.name.View() == kept.substr(0, kMaxPlotNameLength));
  CheckTarget(channel.name);

  // --plot, as "--plot NAME" and as "--plot=NAME": the name up to a NUL, as
  // an argument is.
  const std::string name(input.substr(0, input.find('\0')));
  const std::string joined = "--plot=" + name;
  const char* separate[] = {"roseplot", "--plot", name.c_str(), nullptr};
  const char* together[] = {"roseplot", joined.c_str(), nullptr};
  const rose::ParsedCommandLine a = rose::ParseCommandLine(3, separate);
  const rose::ParsedCommandLine b = rose::ParseCommandLine(2, together);
  FUZZ_CHECK(a.error == b.error && a.options.Name("plot") == b.options.Name("plot"));
  if (name.empty() || name.size() > kMaxPlotNameLength) {
    FUZZ_CHECK(!a.options.Name("plot"));
    CheckOneLine(a.error);
    return 0;
  }
  const std::optional<std::string> plot = a.options.Name("plot");
  FUZZ_CHECK(a.error.empty() && plot);
  FUZZ_CHECK(*plot == (name == "-" ? std::string("CON") : name));
  rose::PlotChannel from_command_line{};
  from_command_line.fd = -1;
  rose::BindPlotChannel(from_command_line, *plot);
  FUZZ_CHECK(from_command_line.name.View() == *plot);
  CheckTarget(from_command_line.name);
  return 0;
}
