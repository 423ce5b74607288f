// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
//
// Without arguments the run has the program's own settings and shows the
// picture in a window until a key is pressed. The command line can give
// the settings of a run, send the plot to a file or a port, and save the
// picture as a PNG, or the plot as SVG, instead of showing it.
#include <optional>
#include <string>

#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotter/plot_channel.h"
#include "program/command_line.h"
#include "program/line_options.h"
#include "program/rose_program.h"
#include "program/run_outputs.h"
#include "system/run_end.h"
#include "system/start.h"

namespace rose {
namespace {

void Run(const CommandLine& line) {
  RoseSettings settings = SettingsOf(line);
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
    RunRosePlot(settings);
    return;
  }
  // The picture without a window: drawn by the same code into the same
  // framebuffer, complete once drawn, then written.
  RunOutputs outputs(line, settings);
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
  rose::RefuseBinaryOnTerminal(line);
  rose::StartSystem();
  if (line["ask-plotter"].given) return rose::RunPlotterStatus(line);
  rose::Run(line);
  return 0;
}
