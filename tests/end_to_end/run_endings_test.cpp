// Every way into and out of a run of the real program: the display lost
// under it or silent, job control on a real terminal, the terminal gone,
// keys typed ahead of the wait in every form, a standard input that cannot
// be read, the end of input at the name prompt, a full disk, and drivers or
// desktops that cannot show the window.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/drivers/window_driver.h"
#include "system/run_error.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/program_texts.h"
#include "tests/support/sanitizers.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/tmux_shell.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"

namespace rose {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;
constexpr milliseconds kPatience(10000);
// A process that waits without spinning uses less than this over 2 s.
constexpr double kIdleCpuSeconds = 0.1;
// A display that does not answer ends the run within this long.
constexpr seconds kSilentDisplayEnd(5);

// Whether the process sleeps in its wait: in poll, and without using the
// processor for a while.
bool WaitsIdle(pid_t pid) {
  auto in_poll = [pid] {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    return std::getline(wchan, where) && where.find("poll") != std::string::npos;
  };
  return WaitUntil(DeadlineIn(kPatience), [&] {
    if (!in_poll()) return false;
    const double before = CpuSeconds(pid);
    std::this_thread::sleep_for(milliseconds(200));
    return in_poll() && CpuSeconds(pid) == before;
  });
}

// Whether a terminal has the same settings as before.
bool SameSettings(const termios& before, const termios& after) {
  return before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
         before.c_cflag == after.c_cflag && before.c_lflag == after.c_lflag &&
         std::equal(std::begin(before.c_cc), std::end(before.c_cc), std::begin(after.c_cc));
}

// The ends of the units of a plot, as offsets: a file that ends on a whole
// unit ends at one of them.
std::vector<std::size_t> UnitEnds(const std::string& plot) {
  static const std::regex unit(
      "\x1b"
      "E|\x1b%0B|IN;IP;IW;VS20;SP1|RO90|PW0\\.1|PW|PU;PA-?\\d+,-?\\d+;|PU|SP\\d+;|"
      "PD;PA-?\\d+,-?\\d+;|SI,0\\.09,0\\.2|LB[^\x03]*\x03;");
  std::vector<std::size_t> ends = {0};
  std::smatch match;
  auto at = plot.cbegin();
  while (at != plot.cend() &&
         std::regex_search(at, plot.cend(), match, unit, std::regex_constants::match_continuous)) {
    at = match[0].second;
    ends.push_back(static_cast<std::size_t>(at - plot.cbegin()));
  }
  return ends;
}

// Whether part is the reviewed plot's first bytes, ending on a whole unit.
testing::AssertionResult IsWholeUnitPrefix(const std::string& part) {
  const std::string golden = FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl");
  const std::vector<std::size_t> ends = UnitEnds(golden);
  if (ends.back() != golden.size() || ends.size() != 1078) {
    return testing::AssertionFailure() << "the golden plot does not split into its 1077 units";
  }
  if (golden.compare(0, part.size(), part) != 0) {
    return testing::AssertionFailure() << "not the plot's beginning: " << part.substr(0, 200);
  }
  if (std::find(ends.begin(), ends.end(), part.size()) == ends.end()) {
    return testing::AssertionFailure()
           << "ends inside a unit, after "
           << part.substr(part.size() - std::min<std::size_t>(part.size(), 20));
  }
  return testing::AssertionSuccess();
}

// The program (or the plotting build) on a terminal of its own.
std::function<void()> Exec(const char* binary, const std::vector<std::string>& environment) {
  return [binary, environment] {
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    ::putenv(const_cast<char*>(kLeakSuppressions));
    ::execl(binary, binary, static_cast<char*>(nullptr));
    ::_exit(127);
  };
}

// The display-lost line as a terminal shows it: its line end is the
// terminal's.
const std::string kDisplayLostLine =
    std::string(kDisplayLostMessage).substr(0, std::string(kDisplayLostMessage).find('\r'));

class RunEndingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display->Running()) << "Xvfb did not start"; }

  std::string DisplaySetting() const { return "DISPLAY=" + display->Name(); }

  // Presses a key in the window as a user does.
  void PressKey(unsigned long window, const char* key) {
    ChildResult xdotool = RunProgram(
        {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}, {},
        {DisplaySetting()});
    EXPECT_EQ(xdotool.exit_code, 0);
  }

  unsigned long WaitingWindow() {
    return display->Screen().WaitForWindow(kWaitingTitle, kPatience);
  }

  std::unique_ptr<VirtualDisplay> display = std::make_unique<VirtualDisplay>();
};

