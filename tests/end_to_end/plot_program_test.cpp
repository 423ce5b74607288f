// Runs of the real program, built with plotter output on and the file or
// the printer channel. No display can be found in these runs: each draws
// its picture for a PNG that goes nowhere (--png /dev/null), so that the
// channel is opened and the whole plot sent, unless the channel stopped it
// before. Without that, a run that needs a window ends before the channel
// is opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_texts.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

const std::string& kPrompt = kPlotFilePrompt;

// The command line of a run that finds no display and needs none, with
// options after the picture's.
std::vector<std::string> HeadlessRun(const std::string& binary,
                                     const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {binary, "--png", "/dev/null"};
  argv.insert(argv.end(), options.begin(), options.end());
  return Headless(argv);
}

ChildResult RunHeadless(const std::string& binary, const std::string& typed) {
  ChildResult result = RunProgram(HeadlessRun(binary), typed);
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
    const char* reason;  // the system's, in the stop's note
  };
  const Case cases[] = {
      {"closed", [] { ::close(STDOUT_FILENO); }, 160, "Bad file descriptor"},
      {"a pipe nobody reads",
       [] {
         int p[2];
         if (::pipe(p) != 0) ::_exit(90);
         ::close(p[0]);
         ::dup2(p[1], STDOUT_FILENO);
         ::close(p[1]);
       },
       160, "Broken pipe"},
      {"a full device",
       [] {
         int full = ::open("/dev/full", O_WRONLY);
         if (full < 0) ::_exit(91);
         ::dup2(full, STDOUT_FILENO);
         ::close(full);
       },
       101, "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialogue's first line is the first write. The message of the stop
    // cannot go there: it goes to the standard error.
    ChildResult result = RunInChild(
        [&] {
          const std::vector<std::string> command =
              ProgramCommand(HeadlessRun(ROSEPLOT_PLOTFILE_BINARY));
          c.take_away();
          ExecCommand(command);
        },
        "\n");
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(WithoutPlace(result.errors).find(StopMessage(c.exit_code)), std::string::npos)
        << result.errors;
    EXPECT_TRUE(result.errors.ends_with(
        "roseplot: cannot write the standard output: " + std::string(c.reason) + "\n"))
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
        ExecCommand(ProgramCommand(HeadlessRun(ROSEPLOT_PLOTFILE_BINARY)));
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
  std::vector<std::string> argv = HeadlessRun(ROSEPLOT_PLOTFILE_BINARY);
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

// The run that holds the flock of the file at path, of the runs given: its
// pid, or 0 (the kernel's list of locks names the file by its inode).
pid_t LockHolder(const std::string& path, const std::vector<pid_t>& runs) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 4711 fd:01:1313282 0 EOF"
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, file;
    pid_t pid = 0;
    if (!(fields >> number >> kind >> advisory >> mode >> pid >> file) || kind != "FLOCK") continue;
    if (file.substr(file.rfind(':') + 1) != std::to_string(st.st_ino)) continue;
    if (std::find(runs.begin(), runs.end(), pid) != runs.end()) return pid;
  }
  return 0;
}

// Eight runs to one plot file at a time: the first to open it has it to
// itself, and its plot is whole; each of the others ends at the opening with
// 005 and a word on why, the file untouched. The runs are let go at once;
// the one that holds the file is held still until the others have ended,
// so that each of them finds it held.
TEST_F(PlotProgramTest, APlotFileThatAnotherRunWritesIsLeftToIt) {
  constexpr int kRuns = 8;
  // Long enough a plot that the runs meet: 4 MB.
  auto plot_to = [](const std::string& file) {
    return HeadlessRun(ROSEPLOT_BINARY, {"--plot", file, "--step", "0.00005"});
  };
  ASSERT_EQ(RunProgram(plot_to(dir / "alone.hgl")).exit_code, 0);
  const std::string plot = dir / "rose.hgl";
  TempDir outputs;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> runs;
  for (int i = 0; i < kRuns; ++i) {
    const std::vector<std::string> command = ProgramCommand(plot_to(plot));
    const std::string output = outputs / std::to_string(i);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open((output + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open((output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0) ::_exit(90);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      // The gate opens once every run has closed its copy of the writing
      // end and the test its own.
      ::close(gate[1]);
      char byte = 0;
      if (::read(gate[0], &byte, 1) != 0) ::_exit(91);
      ::close(gate[0]);
      ExecCommand(command);
    }
    ASSERT_GT(pid, 0);
    runs.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  pid_t holder = 0;
  WaitUntil(
      DeadlineIn(std::chrono::seconds(20)), [&] { return (holder = LockHolder(plot, runs)) != 0; },
      std::chrono::milliseconds(1));
  if (holder != 0) ::kill(holder, SIGSTOP);
  std::vector<ChildResult> results(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    if (runs[i] == holder) continue;
    if (!WaitForChild(runs[i], std::chrono::seconds(60), results[i])) ::kill(runs[i], SIGKILL);
  }
  if (holder != 0) ::kill(holder, SIGCONT);
  for (int i = 0; i < kRuns; ++i) {
    if (runs[i] != holder) continue;
    if (!WaitForChild(runs[i], std::chrono::seconds(60), results[i])) ::kill(runs[i], SIGKILL);
  }
  EXPECT_NE(holder, 0) << "no run was seen holding the file";
  int whole = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::string output = FileContent(outputs / (std::to_string(i) + ".out"));
    const std::string errors = FileContent(outputs / (std::to_string(i) + ".err"));
    if (results[i].exit_code == 0) {
      ++whole;
      EXPECT_EQ(runs[i], holder);
      continue;
    }
    EXPECT_EQ(results[i].exit_code, 5);
    EXPECT_EQ(WithoutPlace(output), StopMessage(5));
    EXPECT_EQ(errors,
              "roseplot: cannot write '" + plot + "': another roseplot run is writing it\n");
  }
  EXPECT_EQ(whole, 1);
  EXPECT_TRUE(FileContent(plot) == FileContent(dir / "alone.hgl")) << "the plot is not whole";
}

}  // namespace

}  // namespace rose
