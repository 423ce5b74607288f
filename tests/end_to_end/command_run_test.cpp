// The real binary driven by its command line on a machine without any
// display: the picture as a PNG (a file replaced whole, the standard
// output, a FIFO), the plot as a file or on the standard output, portrait
// plots, settings given for one run, and outputs that share a file.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/golden_file.h"
#include "tests/support/program_texts.h"
#include "tests/support/rgb_image.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

constexpr std::chrono::milliseconds kPatience(10000);

class CommandRunTest : public testing::Test {
 protected:
  TempDir dir;
  const std::string golden_plot = FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl");
  const RgbImage readme_picture = ReadPng(ROSEPLOT_SOURCE_DIR "/docs/roseplot.png");
};

TEST_F(CommandRunTest, ThePictureAndThePlotAreWrittenWithoutADisplay) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // "@" stands for the test's directory
    bool plot_file;
  };
  const Case cases[] = {
      {"the picture alone", {"--png", "@/rose.png"}, false},
      {"the plot and the picture", {"--plot", "@/rose.hgl", "--png", "@/rose.png"}, true},
      {"the same with --opt=value", {"--plot=@/rose.hgl", "--png=@/rose.png"}, true},
      {"the default settings given",
       {"--cm-per-unit", "2", "--xmin", "-7", "--ymin", "-5.0", "--plot", "@/rose.hgl", "--png",
        "@/rose.png"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    for (std::string option : c.options) {
      if (std::size_t at = option.find('@'); at != std::string::npos) {
        option.replace(at, 1, dir.Path());
      }
      argv.push_back(option);
    }
    ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Difference(ReadPng(dir / "rose.png"), readme_picture), "");
    if (c.plot_file) {
      EXPECT_TRUE(FileContent(dir / "rose.hgl") == golden_plot);
    }
    ::unlink((dir / "rose.png").c_str());
    ::unlink((dir / "rose.hgl").c_str());
  }
}