// How the display goes away under a run.
enum class Loss { kServerEnds, kServerCrashes, kXkill, kWindowKill, kWindowClose };
struct LossCase {
  const char* name;
  Loss loss;
};
constexpr LossCase kLosses[] = {
    {"the X server ends", Loss::kServerEnds},
    {"the X server crashes", Loss::kServerCrashes},
    {"xkill", Loss::kXkill},
    {"xdotool windowkill", Loss::kWindowKill},
    {"xdotool windowclose", Loss::kWindowClose},
};

class DisplayLostTest : public RunEndingTest {
 protected:
  void Lose(Loss loss, unsigned long window) {
    const std::string id = std::to_string(window);
    switch (loss) {
      case Loss::kServerEnds:
        return display->Kill(SIGTERM);
      case Loss::kServerCrashes:
        return display->Kill(SIGKILL);
      case Loss::kXkill:
        EXPECT_EQ(RunProgram({"/usr/bin/xkill", "-id", id}, {}, {DisplaySetting()}).exit_code, 0);
        return;
      case Loss::kWindowKill:
      case Loss::kWindowClose:
        const char* how = loss == Loss::kWindowKill ? "windowkill" : "windowclose";
        EXPECT_EQ(RunProgram({"/usr/bin/xdotool", how, id}, {}, {DisplaySetting()}).exit_code, 0);
        return;
    }
  }
};

TEST_F(DisplayLostTest, WhileWaitingTheRunEndsWithItsOwnLineAndTheTerminalRestored) {
  for (const LossCase& c : kLosses) {
    SCOPED_TRACE(c.name);
    if (!display->Running()) display = std::make_unique<VirtualDisplay>();
    TerminalChild child(Exec(ROSEPLOT_BINARY, {DisplaySetting()}));
    unsigned long window = WaitingWindow();
    ASSERT_NE(window, 0u);
    Lose(c.loss, window);
    ASSERT_TRUE(child.WaitForExit(kPatience));
    EXPECT_EQ(child.ExitCode(), kDisplayLostExitCode);
    EXPECT_EQ(child.Signal(), 0);
    EXPECT_NE(child.Output().find(kDisplayLostLine), std::string::npos) << child.Output();
    EXPECT_EQ(child.Output().find("X connection"), std::string::npos) << child.Output();
    EXPECT_TRUE(IsCooked(child.Settings()));
  }
}

TEST_F(DisplayLostTest, WhileDrawingThePlotSoFarIsWholeUnits) {
  // The plot goes into a FIFO that holds one page: the run stops, mid-way
  // through the picture, until the test reads on.
  for (const LossCase& c : kLosses) {
    SCOPED_TRACE(c.name);
    if (!display->Running()) display = std::make_unique<VirtualDisplay>();
    TempDir dir;
    const std::string fifo = dir / "plot.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    TerminalChild child(Exec(ROSEPLOT_PLOTFILE_BINARY, {DisplaySetting()}));
    ASSERT_TRUE(child.WaitForOutput("z.B.: A:\\logar1.dat:   ", kPatience));
    child.Type(fifo + "\r");
    unsigned long window = display->Screen().WaitForWindow(kDrawingTitle, kPatience);
    ASSERT_NE(window, 0u);
    int waiting = 0;
    ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] {
      return ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= 4000;
    })) << "the plot did not fill the FIFO";
    EXPECT_EQ(display->Screen().WaitForWindow(kWaitingTitle, milliseconds(0)), 0u)
        << "the picture was complete";
    Lose(c.loss, window);
    std::string plot;
    for (;;) {
      pollfd ready{reader, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(kPatience.count())) <= 0) break;
      char buffer[4096];
      ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has closed it: it has ended
      plot.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);
    ASSERT_TRUE(child.WaitForExit(kPatience));
    EXPECT_EQ(child.ExitCode(), kDisplayLostExitCode);
    EXPECT_NE(child.Output().find(kDisplayLostLine), std::string::npos) << child.Output();
    EXPECT_TRUE(IsCooked(child.Settings()));
    EXPECT_TRUE(IsWholeUnitPrefix(plot));
  }
}

