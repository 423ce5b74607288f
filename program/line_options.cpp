#include "program/line_options.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "graphics/drivers/capture_driver.h"
#include "graphics/graph.h"
#include "plotter/line_pacing.h"
#include "plotter/plot_channel.h"
#include "plotter/plotter_state.h"
#include "plotter/plotter_status.h"
#include "program/progress.h"
#include "system/output_files.h"

namespace rose {

namespace {

// The option that asks for a line: the one the messages name.
std::string LineOption(const CommandLine& line) {
  return line["line"].given ? "--line" : "--handshake";
}

using Clock = std::chrono::steady_clock;

// The paced plot's length, and when its first unit went.
std::uint64_t plot_length = 0;
Clock::time_point first_unit;
bool first_unit_gone = false;

// "9 s", "3 min": the time left, as roughly as it is known.
std::string RoughTime(double seconds) {
  if (seconds < 90) return std::to_string(static_cast<long>(seconds + 0.5)) + " s";
  return std::to_string(static_cast<long>(seconds / 60 + 0.5)) + " min";
}

void ShowBytesTaken(std::uint64_t taken) {
  const Clock::time_point now = Clock::now();
  if (!first_unit_gone) {
    first_unit_gone = true;
    first_unit = now;
  }
  std::string text = std::to_string(taken);
  if (plot_length > 0) text += " of " + std::to_string(plot_length);
  text += " bytes taken";
  const double seconds = std::chrono::duration<double>(now - first_unit).count();
  if (plot_length > taken && seconds >= 1) {
    const double rate = static_cast<double>(taken) / seconds;
    text += ", " + RoughTime(static_cast<double>(plot_length - taken) / rate) + " left";
  }
  SetProgressDetail(text);
  // The curve tells its progress only every few thousand segments; a paced
  // plot is slow from the first.
  if (plot_length > 0) {
    ReportProgress("the plot", static_cast<int>(std::min<std::uint64_t>(taken, plot_length) * 100 /
                                                plot_length));
  }
}

}  // namespace

void ShowLineProgress(const RoseSettings& settings) {
  plot_length = PlotLength(settings);
  first_unit_gone = false;
  SetLineProgress(ShowBytesTaken);
}

std::uint64_t PlotLength(const RoseSettings& settings) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  (void)settings;
  return 0;
#else
  int ends[2];
  if (::pipe(ends) != 0) return 0;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
  }
  if (child == 0) {
    ::close(ends[0]);
    // Nothing of the count reaches the terminal.
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    struct Count final : PlotUnitCopy {
      void Copy(std::string_view unit) override { bytes += unit.size(); }
      std::uint64_t bytes = 0;
    } count;
    count.only = true;
    RoseSettings counted = settings;
    counted.line = {};
    counted.plot_name = "NUL";
    CaptureDriver capture;
    SelectGraphicsDriver(&capture);
    SetPlotCopy(&count);
    RunRosePlot(counted);
    const bool told = ::write(ends[1], &count.bytes, sizeof count.bytes) ==
                      static_cast<ssize_t>(sizeof count.bytes);
    ::_exit(told ? 0 : 1);
  }
  ::close(ends[1]);
  std::uint64_t bytes = 0;
  std::size_t got = 0;
  auto* into = reinterpret_cast<char*>(&bytes);
  while (got < sizeof bytes) {
    const ssize_t n = ::read(ends[0], into + got, sizeof bytes - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool counted = got == sizeof bytes && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return counted ? bytes : 0;
#endif
}

LineRequest LineRequestOf(const CommandLine& line) {
  LineRequest request;
  const SettingValue& framing = line["line"];
  const SettingValue& handshake = line["handshake"];
  request.given = framing.given || handshake.given;
  request.framing_given = framing.given;
  request.handshake = framing.given ? Handshake::kQuery : Handshake::kNone;
  // Good values only: LineOptionsMessage has refused the others.
  if (framing.given) ParseLineFraming(framing.text, request.framing);
  if (handshake.given) ParseHandshake(handshake.text, request.handshake);
  return request;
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
  return AskPlotterStatus(line["ask-plotter"].text, LineRequestOf(line));
}

}  // namespace rose