TEST_F(CommandRunTest, ThePlotOnTheStandardOutputIsThePlotAlone) {
  ChildResult run = RunProgram(Headless({ROSEPLOT_BINARY, "--plot", "-", "--png", dir / "a.png"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(MatchesGolden(Golden(ROSEPLOT_TEST_DATA "/rose_plot.hgl", "stdout"), run.output));
  // Messages then go to the standard error, never into the plot; a run
  // that needs a window and has none plots nothing.
  ChildResult no_picture = RunProgram(Headless({ROSEPLOT_BINARY, "--plot", "-"}));
  EXPECT_EQ(no_picture.exit_code, 1);
  EXPECT_EQ(no_picture.output, "");
  EXPECT_EQ(no_picture.errors.rfind(kGraphicsError, 0), 0u) << no_picture.errors;
}

TEST_F(CommandRunTest, EachUnitIsOneWrite) {
  // LeakSanitizer cannot run under the tracer: a sanitized build leaves
  // the leak check out of this run.
  std::optional<WriteTrace> trace =
      TraceWrites(Headless({"ASAN_OPTIONS=detect_leaks=0", ROSEPLOT_BINARY, "--plot",
                            dir / "rose.hgl", "--png", dir / "rose.png"}));
  if (!trace) GTEST_SKIP() << "strace may not trace on this machine";
  EXPECT_EQ(trace->run.exit_code, 0);
  int plot_fd = -1;
  for (const TracedWrite& w : trace->writes) {
    if (w.fd > STDERR_FILENO && w.bytes == "\033E") {
      plot_fd = w.fd;
      break;
    }
  }
  ASSERT_GE(plot_fd, 0);
  const std::vector<std::string> units = WritesTo(*trace, plot_fd);
  EXPECT_EQ(units.size(), 1077u);
  std::string joined;
  for (const std::string& unit : units) joined += unit;
  EXPECT_TRUE(joined == golden_plot);
}

// Portrait: no rotation after the set-up, and the picture fitted to the
// upright page, 7910 wide and 10860 high: the frame spans the width and is
// centred in the height.
TEST_F(CommandRunTest, PortraitPlotsAreUpright) {
  ChildResult run =
      RunProgram(Headless({ROSEPLOT_BINARY, "--portrait", "--plot", "-", "--png", dir / "a.png"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(MatchesGolden(Golden(ROSEPLOT_TEST_DATA "/rose_plot_portrait.hgl"), run.output));
  const std::string start = "\033E\033%0BIN;IP;IW;VS20;SP1PW0.1PU;PA0,2548;";
  EXPECT_EQ(run.output.substr(0, start.size()), start);
  EXPECT_NE(run.output.find("SP8;PD;PA7909,8309;"), std::string::npos);
}

// Settings given on the command line are the settings built in with the
// same decimals: the same plot and the same picture, byte for byte.
TEST_F(CommandRunTest, SettingsOfTheCommandLineEqualTheSameBuiltInSettings) {
  ChildResult given =
      RunProgram(Headless({ROSEPLOT_BINARY, "--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin",
                           "-5.125", "--plot", dir / "a.hgl", "--png", dir / "a.png"}));
  ChildResult built = RunProgram(
      Headless({ROSEPLOT_SETTINGS_BINARY, "--plot", dir / "b.hgl", "--png", dir / "b.png"}));
  EXPECT_EQ(given.exit_code, 0);
  EXPECT_EQ(built.exit_code, 0);
  const std::string plot = FileContent(dir / "a.hgl");
  EXPECT_FALSE(plot.empty());
  EXPECT_FALSE(plot == golden_plot);
  EXPECT_TRUE(plot == FileContent(dir / "b.hgl"));
  EXPECT_EQ(Difference(ReadPng(dir / "a.png"), ReadPng(dir / "b.png")), "");
  EXPECT_NE(Difference(ReadPng(dir / "a.png"), readme_picture), "");
}

// The rose's settings, each case against its golden picture and plot: the
// built-in values (a phase of 0 among them) give the program's own, and a fractional m with the
// turns that close it, a negative a, an m of 0 and an a that the world
// window clips give theirs.
TEST_F(CommandRunTest, TheRosesSettingsDrawTheirGoldenPictureAndPlot) {
  struct Case {
    std::string picture;  // the golden files
    std::string plot;
    std::vector<std::string> options;
  };
  const std::string roses = ROSEPLOT_TEST_DATA "/roses/";
  const Case cases[] = {
      {ROSEPLOT_SOURCE_DIR "/docs/roseplot.png",
       ROSEPLOT_TEST_DATA "/rose_plot.hgl",
       {"--amplitude", "3.5", "--frequency=7", "--phase", "0", "--turns", "1", "--step", "0.02"}},
      {roses + "fractional.png",
       roses + "fractional.hgl",
       {"--amplitude=2.25", "--frequency=2.5", "--turns=2", "--step=0.01"}},
      {roses + "negative.png", roses + "negative.hgl", {"--amplitude", "-3.5"}},
      {roses + "circle.png", roses + "circle.hgl", {"--frequency", "0"}},
      {roses + "clipped.png", roses + "clipped.hgl", {"--amplitude", "20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", dir / "rose.png", "--plot",
                                     dir / "rose.hgl"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_TRUE(MatchesGolden(Golden(c.picture, "roses"), FileContent(dir / "rose.png")));
    EXPECT_TRUE(MatchesGolden(Golden(c.plot, "roses"), FileContent(dir / "rose.hgl")));
  }
}

// The help of a build tells the settings built into that build.
TEST_F(CommandRunTest, TheHelpTellsTheBuiltInSettings) {
  ChildResult help = RunProgram({ROSEPLOT_SETTINGS_BINARY, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* line : {
           "\n      --cm-per-unit=X  centimetres on paper per world unit, X > 0 (default 1.5)\n",
           "\n      --xmin=X         left edge of the world window (default -7.25)\n",
           "\n      --ymin=Y         bottom edge of the world window (default -5.125)\n",
       }) {
    EXPECT_NE(help.output.find(line), std::string::npos) << line << "not in:\n" << help.output;
  }
}

TEST_F(CommandRunTest, AnEnlargedPictureRepeatsEachPixel) {
  ChildResult run =
      RunProgram(Headless({ROSEPLOT_BINARY, "--png", dir / "big.png", "--scale", "3"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Difference(ReadPng(dir / "big.png"), Enlarged(readme_picture, 3)), "");
}

// The stop's message and its note are all: the PNG writer says nothing of
// its own (the notes' words are RunErrorNoteTest's).
TEST_F(CommandRunTest, APictureThatCannotBeWrittenIsARunTimeError) {
  // A FIFO without a reader is not waited for: the opening fails at once,
  // as the plot channel's does.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    const char* scale;
    int code;
  };
  const Case cases[] = {
      {"a directory that does not exist", dir / "missing/rose.png", "1", 3},
      {"a directory", dir.Path(), "1", 5},
      {"a full disk", "/dev/full", "1", 101},
      // Large enough to fail after the first of the writer's writes.
      {"a full disk, the picture enlarged", "/dev/full", "8", 101},
      {"a FIFO without a reader", dir / "fifo", "1", 152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult run = RunProgram(Headless(
        {ROSEPLOT_BINARY, "--plot", dir / "rose.hgl", "--png", c.path, "--scale", c.scale}));
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.code));
    const std::string note = "roseplot: cannot write '" + c.path + "': ";
    EXPECT_EQ(run.errors.rfind(note, 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    ::unlink((dir / "rose.hgl").c_str());
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"fifo"}));
  }
  // The plot channel does the same with a FIFO without a reader.
  ChildResult plot =
      RunProgram(Headless({ROSEPLOT_BINARY, "--plot", dir / "fifo", "--png", dir / "rose.png"}));
  EXPECT_EQ(plot.exit_code, 152);
  EXPECT_EQ(WithoutPlace(plot.output), StopMessage(152));
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"fifo"}));
}

// A file's picture is written beside it and takes its place once complete:
// a run that fails, or is ended by a signal while it draws, leaves the file
// as it was, and a new name without a file. Only SIGKILL leaves the
// temporary file behind, under a name that tells what it is.
TEST_F(CommandRunTest, APictureFileIsReplacedWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // beside --png
    int signal;                        // sent while it draws; 0: none
    int exit_code;
  };
  const Case cases[] = {
      {"a plot file that cannot be opened", {"--plot", dir / "missing/rose.hgl"}, 0, 3},
      {"SIGTERM", {"--turns", "1000", "--step", "1e-9"}, SIGTERM, -1},
      {"Ctrl+C (SIGINT)", {"--turns", "1000", "--step", "1e-9"}, SIGINT, -1},
      {"SIGHUP", {"--turns", "1000", "--step", "1e-9"}, SIGHUP, -1},
      {"SIGKILL", {"--turns", "1000", "--step", "1e-9"}, SIGKILL, -1},
  };
  const std::string old_picture = "the picture of an earlier run";
  for (const char* name : {"keep.png", "new.png"}) {
    const bool there = std::string(name) == "keep.png";
    const std::regex temporary("\\." + std::regex_replace(name, std::regex("\\."), "\\.") +
                               "\\.roseplot-[A-Za-z0-9]{6}");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      if (there) WriteFile(dir / name, old_picture);
      std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", dir / name};
      argv.insert(argv.end(), c.options.begin(), c.options.end());
      ChildResult run;
      if (c.signal == 0) {
        run = RunProgram(Headless(argv));
        EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.exit_code));
      } else {
        // The temporary file is there once the run has opened its files.
        const SignalledRun signalled = SignalWhenBegun(
            Headless(argv), c.signal, [&] { return FileNames(dir.Path()).size() > there; },
            kPatience);
        run = signalled.result;
        ASSERT_TRUE(signalled.begun) << "no temporary file";
        ASSERT_TRUE(signalled.ended);
      }
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(run.signal, c.signal);
      std::vector<std::string> left = FileNames(dir.Path());
      if (there) {
        EXPECT_TRUE(FileContent(dir / name) == old_picture) << "the file has changed";
        std::erase(left, name);
      }
      if (c.signal == SIGKILL) {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(std::regex_match(left[0], temporary)) << left[0];
        ::unlink((dir / left[0]).c_str());
      } else {
        EXPECT_EQ(left, std::vector<std::string>{});
      }
    }
    ::unlink((dir / name).c_str());
  }
  // Once complete, the picture takes the file's place and its permissions;
  // a new file has those of any new file.
  WriteFile(dir / "keep.png", old_picture);
  ASSERT_EQ(::chmod((dir / "keep.png").c_str(), 0604), 0);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  for (const char* name : {"keep.png", "new.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RunProgram(Headless({ROSEPLOT_BINARY, "--png", dir / name})).exit_code, 0);
    EXPECT_EQ(Difference(ReadPng(dir / name), readme_picture), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, std::string(name) == "keep.png" ? 0604u : 0666u & ~umask);
  }
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"keep.png", "new.png"}));
}

