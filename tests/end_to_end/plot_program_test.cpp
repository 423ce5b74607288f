// Runs of the real program, built with plotter output on and the file or
// the printer channel. No display can be found in these runs: each draws
// its picture for a PNG that goes nowhere (--png /dev/null), so that the
// channel is opened and the whole plot sent, unless the channel stopped it
// before. Without that, a run that needs a window ends before the channel
// is opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_texts.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

const std::string& kPrompt = kPlotFilePrompt;

// The command line of a run that finds no display and needs none.
std::vector<std::string> Headless(const std::string& binary) {
  return {"/usr/bin/env",    "-u",   "DISPLAY", "-u",       "WAYLAND_DISPLAY", "-u",
          "SDL_VIDEODRIVER", binary, "--png",   "/dev/null"};
}

ChildResult RunHeadless(const std::string& binary, const std::string& typed) {
  ChildResult result = RunProgram(Headless(binary), typed);
  result.output = WithoutPlace(result.output);
  return result;
}

// A file that the program may not write, even when the tests run as root:
// then the file is made immutable, which root cannot override either.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : path_(path) {
    WriteFile(path_, "keep");
    ::chmod(path_.c_str(), 0444);
    if (::geteuid() != 0) {
      made_ = true;
      return;
    }
    made_ = SetImmutable(true);
  }
  ~ReadOnlyFile() {
    if (::geteuid() == 0) SetImmutable(false);
  }
  bool Made() const { return made_; }

 private:
  bool SetImmutable(bool on) {
    int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::string path_;
  bool made_ = false;
};

bool PrinterDeviceExists() {
  return std::filesystem::exists("/dev/lp0") || std::filesystem::exists("/dev/usb/lp0");
}

class PlotProgramTest : public testing::Test {
 protected:
  TempDir dir;
};

