// The program of another machine (a cross build for 64-bit ARM) in its real
// window, run by the emulator on a virtual display of this machine: the
// picture it shows against this machine's, its plot, and the ways its run
// ends. The command that starts it comes in ROSEPLOT_EMULATED_COMMAND, its
// words apart by "|" ("/usr/bin/qemu-aarch64|build/.../roseplot"), as the
// cross build's suite gives it (scripts/test-aarch64.sh); without it the
// tests skip.
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/drivers/window_driver.h"
#include "system/run_error.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/tmux_shell.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

using std::chrono::milliseconds;
// The emulated program shows its picture within a second on an idle
// machine; a busy one may take many times that.
constexpr milliseconds kPatience(60000);

class EmulatedWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* command = std::getenv("ROSEPLOT_EMULATED_COMMAND");
    if (command == nullptr || *command == '\0') {
      GTEST_SKIP() << "ROSEPLOT_EMULATED_COMMAND is not set: the cross build's suite sets it "
                      "(scripts/test-aarch64.sh)";
    }
    for (std::string rest = command;;) {
      const std::size_t bar = rest.find('|');
      command_.push_back(rest.substr(0, bar));
      if (bar == std::string::npos) break;
      rest = rest.substr(bar + 1);
    }
    ASSERT_TRUE(display->Running()) << "Xvfb did not start";
  }

  // The emulated program with arguments.
  std::vector<std::string> Command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = command_;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  std::string DisplaySetting() const { return "DISPLAY=" + display->Name(); }

  // The emulated program on a terminal of its own, as a user starts it.
  std::unique_ptr<TerminalChild> OnTerminal(const std::vector<std::string>& arguments) {
    const std::vector<std::string> argv = Command(arguments);
    const std::string setting = DisplaySetting();
    return std::make_unique<TerminalChild>([argv, setting] {
      ::putenv(const_cast<char*>(setting.c_str()));
      ExecCommand(argv);
    });
  }

  // This machine's program writes the picture of the settings as PNG.
  RgbImage NativePicture(const std::vector<std::string>& settings) {
    const std::string path = dir / "native.png";
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", path};
    argv.insert(argv.end(), settings.begin(), settings.end());
    ChildResult run = RunProgram(argv);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    return ReadPng(path);
  }

  TempDir dir;
  std::vector<std::string> command_;
  std::unique_ptr<VirtualDisplay> display = std::make_unique<VirtualDisplay>();
};

// The window shows the picture that this machine draws, bit for bit: the
// README's with the settings built in, this machine's --png with others.
// The plot is the one of every machine, and a key or closing the window
// ends the run.
TEST_F(EmulatedWindowTest, TheWindowShowsThisMachinesPictureAndTheRunEndsAsAUserEndsIt) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    bool by_key;  // else the window is closed
  };
  const Case cases[] = {
      {"the settings built in, a key", {}, true},
      {"other settings, the window closed",
       {"--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin", "-5.125"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbImage expected = c.settings.empty() ? ReadPng(ROSEPLOT_SOURCE_DIR "/docs/roseplot.png")
                                                 : NativePicture(c.settings);
    ASSERT_EQ(expected.width, 640);
    const std::string plot = dir / "rose.hgl";
    std::vector<std::string> arguments = c.settings;
    arguments.insert(arguments.end(), {"--plot", plot});
    BackgroundProgram program(Command(arguments), {DisplaySetting()}, Input::kEndOfFile);
    const unsigned long window = display->Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u) << "no window titled \"" << kWaitingTitle << "\"";
    EXPECT_EQ(Difference(display->Screen().Capture(window), expected), "");
    if (c.by_key) {
      ChildResult xdotool = RunProgram(
          {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", "space"}, {},
          {DisplaySetting()});
      EXPECT_EQ(xdotool.exit_code, 0);
    } else {
      display->Screen().Close(window);
    }
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Output(), "");
    if (c.settings.empty()) {
      EXPECT_TRUE(FileContent(plot) == FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl"));
    }
  }
}

// A drawing that would take months (steps of 1e-9 over a thousand turns:
// trillions of segments)
// ends soon after the window is closed or Ctrl+C is typed on the terminal,
// by SIGINT, the terminal given back its settings.
TEST_F(EmulatedWindowTest, AHugeDrawingIsInterruptedByClosingTheWindowOrCtrlC) {
  const char* ways[] = {"closing the window", "Ctrl+C"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    std::unique_ptr<TerminalChild> child = OnTerminal({"--turns", "1000", "--step", "1e-9"});
    const unsigned long window = display->Screen().WaitForWindow(kDrawingTitle, kPatience);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(milliseconds(500));  // well into the curve
    if (way == ways[0]) {
      display->Screen().Close(window);
    } else {
      child->Type("\x03");
    }
    ASSERT_TRUE(child->WaitForExit(milliseconds(2000)));
    EXPECT_EQ(child->Signal(), SIGINT);
    EXPECT_TRUE(IsCooked(child->Settings()));
  }
}

// The display gone under the waiting program (its X server ended or
// crashed): the run ends with 69 and its own line, the terminal restored.
TEST_F(EmulatedWindowTest, ALostDisplayEndsTheRunWith69) {
  const std::string line =
      std::string(kDisplayLostMessage).substr(0, std::string(kDisplayLostMessage).find('\r'));
  for (int signal_number : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "the X server ends" : "the X server crashes");
    if (!display->Running()) display = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display->Running());
    std::unique_ptr<TerminalChild> child = OnTerminal({});
    ASSERT_NE(display->Screen().WaitForWindow(kWaitingTitle, kPatience), 0u);
    display->Kill(signal_number);
    ASSERT_TRUE(child->WaitForExit(kPatience));
    EXPECT_EQ(child->ExitCode(), kDisplayLostExitCode);
    EXPECT_NE(child->Output().find(line), std::string::npos) << child->Output();
    EXPECT_TRUE(IsCooked(child->Settings()));
  }
}

// Job control on a real terminal, the emulator being the shell's job:
// Ctrl+Z stops the run and gives the terminal back its settings, fg takes
// it again, and a key typed there ends the run.
TEST_F(EmulatedWindowTest, CtrlZThenFgTakesTheTerminalAgainAndAKeyThereEndsTheRun) {
  TmuxShell shell({DisplaySetting()});
  ASSERT_TRUE(shell.Running()) << "tmux did not start";
  std::string line = "sh -c '\"$@\"; echo \"rc=$?\"' sh";
  for (const std::string& word : command_) line += " '" + word + "'";
  shell.Run(line);
  ASSERT_NE(display->Screen().WaitForWindow(kWaitingTitle, kPatience), 0u) << shell.Screen();
  const pid_t program = FindDescendant(shell.ShellPid(), command_[0]);
  ASSERT_GT(program, 0);
  auto raw = [&] { return !(shell.Settings().c_lflag & (ICANON | ECHO)); };
  ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), raw));
  shell.Press("C-z");
  ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return ProcessState(program) == 'T'; }));
  ASSERT_TRUE(shell.WaitForScreen("Stopped", kPatience)) << shell.Screen();
  EXPECT_TRUE(IsCooked(shell.Settings()));
  shell.Run("fg");
  ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return ProcessState(program) != 'T'; }));
  EXPECT_TRUE(WaitUntil(DeadlineIn(kPatience), raw));
  shell.Type("q");
  EXPECT_TRUE(shell.WaitForScreen("rc=0", kPatience)) << shell.Screen();
}

}  // namespace

}  // namespace rose