// What is not a file is written as it is: "-" is the standard output, which
// then carries the picture alone, and a FIFO with a reader gets it as it
// is written.
TEST_F(CommandRunTest, ThePictureOnTheStandardOutputOrAFifoIsThePictureAlone) {
  ASSERT_EQ(RunProgram(Headless({ROSEPLOT_BINARY, "--png", dir / "file.png"})).exit_code, 0);
  const std::string file = FileContent(dir / "file.png");
  ChildResult piped = RunProgram(Headless({ROSEPLOT_BINARY, "--png", "-"}));
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_TRUE(piped.output == file) << "the standard output is not the file's picture";
  EXPECT_EQ(piped.errors, "");
  WriteFile(dir / "piped.png", piped.output);
  EXPECT_EQ(Difference(ReadPng(dir / "piped.png"), readme_picture), "");
  // Messages then go to the standard error, never into the picture.
  ChildResult failing =
      RunProgram(Headless({ROSEPLOT_BINARY, "--png", "-", "--plot", dir / "missing/rose.hgl"}));
  EXPECT_EQ(failing.exit_code, 3);
  EXPECT_EQ(failing.output, "");
  const std::string missing_note =
      "roseplot: cannot write '" + dir / "missing/rose.hgl" + "': No such file or directory\n";
  EXPECT_EQ(WithoutPlace(failing.errors), StopMessage(3) + missing_note);

  // The standard output named as a file is the standard output too, pipe
  // or file, and a descriptor's name its descriptor's file.
  for (const char* name : {"/dev/stdout", "/dev/fd/1"}) {
    SCOPED_TRACE(name);
    ChildResult named = RunProgram(Headless({ROSEPLOT_BINARY, "--png", name}));
    EXPECT_EQ(named.exit_code, 0) << named.output.substr(0, 100);
    EXPECT_TRUE(named.output == file) << "the pipe did not get the file's picture";
  }
  ChildResult to_file = RunInChild([&] {
    const int fd = ::open((dir / "caller.png").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 3) != 3) ::_exit(90);
    ExecCommand(
        ProgramCommand(Headless({ROSEPLOT_BINARY, "--png", "/dev/fd/3", "--svg", "/dev/stdout"})));
  });
  EXPECT_EQ(to_file.exit_code, 0) << to_file.errors;
  EXPECT_TRUE(FileContent(dir / "caller.png") == file) << "fd 3's file did not get the picture";
  EXPECT_EQ(to_file.output.rfind("<?xml", 0), 0u) << to_file.output.substr(0, 100);
  EXPECT_EQ(FileNames(dir.Path()),
            (std::vector<std::string>{"caller.png", "file.png", "piped.png"}));
  ::unlink((dir / "caller.png").c_str());
  ChildResult twice =
      RunProgram(Headless({ROSEPLOT_BINARY, "--png", "/dev/stdout", "--plot", "-"}));
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_EQ(twice.output, "");
  ChildResult named_failing = RunProgram(
      Headless({ROSEPLOT_BINARY, "--png", "/dev/stdout", "--plot", dir / "missing/rose.hgl"}));
  EXPECT_EQ(named_failing.exit_code, 3);
  EXPECT_EQ(named_failing.output, "");
  EXPECT_EQ(WithoutPlace(named_failing.errors), StopMessage(3) + missing_note);

  // On a terminal the PNG would garble the screen: refused, as a bad
  // command line is, with a word on what to do.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string terminal_name = ::ptsname(terminal);
  ChildResult on_terminal = RunInChild([&] {
    const int fd = ::open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) != STDOUT_FILENO) ::_exit(90);
    ExecCommand(ProgramCommand(Headless({ROSEPLOT_BINARY, "--png", "-"})));
  });
  EXPECT_EQ(on_terminal.exit_code, 2);
  EXPECT_EQ(on_terminal.errors,
            "roseplot: the PNG is not written to a terminal; redirect the standard output "
            "(roseplot --png - > rose.png)\n");
  char shown[64];
  ::fcntl(terminal, F_SETFL, O_NONBLOCK);
  EXPECT_LE(::read(terminal, shown, sizeof shown), 0) << "the terminal was written to";
  ::close(terminal);

  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = FileContent(fifo); });
  // The program may open the FIFO before the reader: it tries again.
  ChildResult run;
  const bool opened = WaitUntil(DeadlineIn(kPatience), [&] {
    run = RunProgram(Headless({ROSEPLOT_BINARY, "--png", fifo}));
    return run.exit_code != 152;
  });
  if (!opened) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // the reader's end
  reader.join();
  ASSERT_TRUE(opened);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(read == file) << "the FIFO did not get the file's picture";
}

