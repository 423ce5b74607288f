// The Windows program's window (graphics/windows/) and console under Wine, on
// a virtual display of the test's own: the picture the window shows, the
// ways a user ends the run there and on the console, and the keys typed
// ahead of the wait. The command that starts the program comes in
// ROSEPLOT_WINDOWS_COMMAND, its words apart by "|", as the Windows build's
// suite gives it (scripts/test-windows.sh); without it the tests skip.
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/drivers/window_driver.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/rgb_image.h"
#include "tests/support/terminal.h"
#include "tests/support/tmux_shell.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

using std::chrono::milliseconds;

// Wine shows the picture within a few seconds on an idle machine; a busy
// one may take many times that.
constexpr milliseconds kPatience(60000);
// Windows' exit status of a run interrupted as by Ctrl+C (STATUS_CONTROL_C_EXIT,
// 0xC000013A), as a parent on this machine sees it: its low 8 bits.
constexpr int kInterruptedExitCode = 0xC000013A & 0xFF;
// A waiting program uses no more CPU than this in two seconds.
constexpr double kIdleCpuSeconds = 0.1;

// The processes below ancestor, ancestor included, from /proc.
std::vector<pid_t> ProcessTree(pid_t ancestor) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, its parent)
  if (DIR* proc = ::opendir("/proc")) {
    while (dirent* entry = ::readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int parent = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2) {
        parents.emplace_back(pid, static_cast<pid_t>(parent));
      }
    }
    ::closedir(proc);
  }
  std::vector<pid_t> tree = {ancestor};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, parent] : parents) {
      if (parent == tree[i]) tree.push_back(pid);
    }
  }
  return tree;
}

// The CPU time that the processes below ancestor have used so far: Wine's
// loader, the program's own process among them (the Wine server is no child
// of the run's).
double TreeCpuSeconds(pid_t ancestor) {
  double seconds = 0;
  for (pid_t pid : ProcessTree(ancestor)) seconds += std::max(0.0, CpuSeconds(pid));
  return seconds;
}

class WindowsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* command = std::getenv("ROSEPLOT_WINDOWS_COMMAND");
    if (command == nullptr || *command == '\0') {
      GTEST_SKIP() << "ROSEPLOT_WINDOWS_COMMAND is not set: the Windows build's suite sets it "
                      "(scripts/test-windows.sh)";
    }
    // The window and the console are those of every build: the build with
    // the software extended real shows its picture in its --png.
    if (const char* extended = std::getenv("ROSEPLOT_WINDOWS_EXTENDED");
        extended != nullptr && std::string(extended) == "soft") {
      GTEST_SKIP() << "the window is tested with the build of the hardware extended real";
    }
    for (std::string rest = command;;) {
      const std::size_t bar = rest.find('|');
      command_.push_back(rest.substr(0, bar));
      if (bar == std::string::npos) break;
      rest = rest.substr(bar + 1);
    }
    ASSERT_TRUE(display.Running()) << "Xvfb did not start";
    UsePrivatePrefix();
    if (HasFatalFailure()) return;
    EndWine();
  }

  void TearDown() override { EndWine(); }

  // Wine's server, and the desktop it keeps for every program of its prefix,
  // live as long as programs of the prefix run (the build's tests run in
  // parallel under Wine) and a while longer: a desktop made for a run
  // without a display, or with another test's, would show no window here.
  // The window's tests have a prefix of their own beside the build's, made
  // once, whose server they end before and after each test.
  void UsePrivatePrefix() {
    for (std::string& word : command_) {
      if (word.rfind("WINEPREFIX=", 0) == 0) {
        prefix_ = word.substr(std::string("WINEPREFIX=").size()) + "-window-tests";
        word = "WINEPREFIX=" + prefix_;
      }
      const std::size_t slash = word.rfind('/');
      if (word.size() > 6 && word.compare(word.size() - 6, 6, "wine64") == 0 &&
          slash != std::string::npos) {
        wine_ = word;
        server_ = word.substr(0, slash) + "/wineserver";
      }
    }
    if (prefix_.empty() || wine_.empty()) return;
    if (::access((prefix_ + "/system.reg").c_str(), F_OK) == 0) return;
    const ChildResult boot = RunProgram({wine_, "wineboot", "-i"}, {},
                                        {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "DISPLAY="});
    ASSERT_EQ(boot.exit_code, 0) << boot.errors;
  }

  // Ends the server of the tests' own prefix, with every process of it.
  void EndWine() {
    if (prefix_.empty() || ::access(server_.c_str(), X_OK) != 0) return;
    RunProgram({server_, "-k"}, {}, {"WINEPREFIX=" + prefix_});
    RunProgram({server_, "-w"}, {}, {"WINEPREFIX=" + prefix_});
  }

  std::vector<std::string> Command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = command_;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  std::string DisplaySetting() const { return "DISPLAY=" + display.Name(); }

  // The program on a terminal of its own, as a user starts it from a shell:
  // Wine makes the terminal the program's console. The settings of a
  // command that starts with "cmake -E env" are made here, and Wine is
  // started itself, the terminal's foreground, as a user starts it: Ctrl+C
  // there is Wine's to hand to the program, and no other process's.
  std::unique_ptr<TerminalChild> OnTerminal(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = Command(arguments);
    std::vector<std::string> settings = {DisplaySetting()};
    if (argv.size() > 3 && argv[1] == "-E" && argv[2] == "env") {
      std::size_t first = 3;
      while (first < argv.size() && argv[first].find('=') != std::string::npos) {
        settings.push_back(argv[first++]);
      }
      argv.erase(argv.begin(), argv.begin() + static_cast<std::ptrdiff_t>(first));
    }
    return std::make_unique<TerminalChild>([argv, settings] {
      for (const std::string& setting : settings) ::putenv(const_cast<char*>(setting.c_str()));
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    });
  }

  void PressKey(unsigned long window, const char* key) {
    // The key goes to the focused window, as a user's does: Wine takes no
    // key sent to a window that does not have the focus.
    ChildResult xdotool = RunProgram(
        {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}, {},
        {DisplaySetting()});
    EXPECT_EQ(xdotool.exit_code, 0) << xdotool.errors;
  }

  // The difference of what the window shows from expected, once the window
  // has had the time to paint it.
  std::string DifferenceSettling(unsigned long window, const RgbImage& expected) {
    std::string difference;
    WaitUntil(
        DeadlineIn(milliseconds(10000)),
        [&] {
          return (difference = Difference(display.Screen().Capture(window), expected)).empty();
        },
        milliseconds(100));
    return difference;
  }

  // The program's process tree uses no CPU while it waits, and still waits.
  void ExpectIdleWaiting(pid_t run) {
    const double before = TreeCpuSeconds(run);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(TreeCpuSeconds(run) - before, kIdleCpuSeconds);
    EXPECT_NE(ProcessState(run), 'Z') << "the wait has ended";
  }

  const RgbImage readme_picture = ReadPng(ROSEPLOT_SOURCE_DIR "/docs/roseplot.png");
  std::vector<std::string> command_;
  std::string prefix_;  // the tests' own Wine prefix, if the command names one
  std::string wine_;
  std::string server_;
  VirtualDisplay display;
};

// The client area shows the README's picture, pixel for pixel; a key, or
// closing the window, ends the final wait and the run with 0.
TEST_F(WindowsWindowTest, TheWindowShowsTheREADMEsPictureAndAKeyOrClosingItEndsTheRun) {
  ASSERT_EQ(readme_picture.width, 640);
  for (const char* key : {"space", "F1", ""}) {
    SCOPED_TRACE(*key != '\0' ? key : "the window closed");
    BackgroundProgram program(Command({}), {DisplaySetting()}, Input::kEndOfFile);
    const unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u) << "no window titled \"" << kWaitingTitle << "\"";
    EXPECT_EQ(DifferenceSettling(window, readme_picture), "");
    if (*key != '\0') {
      PressKey(window, key);
    } else {
      display.Screen().Close(window);
    }
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Output(), "");
  }
}

// Without a desktop to show a window on (no X display for Wine), the run
// ends with the graphics error, and a line that says why and what to do.
TEST_F(WindowsWindowTest, WithoutADisplayTheRunEndsWithTheGraphicsError) {
  const ChildResult run = RunProgram(Command({}), {}, {"DISPLAY="});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "BGI Error: Graphics not initialized (use InitGraph)\r\n");
  EXPECT_NE(run.errors.find("roseplot: no window: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("--png works without it"), std::string::npos) << run.errors;
}

// Enlarged, the window shows the picture at the largest whole factor that
// fits, centred on black; back at its size, the picture as it was.
TEST_F(WindowsWindowTest, AnEnlargedWindowShowsThePictureScaledByAWholeFactor) {
  ASSERT_EQ(readme_picture.width, 640);
  BackgroundProgram program(Command({}), {DisplaySetting()}, Input::kEndOfFile);
  const unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
  ASSERT_NE(window, 0u);
  // 1300 x 1000 holds the picture twice enlarged, 10 and 20 pixels from the
  // edges; the rest is black.
  display.Screen().Resize(window, 1300, 1000);
  RgbImage expected{1300, 1000, std::vector<std::uint8_t>(1300 * 1000 * 3, 0)};
  const RgbImage twice = Enlarged(readme_picture, 2);
  for (int y = 0; y < twice.height; ++y) {
    std::copy_n(&twice.rgb[static_cast<std::size_t>(y) * twice.width * 3], twice.width * 3,
                &expected.rgb[(static_cast<std::size_t>(y + 20) * 1300 + 10) * 3]);
  }
  EXPECT_EQ(DifferenceSettling(window, expected), "");
  display.Screen().Resize(window, 640, 480);
  EXPECT_EQ(DifferenceSettling(window, readme_picture), "");
  PressKey(window, "Return");
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 0);
}