// A display that stops answering after the picture (its server stopped, as
// a dead `ssh -X` forwarding is): the key on the terminal ends the run as
// the display lost, within a few seconds, instead of a wait without end
// for the window's library, and the terminal is as it was before the run.
TEST_F(DisplayLostTest, ADisplayThatStopsAnsweringEndsTheRunAtTheKey) {
  TmuxShell shell({DisplaySetting(), kLeakSuppressions});
  ASSERT_TRUE(shell.Running()) << "tmux did not start";
  const termios before = shell.Settings();
  shell.Run(std::string("sh -c '\"$0\"; echo \"rc=$?\"' ") + ROSEPLOT_BINARY);
  ASSERT_NE(WaitingWindow(), 0u);
  const pid_t program = FindDescendant(shell.ShellPid(), ROSEPLOT_BINARY);
  ASSERT_GT(program, 0);
  // Stopped in the middle of a round trip the run would wait for good; in
  // its wait, it has nothing to ask the display until the key.
  ASSERT_TRUE(WaitsIdle(program));
  display->Freeze();
  const steady_clock::time_point typed = steady_clock::now();
  shell.Type("q");
  const bool ended = shell.WaitForScreen("rc=69", kPatience);
  const auto took = steady_clock::now() - typed;
  display->Thaw();
  ASSERT_TRUE(ended) << shell.Screen();
  EXPECT_LT(took, kSilentDisplayEnd);
  EXPECT_NE(shell.Screen().find(kDisplayLostLine), std::string::npos) << shell.Screen();
  EXPECT_TRUE(SameSettings(before, shell.Settings()));
}

// Job control on a real terminal: the program is a job of an interactive
// shell, which reports its exit code as "rc=N".
class JobControlTest : public RunEndingTest {
 protected:
  void SetUp() override {
    RunEndingTest::SetUp();
    // Processes orphaned by a closed terminal become the test's children.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    shell =
        std::make_unique<TmuxShell>(std::vector<std::string>{DisplaySetting(), kLeakSuppressions});
    ASSERT_TRUE(shell->Running()) << "tmux did not start";
    shell->Run(std::string("sh -c '\"$0\"; echo \"rc=$?\"' ") + ROSEPLOT_BINARY);
    window = WaitingWindow();
    ASSERT_NE(window, 0u);
    program = FindDescendant(shell->ShellPid(), ROSEPLOT_BINARY);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(TerminalIsRaw());
  }

  bool TerminalIsRaw() { return !(shell->Settings().c_lflag & (ICANON | ECHO)); }

  // Waits until the program has stopped (or, with stopped false, runs).
  bool WaitForState(bool stopped) {
    return WaitUntil(DeadlineIn(kPatience),
                     [&] { return (ProcessState(program) == 'T') == stopped; });
  }

  void Suspend() {
    shell->Press("C-z");
    ASSERT_TRUE(WaitForState(true)) << shell->Screen();
    ASSERT_TRUE(shell->WaitForScreen("Stopped", kPatience)) << shell->Screen();
    EXPECT_TRUE(IsCooked(shell->Settings()));
  }

  void ExpectEndOnClosedTerminal() {
    shell->CloseTerminal();
    // The run ends; its status reaches this process (the subreaper), unless
    // the shell, hung up itself, reaped its job first: then the process is
    // simply gone.
    bool reaped_here = false;
    ChildResult end;
    const bool ended = WaitUntil(
        DeadlineIn(kPatience),
        [&] {
          int status = 0;
          if (::waitpid(program, &status, WNOHANG) == program) {
            reaped_here = true;
            end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return true;
          }
          return ::kill(program, 0) != 0 && errno == ESRCH;
        },
        milliseconds(5));
    ASSERT_TRUE(ended) << "state " << ProcessState(program) << ", CPU " << CpuSeconds(program)
                       << " s";
    // Hung up, or ended by what closed the terminal.
    if (reaped_here) {
      EXPECT_TRUE(end.signal == SIGHUP || end.signal == SIGTERM) << "signal " << end.signal;
    }
  }