// Where a file cannot be replaced, the picture goes as it always went: a
// file in a folder that takes no new file is written in place, and a file
// that may not be written is refused (005), even where it could be replaced.
// The runs are a user's other than root, whom no permission stops.
TEST_F(CommandRunTest, PermissionsDecideAsForAFileWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  const std::string closed = dir / "closed";
  const std::string open = dir / "open";
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  WriteFile(closed + "/rose.png", "an earlier picture");
  WriteFile(open + "/rose.png", "an earlier picture");
  ASSERT_EQ(::chmod((closed + "/rose.png").c_str(), root ? 0666 : 0644), 0);
  ASSERT_EQ(::chmod((open + "/rose.png").c_str(), root ? 0644 : 0444), 0);
  if (!root) {
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  }
  // The user runs a copy of the program in the test's own folder: the
  // build's may lie where only its owner can enter, as in root's home.
  const std::string program = dir / "roseplot";
  std::filesystem::copy_file(ROSEPLOT_BINARY, program);
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  // A run of the program as that user, with settings after --png; ended
  // by SIGTERM when end_after is not zero, with a file size limit (in
  // bytes) when limit is.
  auto run_as_user = [&](const std::string& png, std::vector<std::string> settings = {},
                         std::chrono::milliseconds end_after = {}, rlim_t limit = 0) {
    std::vector<std::string> argv = {program, "--png", png};
    argv.insert(argv.end(), settings.begin(), settings.end());
    const std::vector<std::string> command = ProgramCommand(Headless(argv));
    auto become_user = [&] {
      if (root &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
        ::_exit(126);
      }
      if (limit != 0) {
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
      }
      ExecCommand(command);
    };
    if (end_after.count() == 0) return RunInChild(become_user);
    return RunInChild([&] {
      const pid_t program = ::fork();
      if (program == 0) become_user();
      std::this_thread::sleep_for(end_after);
      ::kill(program, SIGTERM);
      int status = 0;
      ::waitpid(program, &status, 0);
      ::_exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    });
  };
  // The file in place keeps what it had until the picture is complete: a
  // run ended while it draws, or one whose picture cannot be written
  // whole, leaves it as it was.
  const std::string kept = closed + "/rose.png";
  const ChildResult ended =
      run_as_user(kept, {"--turns", "1000", "--step", "1e-9"}, std::chrono::milliseconds(500));
  EXPECT_EQ(ended.exit_code, 128 + SIGTERM);
  EXPECT_TRUE(FileContent(kept) == "an earlier picture") << "ended by SIGTERM";
  const ChildResult too_big = run_as_user(kept, {"--scale", "2"}, {}, 2048);
  EXPECT_EQ(too_big.exit_code, 101);
  EXPECT_TRUE(FileContent(kept) == "an earlier picture") << "over the file size limit";
  EXPECT_EQ(FileNames(closed), std::vector<std::string>{"rose.png"});
  ChildResult in_place = run_as_user(kept);
  EXPECT_EQ(in_place.exit_code, 0) << in_place.output;
  EXPECT_EQ(Difference(ReadPng(kept), readme_picture), "");
  ChildResult refused = run_as_user(open + "/rose.png");
  EXPECT_EQ(refused.exit_code, 5);
  EXPECT_EQ(WithoutPlace(refused.output), StopMessage(5));
  EXPECT_TRUE(FileContent(open + "/rose.png") == "an earlier picture");
  EXPECT_EQ(FileNames(open), std::vector<std::string>{"rose.png"});
  ::chmod(closed.c_str(), 0755);
}