// A drawing that would take months (steps of 1e-9 over a thousand turns:
// trillions of segments)
// ends within a second of the window being closed, or of Ctrl+C on the
// console, as an interrupted run does; the terminal has its settings back.
TEST_F(WindowsWindowTest, AHugeDrawingIsInterruptedByClosingTheWindowOrCtrlCWithinASecond) {
  const char* ways[] = {"closing the window", "Ctrl+C"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    std::unique_ptr<TerminalChild> child = OnTerminal({"--turns", "1000", "--step", "1e-9"});
    const unsigned long window = display.Screen().WaitForWindow(kDrawingTitle, kPatience);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return display.Screen().IsShown(window); }));
    std::this_thread::sleep_for(milliseconds(500));  // well into the curve
    if (way == ways[0]) {
      display.Screen().Close(window);
    } else {
      child->Type("\x03");
    }
    ASSERT_TRUE(child->WaitForExit(milliseconds(1000)));
    EXPECT_EQ(child->ExitCode(), kInterruptedExitCode);
    EXPECT_TRUE(IsCooked(child->Settings()));
  }
}

// Keys typed on the console before the picture is complete are discarded:
// the wait goes on, without spinning, and a key typed there then ends it.
// While the program runs, the console shows none of them.
TEST_F(WindowsWindowTest, KeysTypedAheadOnTheConsoleAreDiscardedAndAFurtherKeyEndsTheWait) {
  // Ten turns in steps of 2e-5: segments enough for a second or more of
  // drawing.
  std::unique_ptr<TerminalChild> child = OnTerminal({"--turns", "10", "--step", "2e-5"});
  const unsigned long drawing = display.Screen().WaitForWindow(kDrawingTitle, kPatience);
  ASSERT_NE(drawing, 0u);
  // The console takes single keys without echo from the start of the
  // graphics on: Wine's console sets its terminal so.
  auto raw = [&] { return !(child->Settings().c_lflag & (ICANON | ECHO)); };
  ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), raw));
  child->Type("kj\x1b[A\x1b");  // letters, Up, a lone Esc
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_NE(display.Screen().WaitForWindow(kDrawingTitle, milliseconds(0)), 0u)
      << "the picture was complete before the keys were typed";
  ASSERT_NE(display.Screen().WaitForWindow(kWaitingTitle, kPatience), 0u);
  ExpectIdleWaiting(child->Pid());
  child->Type("q");
  ASSERT_TRUE(child->WaitForExit(kPatience));
  EXPECT_EQ(child->ExitCode(), 0);
  EXPECT_EQ(child->Output().find("kj"), std::string::npos) << "echoed: " << child->Output();
  EXPECT_TRUE(IsCooked(child->Settings()));
}

// A standard input that is no console: a pipe's bytes written before the
// wait are discarded, and those written later are keys, as on a terminal;
// a pipe that does not run dry (yes) brings none. The window's key ends the
// wait then.
TEST_F(WindowsWindowTest, APipeBringsNoTypedAheadKeyAndAStreamNone) {
  {
    SCOPED_TRACE("a pipe");
    BackgroundProgram program(Command({}), {DisplaySetting()}, Input::kOpenPipe);
    program.Type("x\x1b");
    ASSERT_NE(display.Screen().WaitForWindow(kWaitingTitle, kPatience), 0u);
    ExpectIdleWaiting(program.Pid());
    program.Type("q");
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
  }
  {
    SCOPED_TRACE("yes");
    int input = -1;
    const pid_t yes = StartYes(input);
    ASSERT_GT(yes, 0);
    BackgroundProgram program(Command({}), {DisplaySetting()}, input);
    ::close(input);
    const unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u);
    ExpectIdleWaiting(program.Pid());
    PressKey(window, "space");
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
    ::kill(yes, SIGKILL);
    ChildResult ended;
    WaitForChild(yes, kPatience, ended);
  }
}

}  // namespace

}  // namespace rose