  std::unique_ptr<TmuxShell> shell;
  unsigned long window = 0;
  pid_t program = -1;
};

TEST_F(JobControlTest, CtrlZThenFgTakesTheTerminalAgainAndAKeyThereEndsTheRun) {
  Suspend();
  shell->Run("fg");
  ASSERT_TRUE(WaitForState(false));
  EXPECT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return TerminalIsRaw(); }));
  shell->Type("q");
  EXPECT_TRUE(shell->WaitForScreen("rc=0", kPatience)) << shell->Screen();
}

TEST_F(JobControlTest, CtrlZThenBgLeavesTheTerminalAloneAndAWindowKeyEndsTheRun) {
  Suspend();
  shell->Run("bg");
  ASSERT_TRUE(WaitForState(false));
  // Typed on the terminal, a key is the shell's: the program goes on waiting,
  // neither stopped for touching the terminal nor spinning.
  shell->Run("echo typed");
  ASSERT_TRUE(shell->WaitForScreen("typed\n", kPatience));
  double before = CpuSeconds(program);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LT(CpuSeconds(program) - before, kIdleCpuSeconds);
  EXPECT_NE(ProcessState(program), 'T');
  EXPECT_NE(ProcessState(program), 0);
  PressKey(window, "space");
  EXPECT_TRUE(shell->WaitForScreen("rc=0", kPatience)) << shell->Screen();
  EXPECT_TRUE(IsCooked(shell->Settings()));
}

// The terminal closed under a run that is stopped, or goes on in the
// background: the run ends as a hung-up one, and never spins on the
// terminal that is gone.
TEST_F(JobControlTest, TheTerminalClosedUnderAStoppedRunEndsIt) {
  Suspend();
  ExpectEndOnClosedTerminal();
}

TEST_F(JobControlTest, TheTerminalClosedUnderABackgroundRunEndsIt) {
  Suspend();
  shell->Run("bg");
  ASSERT_TRUE(WaitForState(false));
  ExpectEndOnClosedTerminal();
}