// A link is followed as the kernel follows it: in a sticky folder that
// everyone may write (/tmp), one that another user has put there is
// refused (005), since it may lead to any file of the user's; the user's
// own and the folder owner's are followed. The plot's file, named on the
// command line or typed at the console, keeps the same rule as the
// picture's. Only root can give a link to another user here.
TEST_F(CommandRunTest, AnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's link";
  constexpr uid_t kNobody = 65534;
  const std::string shared = dir / "shared";
  const std::string planted = shared + "/planted.png";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteFile(dir / "victim.txt", "secret");
  ASSERT_EQ(::symlink((dir / "victim.txt").c_str(), planted.c_str()), 0);
  ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::symlink((dir / "mine.png").c_str(), (shared + "/mine.png").c_str()), 0);
  const std::string refused = "roseplot: cannot write '" + planted +
                              "': another user's link in a folder that everyone may write, "
                              "not followed\n";
  for (const char* option : {"--png", "--svg", "--plot"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> argv = {ROSEPLOT_BINARY, option, planted};
    // The plot drawn without a window: its picture goes nowhere.
    if (std::string(option) == "--plot") argv.insert(argv.end(), {"--png", "/dev/null"});
    ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 5);
    EXPECT_EQ(WithoutPlace(run.output), StopMessage(5));
    EXPECT_EQ(run.errors, refused);
    EXPECT_EQ(FileContent(dir / "victim.txt"), "secret");
  }
  ChildResult typed =
      RunProgram(Headless({ROSEPLOT_PLOTFILE_BINARY, "--png", "/dev/null"}), planted + "\n");
  EXPECT_EQ(typed.exit_code, 5);
  EXPECT_EQ(WithoutPlace(typed.output), kPlotFilePrompt + StopMessage(5));
  EXPECT_EQ(FileContent(dir / "victim.txt"), "secret");
  EXPECT_EQ(RunProgram(Headless({ROSEPLOT_BINARY, "--png", shared + "/mine.png"})).exit_code, 0);
  EXPECT_EQ(Difference(ReadPng(dir / "mine.png"), readme_picture), "");
  // The folder's owner's link leads where it points.
  ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(
      RunProgram(Headless({ROSEPLOT_BINARY, "--plot", planted, "--png", "/dev/null"})).exit_code,
      0);
  EXPECT_TRUE(FileContent(dir / "victim.txt") == golden_plot);
  // Outside a shared folder the same link leads where it points.
  ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  EXPECT_EQ(RunProgram(Headless({ROSEPLOT_BINARY, "--png", planted})).exit_code, 0);
  EXPECT_EQ(Difference(ReadPng(dir / "victim.txt"), readme_picture), "");
}

