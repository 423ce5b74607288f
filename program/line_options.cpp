#include "program/line_options.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "graphics/drivers/capture_driver.h"
#include "graphics/graph.h"
#include "plotter/line_pacing.h"
#include "plotter/plot_channel.h"
#include "plotter/plotter_state.h"
#include "plotter/plotter_status.h"
#include "program/progress.h"
#include "program/run_size.h"
#include "system/output_files.h"

namespace rose {

namespace {

// The option that asks for a line: the one the messages name.
std::string LineOption(const CommandLine& line) {
  return line["line"].given ? "--line" : "--handshake";
}

// The paced plot's length, and when its first unit went.
std::uint64_t plot_length = 0;
// The bytes the plotter has taken, against the plot's length where it is
// known; the time left follows from how fast they go.
void ShowBytesTaken(std::uint64_t taken) {
  std::string text = std::to_string(taken);
  if (plot_length > 0) text += " of " + std::to_string(plot_length);
  SetProgressDetail(text + " bytes taken");
  // The curve tells its progress only every few thousand segments; a paced
  // plot is slow from the first.
  if (plot_length > 0) ReportProgress("the plot", std::min(taken, plot_length), plot_length);
}

}  // namespace

void ShowLineProgress(const RoseSettings& settings) {
  plot_length = PlotLength(settings);
  SetLineProgress(ShowBytesTaken);
}

std::uint64_t PlotLength(const RoseSettings& settings) {
  return static_cast<std::uint64_t>(MeasuredPlot(settings).bytes);
}

std::string LineOptionsMessage(const CommandLine& line) {
  LineFraming framing;
  Handshake handshake = Handshake::kNone;
  if (const SettingValue& value = line["line"]; value.given) {
    if (std::string why = ParseLineFraming(value.text, framing); !why.empty()) {
      return "--line: " + why;
    }
  }
  if (const SettingValue& value = line["handshake"]; value.given) {
    if (std::string why = ParseHandshake(value.text, handshake); !why.empty()) {
      return "--handshake: " + why;
    }
  }
  const bool status = line["ask-plotter"].given;
  if (status) {
    for (const char* output : {"plot", "png", "svg"}) {
      if (line[output].given) {
        return std::string("--ask-plotter asks the plotter alone; it takes no --") + output;
      }
    }
  }
  if ((line["line"].given || line["handshake"].given) && !line["plot"].given && !status) {
    return LineOption(line) + " sets up the plot's serial line: it needs --plot";
  }
  return {};
}

std::string LineTargetMessage(const CommandLine& line) {
  const bool line_asked = line["line"].given || line["handshake"].given;
  // --plot's name matters only for a line; --ask-plotter's always, since
  // it is opened for writing: a file would be emptied.
  for (const std::string_view option : {"plot", "ask-plotter"}) {
    const SettingValue& name = line[option];
    if (!name.given || (option == "plot" && !line_asked)) continue;
    const std::string named = option == "plot" ? LineOption(line) : "--ask-plotter";
    const ChannelTarget target = ChannelTargetOf(name.text);
    const std::string quoted = "'" + name.text + "'";
    if (target.kind == ChannelKind::kDevice) {
      return named + ": " + quoted + " is the null device, not a serial line";
    }
    if (target.kind == ChannelKind::kStandardOutput) {
      return named + ": " + quoted + " is the standard output, not a serial line";
    }
    if (target.kind != ChannelKind::kFile) continue;
    const OutputName there = OutputNameKind(name.text.c_str());
    if (there == OutputName::kFree) {
      return named + ": " + quoted +
             " is no device (a serial line is one, such as /dev/ttyUSB0 or COM1)";
    }
    if (there == OutputName::kFile) {
      return named + ": " + quoted +
             " is a file, not a serial line (a device such as /dev/ttyUSB0 or COM1)";
    }
  }
  return {};
}

int RunPlotterStatus(const CommandLine& line) {
  return AskPlotterStatus(line["ask-plotter"].text, SettingsOf(line).line);
}

}  // namespace rose