// Keys typed ahead of the wait are discarded, whatever their form, and the
// wait goes on, without spinning, until a key comes: here, from the window.
// A standard input that cannot be read (nohup's, not open for reading; a
// directory) brings no key, as one at its end.
TEST_F(RunEndingTest, KeysTypedAheadAreDiscardedAndTheWaitTakesAFurtherKey) {
  enum class Source { kTerminal, kPipe, kYes, kZero, kWriteOnly, kDirectory, kNohup };
  struct Case {
    const char* name;
    Source source;
    const char* binary;
    std::string typed;
  };
  TempDir dir;
  const Case cases[] = {
      {"a lone Esc on the terminal", Source::kTerminal, ROSEPLOT_BINARY, "\x1b"},
      {"a lone Esc on a pipe", Source::kPipe, ROSEPLOT_BINARY, "\x1b"},
      {"a key behind the file name", Source::kPipe, ROSEPLOT_PLOTFILE_BINARY, dir / "plot.hgl\nx"},
      {"yes", Source::kYes, ROSEPLOT_BINARY, ""},
      {"/dev/zero", Source::kZero, ROSEPLOT_BINARY, ""},
      {"0>/dev/null, not open for reading", Source::kWriteOnly, ROSEPLOT_BINARY, ""},
      {"< /, a directory", Source::kDirectory, ROSEPLOT_BINARY, ""},
      {"nohup on a terminal", Source::kNohup, ROSEPLOT_BINARY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> environment = {DisplaySetting(), kLeakSuppressions};
    std::unique_ptr<TerminalChild> on_terminal;
    std::unique_ptr<BackgroundProgram> on_input;
    std::unique_ptr<TmuxShell> shell;
    pid_t yes = -1;
    int input = -1;
    switch (c.source) {
      case Source::kTerminal:
        on_terminal = std::make_unique<TerminalChild>(Exec(c.binary, {DisplaySetting()}));
        on_terminal->Type(c.typed);
        break;
      case Source::kPipe:
        on_input = std::make_unique<BackgroundProgram>(std::vector<std::string>{c.binary},
                                                       environment, Input::kOpenPipe);
        on_input->Type(c.typed);
        break;
      case Source::kYes: {
        yes = StartYes(input);
        ASSERT_GT(yes, 0);
        break;
      }
      case Source::kZero:
        input = ::open("/dev/zero", O_RDONLY);
        break;
      case Source::kWriteOnly:
        input = ::open("/dev/null", O_WRONLY);
        break;
      case Source::kDirectory:
        input = ::open("/", O_RDONLY | O_DIRECTORY);
        break;
      case Source::kNohup:
        // nohup's output file in a folder of the test's own.
        shell = std::make_unique<TmuxShell>(environment);
        ASSERT_TRUE(shell->Running()) << "tmux did not start";
        shell->Run("cd '" + dir.Path() + "' && sh -c 'nohup \"$0\"; echo \"rc=$?\"' " + c.binary);
        break;
    }
    if (input >= 0) {
      on_input = std::make_unique<BackgroundProgram>(std::vector<std::string>{c.binary},
                                                     environment, input);
      ::close(input);
    }
    unsigned long window = WaitingWindow();
    ASSERT_NE(window, 0u);
    const pid_t program = on_terminal ? on_terminal->Pid()
                          : on_input  ? on_input->Pid()
                                      : FindDescendant(shell->ShellPid(), c.binary);
    ASSERT_GT(program, 0);
    const double before = CpuSeconds(program);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(CpuSeconds(program) - before, kIdleCpuSeconds);
    EXPECT_NE(ProcessState(program), 'Z') << "the wait has ended";
    PressKey(window, "space");
    ChildResult end;
    if (on_terminal) {
      ASSERT_TRUE(on_terminal->WaitForExit(kPatience));
      EXPECT_EQ(on_terminal->ExitCode(), 0);
    } else if (on_input) {
      ASSERT_TRUE(on_input->WaitForExit(kPatience));
      EXPECT_EQ(on_input->ExitCode(), 0);
    } else {
      EXPECT_TRUE(shell->WaitForScreen("rc=0", kPatience)) << shell->Screen();
    }
    if (yes > 0) {
      ::kill(yes, SIGKILL);
      ::waitpid(yes, nullptr, 0);
    }
  }
}

// Ctrl+D at the name prompt sends the plot to the standard output; the
// terminal still brings keys afterwards.
TEST_F(RunEndingTest, EndOfInputAtThePromptLeavesTheTerminalsKeys) {
  TerminalChild child(Exec(ROSEPLOT_PLOTFILE_BINARY, {DisplaySetting()}));
  ASSERT_TRUE(child.WaitForOutput("z.B.: A:\\logar1.dat:   ", kPatience));
  child.Type("\x04");
  ASSERT_NE(WaitingWindow(), 0u);
  child.Type("k");
  ASSERT_TRUE(child.WaitForExit(kPatience));
  EXPECT_EQ(child.ExitCode(), 0);
  EXPECT_NE(child.Output().find(kStartSequence), std::string::npos);
  EXPECT_TRUE(IsCooked(child.Settings()));
}

// The name prompt must have a name: a standard input that cannot be read
// stops the run there with the read's run-time error, as it always has.
TEST_F(RunEndingTest, AStandardInputThatCannotBeReadStopsTheNamePrompt) {
  struct Case {
    const char* name;
    const char* path;
    int flags;
    int code;
  };
  const Case cases[] = {
      {"0>/dev/null, not open for reading", "/dev/null", O_WRONLY, kDeviceWriteFault},
      {"< /, a directory", "/", O_RDONLY | O_DIRECTORY, kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int input = ::open(c.path, c.flags);
    ASSERT_GE(input, 0);
    BackgroundProgram program({ROSEPLOT_PLOTFILE_BINARY}, {DisplaySetting(), kLeakSuppressions},
                              input);
    ::close(input);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), c.code);
    EXPECT_EQ(WithoutPlace(program.Output()), kPlotFilePrompt + StopMessage(c.code));
  }
}