TEST_F(PlotProgramTest, ThePlotFileGetsThePlotOrTheRunStops) {
  const std::string plot = FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl");
  WriteFile(dir / "old.hgl", "an earlier plot");
  const std::string hundred = dir.Path() + "/" + std::string(99 - dir.Path().size(), 'p');
  ASSERT_EQ(hundred.size(), 100u);
  struct Case {
    const char* what;
    std::string typed;
    int exit_code;
    std::string output;  // after the dialogue
    std::string plot;    // the file that receives the plot
    std::string plotted;
  };
  const Case cases[] = {
      {"a new file", dir / "plot.hgl", 0, "", dir / "plot.hgl", plot},
      {"an existing file, emptied", dir / "old.hgl", 0, "", dir / "old.hgl", plot},
      {"a name of 100 characters, 79 used", hundred, 0, "", hundred.substr(0, 79), plot},
      {"a path whose directory does not exist", dir / "missing/plot.hgl", 3, StopMessage(3), "",
       ""},
      {"a path through a file", dir / "old.hgl/plot.hgl", 3, StopMessage(3), "", ""},
      {"a directory", dir.Path(), 5, StopMessage(5), "", ""},
      {"a full disk", "/dev/full", 101, StopMessage(101), "", ""},
      {"the null device", "Nul:", 0, "", "", ""},
      {"standard output", "", 0, plot, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult result = RunHeadless(ROSEPLOT_PLOTFILE_BINARY, c.typed + "\n");
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_TRUE(result.output == kPrompt + c.output) << result.output.substr(0, 200);
    if (!c.plot.empty()) {
      EXPECT_TRUE(FileContent(c.plot) == c.plotted) << FileContent(c.plot).substr(0, 200);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(hundred));
}

TEST_F(PlotProgramTest, AReadOnlyFileIsAccessDenied) {
  ReadOnlyFile file(dir / "readonly.hgl");
  if (!file.Made()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  ChildResult result = RunHeadless(ROSEPLOT_PLOTFILE_BINARY, dir / "readonly.hgl\n");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.output, kPrompt + StopMessage(5));
  EXPECT_EQ(FileContent(dir / "readonly.hgl"), "keep");
}

TEST_F(PlotProgramTest, AStandardOutputThatTakesNothingIsAWriteFault) {
  struct Case {
    const char* what;
    void (*take_away)();  // what becomes of the standard output
    int exit_code;
  };
  const Case cases[] = {
      {"closed", [] { ::close(STDOUT_FILENO); }, 160},
      {"a pipe nobody reads",
       [] {
         int p[2];
         if (::pipe(p) != 0) ::_exit(90);
         ::close(p[0]);
         ::dup2(p[1], STDOUT_FILENO);
         ::close(p[1]);
       },
       160},
      {"a full device",
       [] {
         int full = ::open("/dev/full", O_WRONLY);
         if (full < 0) ::_exit(91);
         ::dup2(full, STDOUT_FILENO);
         ::close(full);
       },
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialogue's first line is the first write. The message of the stop
    // cannot go there: it goes to the standard error.
    ChildResult result = RunInChild(
        [&] {
          const std::vector<std::string> command =
              ProgramCommand(Headless(ROSEPLOT_PLOTFILE_BINARY));
          c.take_away();
          ExecCommand(command);
        },
        "\n");
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(WithoutPlace(result.errors).find(StopMessage(c.exit_code)), std::string::npos)
        << result.errors;
  }
}

TEST_F(PlotProgramTest, AFileSizeLimitIsADiskWriteErrorAndTheFileEndsOnAWholeUnit) {
  // `ulimit -f`: the limit cuts the third unit; the signal that would
  // end the program without a word is ignored.
  ChildResult result = RunInChild(
      [&] {
        rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ExecCommand(ProgramCommand(Headless(ROSEPLOT_PLOTFILE_BINARY)));
      },
      dir / "plot.hgl\n");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_EQ(WithoutPlace(result.output), kPrompt + StopMessage(101));
  EXPECT_EQ(FileContent(dir / "plot.hgl"), "\033E\033%0B");
}

TEST_F(PlotProgramTest, AnExistingFileIsEmptiedEvenWhenNothingIsPlotted) {
  WriteFile(dir / "old.hgl", "an earlier plot");
  ChildResult result = RunHeadless(ROSEPLOT_PLOTFILE_OFF_BINARY, dir / "old.hgl\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, kPrompt);
  EXPECT_TRUE(std::filesystem::exists(dir / "old.hgl"));
  EXPECT_EQ(FileContent(dir / "old.hgl"), "");
}

// A run that needs the window and can have none ends before the channel is
// opened: no dialogue, and the plot file as it was.
TEST_F(PlotProgramTest, ARunWithoutItsWindowLeavesThePlotFileAsItWas) {
  WriteFile(dir / "old.hgl", "an earlier plot");
  ChildResult result = RunProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                   "SDL_VIDEODRIVER", ROSEPLOT_PLOTFILE_BINARY},
                                  dir / "old.hgl\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, kGraphicsError);
  EXPECT_EQ(FileContent(dir / "old.hgl"), "an earlier plot");
  ChildResult named = RunProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                  "SDL_VIDEODRIVER", ROSEPLOT_BINARY, "--plot", dir / "old.hgl"});
  EXPECT_EQ(named.exit_code, 1);
  EXPECT_EQ(named.output, kGraphicsError);
  EXPECT_EQ(FileContent(dir / "old.hgl"), "an earlier plot");
}

TEST_F(PlotProgramTest, APrinterPortWithNothingAttachedOpensAndFailsOnTheFirstUnit) {
  if (PrinterDeviceExists()) GTEST_SKIP() << "this machine has a printer port";
  // The program's own settings only open the port: the run goes on.
  ChildResult quiet = RunHeadless(ROSEPLOT_BINARY, "");
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.output, "");
  ChildResult plotting = RunHeadless(ROSEPLOT_PRINTER_ON_BINARY, "");
  EXPECT_EQ(plotting.exit_code, 160);
  EXPECT_EQ(plotting.output, StopMessage(160));
  // The same port typed as a name.
  ChildResult typed = RunHeadless(ROSEPLOT_PLOTFILE_BINARY, "lpt1:\n");
  EXPECT_EQ(typed.exit_code, 160);
  EXPECT_EQ(typed.output, kPrompt + StopMessage(160));
}

TEST_F(PlotProgramTest, EachUnitLeavesTheProgramAsOneSystemCall) {
  // LeakSanitizer cannot run under the tracer: a sanitized build leaves
  // the leak check out of this run.
  std::vector<std::string> argv = Headless(ROSEPLOT_PLOTFILE_BINARY);
  argv.insert(argv.end() - 3, "ASAN_OPTIONS=detect_leaks=0");  // before the program
  auto trace = TraceWrites(argv, dir / "plot.hgl\n");
  if (!trace) GTEST_SKIP() << "strace cannot trace here";
  EXPECT_EQ(trace->run.exit_code, 0);
  // The plot channel is the first fd above the standard ones that is given
  // the plot's first unit, the printer's reset (the sanitizers write on
  // pipes of their own, above the standard fds too, when they check a
  // pointer).
  int plot_fd = -1;
  for (const TracedWrite& w : trace->writes) {
    if (w.fd > STDERR_FILENO && plot_fd < 0 && w.bytes == "\033E") plot_fd = w.fd;
    if (w.fd == plot_fd) {
      EXPECT_EQ(w.result, static_cast<long>(w.bytes.size()));
    }
  }
  std::vector<std::string> plot_writes = WritesTo(*trace, plot_fd);
  ASSERT_GE(plot_writes.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(plot_writes.begin(), plot_writes.begin() + 4),
            (std::vector<std::string>{"\033E", "\033%0B", "IN;IP;IW;VS20;SP1", "RO90"}));
  std::string written;
  for (const std::string& unit : plot_writes) written += unit;
  EXPECT_TRUE(written == FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl"));
  EXPECT_TRUE(FileContent(dir / "plot.hgl") == written);
}

}  // namespace

}  // namespace rose
