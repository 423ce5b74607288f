// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
//
// Without arguments the run has the program's own settings and shows the
// picture in a window until a key is pressed. The command line can give
// the settings of a run, send the plot to a file or a port, and save the
// picture as a PNG, or the plot as SVG, instead of showing it.
#include <unistd.h>
#include <cstdio>

#include <optional>
#include <string>

#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotter/device_profiles.h"
#include "plotter/plot_channel.h"
#include "plotter/plot_summary.h"
#include "plotter/plotter_state.h"
#include "program/command_line.h"
#include "program/likely_fault.h"
#include "program/line_options.h"
#include "program/rose_program.h"
#include "program/run_outputs.h"
#include "program/run_size.h"
#include "system/run_end.h"
#include "system/start.h"
#include "system/system_calls.h"

namespace rose {
namespace {

// --plot-info: the plot made as it would be sent, but to no device
// (MeasuredPlot), told on the standard output, or on the standard error
// ahead of a run that goes on to draw or send.
void TellThePlot(const RoseSettings& settings, bool alone) {
  const PlotSummary summary = MeasuredPlot(settings);
  const DeviceProfile& profile =
      settings.device.profile != nullptr ? *settings.device.profile : DefaultDeviceProfile();
  const std::string text = PlotInfoText(summary, profile);
  std::fputs(text.c_str(), alone ? stdout : stderr);
  std::fflush(alone ? stdout : stderr);
}

// A run that takes long says so before it starts, on the standard error
// whether or not that is a terminal.
void TellALongRun(const RoseSettings& settings) {
  const std::string notice = LongRunNotice(settings);
  if (notice.empty()) return;
  const std::string line = "roseplot: " + notice + "; Ctrl+C ends it\n";
  (void)sys::WriteAll(STDERR_FILENO, line.data(), line.size());
}

void Run(const CommandLine& line) {
  RoseSettings settings = SettingsOf(line);
  NoteTheLikelyFault(line);
  // The plot's measure draws the whole plot: a long one is told first, once.
  bool told = false;
  if (line["plot-info"].given) {
    const bool alone = !AnyRunOutput(line) && !line["plot"].given;
    TellALongRun(settings);
    told = true;
    TellThePlot(settings, alone);
    if (alone) return;
  }
  // A paced plot can take many minutes: its progress tells how far it is.
  if (settings.line.given) ShowLineProgress(settings);
  const std::optional<std::string> plot = line.Name("plot");
  // The plot, the picture or the SVG on the standard output has it to
  // itself.
  if ((plot && ChannelTargetOf(*plot).kind == ChannelKind::kStandardOutput) ||
      AnyRunOutputToStandardOutput(line)) {
    MessagesToStandardError();
  }
  if (!AnyRunOutput(line)) {
    SelectGraphicsDriver(&WindowDriver());
    // A run that needs the window and can have none ends before the plot
    // channel is opened, which would empty a plot file.
    EndUnlessGraphicsDetected();
    if (!told) TellALongRun(settings);
    RunRosePlot(settings);
    return;
  }
  // The picture without a window: drawn by the same code into the same
  // framebuffer, complete once drawn, then written.
  if (!told) TellALongRun(settings);
  RunOutputs outputs(line, settings);
  // The SVG is drawn from the plot's units: they are made, and without
  // plotter output sent nowhere but to it.
  if (outputs.DrawnFromThePlot()) settings.plotter_on = true;
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  RunRosePlot(settings);
  outputs.Finish(capture);
}

}  // namespace
}  // namespace rose

int main(int argc, char** argv) {
  rose::PrepareStandardChannels();
  // A bad command line ends the program before anything is opened.
  const rose::CommandLine line = rose::CommandLineOrExit(argc, argv);
  rose::RefuseSharedOutputs(line);
  rose::RefuseBinaryOnTerminal(line);
  rose::StartSystem();
  if (line["ask-plotter"].given) return rose::RunPlotterStatus(line);
  rose::Run(line);
  return 0;
}