// A disk that fills up under the plot: the run stops with 101, and the file
// ends with the last whole unit, as a plotter or a viewer reads it.
TEST_F(RunEndingTest, AFullDiskLeavesThePlotFileEndingOnAWholeUnit) {
  TempDir dir;
  const std::string disk = dir / "disk";
  ::mkdir(disk.c_str(), 0700);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4k") != 0) {
    GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << std::strerror(errno);
  }
  BackgroundProgram program({ROSEPLOT_PLOTFILE_BINARY}, {DisplaySetting(), kLeakSuppressions},
                            Input::kOpenPipe);
  program.Type(disk + "/rose.hgl\n");
  const bool ended = program.WaitForExit(kPatience);
  const std::string plot = FileContent(disk + "/rose.hgl");
  ::umount2(disk.c_str(), MNT_DETACH);
  ASSERT_TRUE(ended);
  EXPECT_EQ(program.ExitCode(), 101);
  EXPECT_EQ(WithoutPlace(program.Output()), kPlotFilePrompt + StopMessage(101));
  EXPECT_GT(plot.size(), 3000u);
  EXPECT_TRUE(IsWholeUnitPrefix(plot));
}

// A long curve without a window tells on the terminal how much of it is
// drawn, on one line that is cleared at the end; with the standard error
// not a terminal it tells nothing, and the picture is the same.
TEST(ProgressTest, ALongCurveShowsItsProgressOnTheTerminalAlone) {
  TempDir dir;
  TmuxShell shell({kLeakSuppressions});
  ASSERT_TRUE(shell.Running()) << "tmux did not start";
  // Long enough to pass the second after which the progress shows: two
  // seconds here, three under the sanitizers with a tenth of the turns.
  const std::string turns = kUnderAddressSanitizer ? "100" : "1000";
  const std::string run = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + ROSEPLOT_BINARY +
                          " --turns " + turns + " --step 0.002 --png ";
  shell.Run(run + (dir / "shown.png") + "; echo rc=$?");
  EXPECT_TRUE(shell.WaitForScreen("roseplot: drawing the curve, ", std::chrono::seconds(20)))
      << shell.Screen();
  ASSERT_TRUE(shell.WaitForScreen("rc=0", std::chrono::seconds(60))) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("drawing the curve"), std::string::npos) << shell.Screen();
  shell.Run(run + (dir / "quiet.png") + " 2>" + (dir / "err.txt") + "; echo rc2=$?");
  ASSERT_TRUE(shell.WaitForScreen("rc2=0", std::chrono::seconds(60))) << shell.Screen();
  // Nothing, or on a slow machine (the sanitizers) the notice of a long run.
  EXPECT_TRUE(std::regex_match(
      FileContent(dir / "err.txt"),
      std::regex("(roseplot: [^\r\n]* at this machine's speed; Ctrl\\+C ends it\n)?")))
      << FileContent(dir / "err.txt");
  EXPECT_TRUE(FileContent(dir / "shown.png") == FileContent(dir / "quiet.png"));
}

