// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
//
// Without arguments the run has the program's own settings and shows the
// picture in a window until a key is pressed. The command line can give
// the settings of a run, send the plot to a file or a port, and save the
// picture as a PNG instead of showing it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotter/plot_channel.h"
#include "program/command_line.h"
#include "program/rose_program.h"
#include "system/io_error.h"
#include "system/run_end.h"
#include "system/run_error.h"
#include "system/start.h"

namespace rose {
namespace {

// The PNG's file, created or emptied before anything is drawn, so that a
// name that cannot be written stops the run before the plot is sent.
int OpenPictureFile(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) RunError(IoErrorNumber(errno));
  return fd;
}

void Run(const CommandLine& line) {
  const RoseSettings settings = SettingsOf(line, BuiltInSettings());
  // The plot on the standard output has it to itself.
  if (line.plot && ChannelTargetOf(*line.plot).kind == ChannelKind::kStandardOutput) {
    MessagesToStandardError();
  }
  if (!line.png) {
    SelectGraphicsDriver(&WindowDriver());
    RunRosePlot(settings);
    return;
  }
  // The picture without a window: drawn by the same code into the same
  // framebuffer, complete once drawn, then written.
  const int picture = OpenPictureFile(line.png->c_str());
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  RunRosePlot(settings);
  if (int err = capture.WritePicture(picture, line.scale); err != 0) RunError(IoErrorNumber(err));
  if (::close(picture) != 0) RunError(IoErrorNumber(errno));
}

}  // namespace
}  // namespace rose

int main(int argc, char** argv) {
  // A bad command line ends the program before anything is opened.
  const rose::CommandLine line = rose::CommandLineOrExit(argc, argv);
  rose::StartSystem();
  rose::Run(line);
  return 0;
}
