// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
//
// Without arguments the run has the program's own settings and shows the
// picture in a window until a key is pressed. The command line can give
// the settings of a run, send the plot to a file or a port, and save the
// picture as a PNG, or the plot as SVG, instead of showing it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotter/plot_channel.h"
#include "plotter/svg.h"
#include "plotunit/drawing_state.h"
#include "program/command_line.h"
#include "program/rose_program.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_end.h"
#include "system/run_error.h"
#include "system/start.h"

namespace rose {
namespace {

// The file of the PNG or the SVG, opened before anything is drawn, so that
// a name that cannot be written stops the run before the plot is sent.
struct OutputFile {
  int fd;
  bool replacing;  // a file replaced whole once its content is written
};

// "-" is the standard output. A file, or a name with no file yet, is
// replaced whole: the picture is written beside it and takes its place
// once complete, so that a failing or interrupted run leaves it as it was.
// (Where a symbolic link leads, the link stays.) Anything else (a FIFO, a
// device, a pipe reached as /dev/stdout) is written as it is, opened as
// the plot channel opens: without waiting, so that a FIFO without a reader
// is run-time error 152.
OutputFile OpenOutputFile(const std::string& name) {
  if (name == "-") return {STDOUT_FILENO, false};
  int err = 0;
  const std::string path = FinalName(name, err);
  if (err != 0) RunError(IoErrorNumber(err));
  const OutputName there = OutputNameKind(path.c_str());
  if (there == OutputName::kOther) {
    const int fd = OpenOutput(path.c_str(), true);
    if (fd < 0) RunError(IoErrorNumber(-fd));
    return {fd, false};
  }
  // A file that may not be written is not replaced either.
  if (there == OutputName::kFile && (err = FileWriteError(path.c_str())) != 0) {
    RunError(IoErrorNumber(err));
  }
  const int fd = OpenReplacement(path.c_str());
  if (fd < 0) RunError(IoErrorNumber(-fd));
  return {fd, true};
}

// The written file takes its name's place, or is closed.
void FinishOutputFile(const OutputFile& file) {
  if (file.replacing) {
    if (int err = CommitReplacement(file.fd); err != 0) RunError(IoErrorNumber(err));
  } else if (file.fd != STDOUT_FILENO) {
    if (int err = CloseOutput(file.fd); err != 0) RunError(IoErrorNumber(err));
  }
}

// Whether the PNG's or the SVG's name is the standard output: "-", or a
// name of it (/dev/stdout, /dev/fd/1).
bool ToStandardOutput(const std::optional<std::string>& name) {
  return name && (*name == "-" || NameSameFile(name->c_str(), nullptr));
}

// The PNG is binary: on the standard output it is for a file or a
// program, never for the terminal, where it would only garble the screen.
void RefusePictureOnTerminal(const CommandLine& line) {
  if (ToStandardOutput(line.Name("png")) && ::isatty(STDOUT_FILENO)) {
    std::fputs(
        "roseplot: the PNG is not written to a terminal; redirect the standard output "
        "(roseplot --png - > rose.png)\n",
        stderr);
    std::exit(kBadArgumentsExit);
  }
}

void Run(const CommandLine& line) {
  RoseSettings settings = SettingsOf(line);
  const std::optional<std::string> png = line.Name("png");
  const std::optional<std::string> svg_name = line.Name("svg");
  const std::optional<std::string> plot = line.Name("plot");
  // The plot, the picture or the SVG on the standard output has it to
  // itself.
  if ((plot && ChannelTargetOf(*plot).kind == ChannelKind::kStandardOutput) ||
      ToStandardOutput(png) || ToStandardOutput(svg_name)) {
    MessagesToStandardError();
  }
  if (!png && !svg_name) {
    SelectGraphicsDriver(&WindowDriver());
    // A run that needs the window and can have none ends before the plot
    // channel is opened, which would empty a plot file.
    EndUnlessGraphicsDetected();
    RunRosePlot(settings);
    return;
  }
  // The picture without a window: drawn by the same code into the same
  // framebuffer, complete once drawn, then written.
  std::optional<OutputFile> picture;
  if (png) picture = OpenOutputFile(*png);
  std::optional<OutputFile> drawing;
  std::optional<SvgPlotFile> svg;
  if (svg_name) {
    drawing = OpenOutputFile(*svg_name);
    // The SVG is drawn from the plot's units as the channel is given them.
    // A run without plotter output makes them all the same, for the SVG
    // alone: its channel gets not one byte.
    svg.emplace(drawing->fd);
    svg->only = !settings.plotter_on;
    settings.plotter_on = true;
    State.PlotFile.copy = &*svg;
  }
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  RunRosePlot(settings);
  State.PlotFile.copy = nullptr;
  // Both are written before either takes its file's place.
  if (picture) {
    if (int err = capture.WritePicture(picture->fd, line.Whole("scale")); err != 0) {
      RunError(IoErrorNumber(err));
    }
  }
  if (svg) svg->Finish();
  if (picture) FinishOutputFile(*picture);
  if (drawing) FinishOutputFile(*drawing);
}

}  // namespace
}  // namespace rose

int main(int argc, char** argv) {
  rose::PrepareStandardChannels();
  // A bad command line ends the program before anything is opened.
  const rose::CommandLine line = rose::CommandLineOrExit(argc, argv);
  rose::RefusePictureOnTerminal(line);
  rose::StartSystem();
  rose::Run(line);
  return 0;
}