// On a terminal 20 columns wide the progress line fits in one row, which
// it never fills (a line that wrapped would leave a row behind at every
// return), and tells the time left; every way the run ends takes it away:
// Ctrl+C, SIGTERM and SIGHUP, and the end of the drawing, here of ticks
// whose plot a slow reader holds back.
TEST(ProgressTest, OnANarrowTerminalTheLineFitsAndEveryEndingTakesItAway) {
  struct Case {
    const char* what;
    std::string options;
    int signal;  // 0: the run ends of itself
    int exit_code;
  };
  TempDir dir;
  const std::string long_curve = "--turns 1000 --step 1e-7 --png " + (dir / "curve.png");
  const Case cases[] = {
      {"Ctrl+C", long_curve, SIGINT, 128 + SIGINT},
      {"SIGTERM", long_curve, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", long_curve, SIGHUP, 128 + SIGHUP},
      // The plot's reader takes it slowly until the test has looked at the
      // screen, then the rest at once: until then the run goes on, its
      // progress line on the screen.
      {"the ticks' end",
       "--cm-per-unit 6e-5 --png " + (dir / "ticks.png") + " --plot - | (until [ -e " +
           (dir / "read") +
           " ]; do dd bs=65536 count=1 status=none; sleep 0.02; done; cat) >/dev/null",
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxShell shell({kLeakSuppressions}, 20);
    ASSERT_TRUE(shell.Running()) << "tmux did not start";
    // Alone on its command line: the shell drops what would follow a run
    // that Ctrl+C ends.
    shell.Run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + ROSEPLOT_BINARY + " " +
              c.options);
    ASSERT_TRUE(shell.WaitForScreen(" left", std::chrono::seconds(20))) << shell.Screen();
    // A few lines more written over it.
    std::this_thread::sleep_for(milliseconds(400));
    const std::string screen = shell.Screen();
    std::istringstream rows(screen);
    int progress_rows = 0;
    for (std::string row; std::getline(rows, row);) {
      if (row.find(" %") == std::string::npos) continue;
      ++progress_rows;
      EXPECT_LT(row.size(), 20u) << row;
    }
    EXPECT_EQ(progress_rows, 1) << screen;
    EXPECT_EQ(screen.find("drawing th"), std::string::npos) << screen;
    const pid_t run = FindDescendant(shell.ShellPid(), ROSEPLOT_BINARY);
    ASSERT_GT(run, 0);
    if (c.signal == SIGINT) {
      shell.Press("C-c");
    } else if (c.signal != 0) {
      ::kill(run, c.signal);
    } else {
      WriteFile(dir / "read", "");
    }
    ASSERT_TRUE(
        WaitUntil(DeadlineIn(std::chrono::seconds(20)), [&] { return ProcessState(run) == 0; }));
    shell.Run("echo rc=$?");
    ASSERT_TRUE(shell.WaitForScreen("rc=" + std::to_string(c.exit_code), kPatience))
        << shell.Screen();
    // The progress line is taken away. The terminal's own echo of Ctrl+C
    // may come before the line is cleared or after it (the signal goes out
    // before the echo), but never behind what is left of the line.
    const std::string after = shell.Screen();
    EXPECT_EQ(after.find(" %"), std::string::npos) << after;
    std::istringstream rows_after(after);
    for (std::string row; std::getline(rows_after, row);) {
      const std::size_t echo = row.find("^C");
      EXPECT_TRUE(echo == std::string::npos || echo == 0) << after;
    }
  }
}

// Where the window could never be seen, nor get a key, graphics do not
// start: the graphics error, exit code 1, and no crash, within a few
// seconds even where a display takes the connection and never answers.
TEST(NoWindowTest, DriversAndDesktopsThatShowNothingAreGraphicsThatCannotStart) {
  // An X display on 127.0.0.1 that takes every connection and never
  // answers, as a dead `ssh -X` forwarding: display N is TCP port 6000 + N.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  unsigned number = 100;
  for (;; ++number) {
    ASSERT_LT(number, 1000u) << "no free port for a display";
    sockaddr_in tcp{};
    tcp.sin_family = AF_INET;
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    tcp.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    if (::bind(silent, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp) == 0) break;
  }
  ASSERT_EQ(::listen(silent, 8), 0);
  std::vector<int> held;
  TempDir runtime;
  // A Wayland socket that takes a connection and closes it at once.
  const std::string socket_path = runtime / "wayland-broken";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  std::thread closer([listener] {
    for (int client; (client = ::accept(listener, nullptr, nullptr)) >= 0;) ::close(client);
  });
  std::thread holder([silent, &held] {
    for (int client; (client = ::accept(silent, nullptr, nullptr)) >= 0;) held.push_back(client);
  });
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      {"the dummy driver", {"SDL_VIDEODRIVER=dummy"}},
      {"the offscreen driver", {"SDL_VIDEODRIVER=offscreen"}},
      {"a Wayland socket that closes at once",
       {"DISPLAY", "XDG_RUNTIME_DIR=" + runtime.Path(), "WAYLAND_DISPLAY=wayland-broken"}},
      {"an X display that never answers",
       {"DISPLAY=127.0.0.1:" + std::to_string(number), "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const steady_clock::time_point start = steady_clock::now();
    BackgroundProgram program({ROSEPLOT_BINARY}, c.environment, Input::kEndOfFile);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_LT(steady_clock::now() - start, kSilentDisplayEnd);
    EXPECT_EQ(program.Signal(), 0);
    EXPECT_EQ(program.ExitCode(), 1);
    EXPECT_EQ(program.Output(), kGraphicsError);
  }
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  closer.join();
  ::shutdown(silent, SHUT_RDWR);
  ::close(silent);
  holder.join();
  EXPECT_FALSE(held.empty()) << "the program never asked the silent display";
  for (int client : held) ::close(client);
}

// An X server that starts afresh whenever its last client leaves (a bare X
// server, Xvfb) cuts off every connection when it does: a connection of
// the program's own that left just before the window library's came would
// have it cut off the library's, and the run end with graphics that cannot
// start. On one busy processor shared with the server, where that showed
// in about every other start, each of ten starts in a row opens the window
// and waits for its key.
TEST(WindowStartTest, TheWindowOpensOnAServerWithoutOtherClientsEvenUnderLoad) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed)) ++cpu;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  // The server, the load and the program inherit the one processor.
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  pid_t server = -1;
  const std::string name = StartXvfb("1024x768x24", server, true);
  const pid_t busy = ::fork();
  if (busy == 0) {
    ::execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int start = 1; start <= 10 && !name.empty(); ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    BackgroundProgram program({ROSEPLOT_BINARY}, {"DISPLAY=" + name, kLeakSuppressions},
                              Input::kEndOfFile);
    const bool waiting = WaitsIdle(program.Pid());
    ::kill(program.Pid(), SIGTERM);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_TRUE(waiting) << "exit code " << program.ExitCode() << ": " << program.Output();
    EXPECT_EQ(program.Signal(), SIGTERM);
    if (!waiting) break;
  }
  ::kill(busy, SIGKILL);
  ::waitpid(busy, nullptr, 0);
  if (server > 0) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  }
  ::sched_setaffinity(0, sizeof allowed, &allowed);
  ASSERT_FALSE(name.empty()) << "Xvfb did not start";
}

