// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
//
// Without arguments the run has the program's own settings and shows the
// picture in a window until a key is pressed. The command line can give
// the settings of a run, send the plot to a file or a port, and save the
// picture as a PNG instead of showing it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotter/plot_channel.h"
#include "program/command_line.h"
#include "program/rose_program.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_end.h"
#include "system/run_error.h"
#include "system/start.h"

namespace rose {
namespace {

// The PNG's file, opened before anything is drawn, so that a name that
// cannot be written stops the run before the plot is sent.
struct PictureFile {
  int fd;
  bool replacing;  // a file replaced whole once the picture is written
};

// "-" is the standard output. A file, or a name with no file yet, is
// replaced whole: the picture is written beside it and takes its place
// once complete, so that a failing or interrupted run leaves it as it was.
// (Where a symbolic link leads, the link stays.) A file in a folder that
// takes no new file is written in place. Anything else (a FIFO, a device)
// is written as it is, opened as the plot channel opens: without waiting,
// so that a FIFO without a reader is run-time error 152.
PictureFile OpenPictureFile(const std::string& name) {
  if (name == "-") return {STDOUT_FILENO, false};
  const std::string path = FinalName(name);
  struct stat st {};
  const bool there = ::stat(path.c_str(), &st) == 0;
  if (there ? S_ISREG(st.st_mode) : errno == ENOENT) {
    // A file that may not be written is not replaced either.
    if (there && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      RunError(IoErrorNumber(errno));
    }
    const int fd = OpenReplacement(path.c_str());
    if (fd >= 0) return {fd, true};
    if (!there || (fd != -EACCES && fd != -EPERM)) RunError(IoErrorNumber(-fd));
  }
  const int fd = OpenOutput(path.c_str(), true);
  if (fd < 0) RunError(IoErrorNumber(-fd));
  return {fd, false};
}

void Run(const CommandLine& line) {
  const RoseSettings settings = SettingsOf(line, BuiltInSettings());
  // The plot or the picture on the standard output has it to itself.
  if ((line.plot && ChannelTargetOf(*line.plot).kind == ChannelKind::kStandardOutput) ||
      (line.png && *line.png == "-")) {
    MessagesToStandardError();
  }
  if (!line.png) {
    SelectGraphicsDriver(&WindowDriver());
    RunRosePlot(settings);
    return;
  }
  // The picture without a window: drawn by the same code into the same
  // framebuffer, complete once drawn, then written.
  const PictureFile picture = OpenPictureFile(*line.png);
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  RunRosePlot(settings);
  if (int err = capture.WritePicture(picture.fd, line.scale); err != 0) {
    RunError(IoErrorNumber(err));
  }
  if (picture.replacing) {
    if (int err = CommitReplacement(picture.fd); err != 0) RunError(IoErrorNumber(err));
  } else if (picture.fd != STDOUT_FILENO && ::close(picture.fd) != 0) {
    RunError(IoErrorNumber(errno));
  }
}

}  // namespace
}  // namespace rose

int main(int argc, char** argv) {
  // A bad command line ends the program before anything is opened.
  const rose::CommandLine line = rose::CommandLineOrExit(argc, argv, rose::BuiltInSettingTexts());
  rose::StartSystem();
  rose::Run(line);
  return 0;
}