// A file mounted on its own name (a container's single-file volume) cannot
// be renamed over: it is written in place, once the picture is complete.
TEST_F(CommandRunTest, AFileMountedOnItsOwnNameIsWrittenInPlace) {
  WriteFile(dir / "volume.png", "an earlier picture");
  WriteFile(dir / "mounted.png", "");
  if (::mount((dir / "volume.png").c_str(), (dir / "mounted.png").c_str(), nullptr, MS_BIND,
              nullptr) != 0) {
    GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
  }
  ChildResult failed = RunProgram(
      Headless({ROSEPLOT_BINARY, "--png", dir / "mounted.png", "--plot", dir / "missing/p.hgl"}));
  EXPECT_EQ(failed.exit_code, 3);
  EXPECT_TRUE(FileContent(dir / "mounted.png") == "an earlier picture");
  ChildResult run = RunProgram(Headless({ROSEPLOT_BINARY, "--png", dir / "mounted.png"}));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Difference(ReadPng(dir / "mounted.png"), readme_picture), "");
  ::umount((dir / "mounted.png").c_str());
  EXPECT_EQ(Difference(ReadPng(dir / "volume.png"), readme_picture), "");
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"mounted.png", "volume.png"}));
}

// A crash soon after a run finds the old file or the new one, never an
// empty one: the new file is on the disk before it takes the old one's
// place, and its folder after.
TEST_F(CommandRunTest, AReplacedFileIsOnTheDiskBeforeItTakesItsPlace) {
  const std::string log = dir / "trace.log";
  std::vector<std::string> command = {
      "/usr/bin/strace", "-f", "-qq", "-o", log, "-e", "trace=fsync,rename,renameat,renameat2"};
  for (const std::string& word : ProgramCommand(
           Headless({"ASAN_OPTIONS=detect_leaks=0", ROSEPLOT_BINARY, "--png", dir / "a.png"}))) {
    command.push_back(word);
  }
  const ChildResult run = RunInChild([&] { ExecCommand(command); });
  if (run.exit_code != 0 || !std::filesystem::exists(log)) {
    GTEST_SKIP() << "strace may not trace on this machine";
  }
  std::istringstream lines(FileContent(log));
  std::string calls;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" = 0") == std::string::npos) continue;
    if (line.find("fsync(") != std::string::npos) calls += "fsync ";
    if (line.find("rename") != std::string::npos) calls += "rename ";
  }
  EXPECT_EQ(calls, "fsync rename fsync ");
}