// The graphics error stays as it is, and one more line on the standard
// error tells why there is no window and what to do: the window library
// that cannot be loaded, the display named that cannot be opened.
TEST(NoWindowTest, TheGraphicsErrorIsFollowedByWhyThereIsNoWindow) {
  TempDir dir;
  WriteFile(dir / "libSDL2-2.0.so.0", "not a library");
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* why;
  };
  const Case cases[] = {
      {"a window library that cannot be loaded",
       {"LD_LIBRARY_PATH=" + dir.Path(), "DISPLAY=:0"},
       "libSDL2-2.0.so.0 cannot be loaded (install libsdl2-2.0-0)"},
      {"no display at all", {}, "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"an X display that does not exist", {"DISPLAY=:7777"}, "the display :7777 cannot be opened"},
      {"a Wayland display that does not exist",
       {"XDG_RUNTIME_DIR=" + dir.Path(), "WAYLAND_DISPLAY=wayland-7777"},
       "the Wayland display wayland-7777 cannot be opened"},
      {"both displays",
       {"DISPLAY=:7777", "XDG_RUNTIME_DIR=" + dir.Path(), "WAYLAND_DISPLAY=w"},
       "the displays :7777 and w cannot be opened"},
      {"a driver that shows nothing",
       {"SDL_VIDEODRIVER=dummy"},
       "SDL_VIDEODRIVER=dummy shows no window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> environment = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY",
                                            "XDG_RUNTIME_DIR", kLeakSuppressions};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const ChildResult run = RunProgram({ROSEPLOT_BINARY}, "", environment);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kGraphicsError);
    EXPECT_EQ(run.errors,
              "roseplot: no window: " + std::string(c.why) + "; --png works without it\n");
  }
}

}  // namespace

}  // namespace rose