// Two outputs that write to one file would mix their bytes in it: the
// command line is refused, and nothing is opened, created or changed.
TEST_F(CommandRunTest, TwoOutputsToOneFileAreABadCommandLine) {
  WriteFile(dir / "old.hgl", "an earlier plot");
  ASSERT_EQ(::link((dir / "old.hgl").c_str(), (dir / "hard.hgl").c_str()), 0);
  ASSERT_EQ(::symlink("old.hgl", (dir / "link.png").c_str()), 0);
  ASSERT_EQ(::symlink("new.hgl", (dir / "dangling.png").c_str()), 0);
  const std::vector<std::string> files = FileNames(dir.Path());
  struct Case {
    const char* what;
    std::string png;
    std::string plot;
    std::string message;
  };
  const std::string d = dir.Path();
  const Case cases[] = {
      {"one name, no file", d + "/same", d + "/same",
       "--png '" + d + "/same' and --plot '" + d + "/same' are the same file"},
      {"two names, no file", d + "/./same", d + "/same",
       "--png '" + d + "/./same' and --plot '" + d + "/same' are the same file"},
      {"two names of a file", d + "/hard.hgl", d + "/old.hgl",
       "--png '" + d + "/hard.hgl' and --plot '" + d + "/old.hgl' are the same file"},
      {"a link and its file", d + "/link.png", d + "/old.hgl",
       "--png '" + d + "/link.png' and --plot '" + d + "/old.hgl' are the same file"},
      {"a link and its file not there yet", d + "/dangling.png", d + "/new.hgl",
       "--png '" + d + "/dangling.png' and --plot '" + d + "/new.hgl' are the same file"},
      {"the standard output twice", "-", "-", "--png and --plot both write to the standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult run = RunProgram(Headless({ROSEPLOT_BINARY, "--png", c.png, "--plot", c.plot}));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "roseplot: " + c.message + "\nTry 'roseplot --help'.\n");
    EXPECT_EQ(FileNames(dir.Path()), files);
    EXPECT_TRUE(FileContent(dir / "old.hgl") == "an earlier plot");
  }
  // The null device keeps nothing: it takes both.
  EXPECT_EQ(
      RunProgram(Headless({ROSEPLOT_BINARY, "--png", "/dev/null", "--plot", "NUL"})).exit_code, 0);
}

// A run that takes long says so before it starts, with the standard error
// a file as well; Ctrl+C then ends it, its picture not left behind. A run
// that does not take long says nothing (the other runs here).
TEST_F(CommandRunTest, ALongRunSaysHowLongItTakesBeforeItStarts) {
  const std::string errors = dir / "errors.txt";
  const std::vector<std::string> command = ProgramCommand(
      Headless({ROSEPLOT_BINARY, "--turns", "1000", "--step", "1e-14", "--png", dir / "rose.png"}));
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ExecCommand(command);
  }
  ASSERT_GT(pid, 0);
  const bool said = WaitUntil(DeadlineIn(kPatience),
                              [&] { return FileContent(errors).find('\n') != std::string::npos; });
  ::kill(pid, SIGINT);
  ChildResult ended;
  ASSERT_TRUE(WaitForChild(pid, kPatience, ended));
  ASSERT_TRUE(said);
  EXPECT_TRUE(std::regex_match(
      FileContent(errors),
      std::regex("roseplot: 6\\.3e17 segments: about [1-9][0-9,.]* years at this machine's "
                 "speed; Ctrl\\+C ends it\n")))
      << FileContent(errors);
  EXPECT_EQ(ended.signal, SIGINT);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"errors.txt"});
}

// A bad command line ends the real program before anything is opened: no
// plot file, no picture, no window, nothing on the standard output.
TEST_F(CommandRunTest, ABadCommandLineOpensAndWritesNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--plot", dir / "rose.hgl", "--png", dir / "rose.png", "--scale", "9"},
      {"--png", dir / "rose.png", "--plot", dir / "rose.hgl", "--cm-per-unit", "0"},
      {"--plot", dir / "rose.hgl", "--png", dir / "rose.png", "stray"},
      {"--png", dir / "rose.png", "--xmin", "nan", "--plot", dir / "rose.hgl"},
      // Settings that could never be drawn whole, decided before anything
      // is drawn.
      {"--png", dir / "rose.png", "--plot", dir / "rose.hgl", "--cm-per-unit", "1e-25"},
      {"--png", dir / "rose.png", "--plot", dir / "rose.hgl", "--ymin", "-1e30"},
      {"--png", dir / "rose.png", "--plot", dir / "rose.hgl", "--step", "5e-19"},
  };
  for (const std::vector<std::string>& options : cases) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    // With a display at hand, which a bad command line must not open.
    ChildResult run = RunProgram(argv);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    EXPECT_NE(::access((dir / "rose.hgl").c_str(), F_OK), 0);
    EXPECT_NE(::access((dir / "rose.png").c_str(), F_OK), 0);
  }
}

}  // namespace

}  // namespace rose
