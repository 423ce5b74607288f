// The real program in the real window, on a virtual display of the test's
// own: what the window shows, and every way the run ends.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "console/keyboard.h"
#include "console/text.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "plotunit/graphics_start.h"
#include "system/start.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/opaque.h"
#include "tests/support/program_texts.h"
#include "tests/support/rgb_image.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kPatience(10000);

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display.Running()) << "Xvfb did not start"; }

  std::string DisplaySetting() const { return "DISPLAY=" + display.Name(); }

  // The program's picture as the capture driver draws it, with options.
  RgbImage CapturedPicture(const std::vector<std::string>& options = {}) {
    std::string path = testing::TempDir() + "capture-" + std::to_string(::getpid()) + ".png";
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", path};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildResult capture = RunProgram(argv);
    EXPECT_EQ(capture.exit_code, 0) << capture.output;
    RgbImage picture = ReadPng(path);
    ::unlink(path.c_str());
    return picture;
  }

  // The program on the virtual display, standard input at its end.
  BackgroundProgram StartProgram(const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    return BackgroundProgram(argv, {DisplaySetting(), kLeakSuppressions}, Input::kEndOfFile);
  }

  // Presses a key in the window as a user does: the window gets the input
  // focus, the key goes through the X server's keyboard.
  void PressKey(unsigned long window, const char* key) {
    ChildResult xdotool = RunProgram(
        {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}, {},
        {DisplaySetting()});
    EXPECT_EQ(xdotool.exit_code, 0);
  }

  // Looks at the window until it shows expected, or patience runs out.
  std::string DifferenceSettling(unsigned long window, const RgbImage& expected) {
    std::string difference;
    WaitUntil(
        DeadlineIn(kPatience),
        [&] {
          difference = Difference(display.Screen().Capture(window), expected);
          return difference.empty();
        },
        milliseconds(20));
    return difference;
  }

  VirtualDisplay display;
};

// The window shows what --png draws, and its title says the picture is
// complete; the title of another rose than the program's own names it,
// with a and m as the legend shows them.
TEST_F(WindowTest, TheWindowShowsThePictureAndAKeyEndsTheRun) {
  struct Case {
    std::vector<std::string> options;
    std::string title;
  };
  const Case cases[] = {
      {{}, kWaitingTitle},
      {{"--amplitude", "-2.25", "--frequency", "2.5"},
       "roseplot: R = -2.25 cos(2.5 t) - press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RgbImage picture = CapturedPicture(c.options);
    ASSERT_EQ(picture.width, 640);
    BackgroundProgram program = StartProgram(c.options);
    unsigned long window = display.Screen().WaitForWindow(c.title, kPatience);
    ASSERT_NE(window, 0u) << "no window titled \"" << c.title << "\"";
    EXPECT_EQ(Difference(display.Screen().Capture(window), picture), "");
    PressKey(window, "space");
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Output(), "");
  }
}

TEST_F(WindowTest, AnEnlargedWindowShowsThePictureScaledByAWholeFactor) {
  RgbImage picture = CapturedPicture();
  ASSERT_EQ(picture.width, 640);
  BackgroundProgram program = StartProgram();
  unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
  ASSERT_NE(window, 0u);
  // 1300 x 1000 holds the picture twice enlarged, 10 and 20 pixels from the
  // edges; the rest is black.
  display.Screen().Resize(window, 1300, 1000);
  RgbImage expected{1300, 1000, std::vector<std::uint8_t>(1300 * 1000 * 3, 0)};
  RgbImage twice = Enlarged(picture, 2);
  for (int y = 0; y < twice.height; ++y) {
    std::copy_n(&twice.rgb[static_cast<std::size_t>(y) * twice.width * 3], twice.width * 3,
                &expected.rgb[(static_cast<std::size_t>(y + 20) * 1300 + 10) * 3]);
  }
  EXPECT_EQ(DifferenceSettling(window, expected), "");
  display.Screen().Resize(window, 640, 480);
  EXPECT_EQ(DifferenceSettling(window, picture), "");
  PressKey(window, "Return");
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(WindowTest, LettersSpaceEnterUmlautsAndDeadKeysEndTheRun) {
  // xdotool gives a key that the keyboard map lacks a key code of its own.
  for (const char* keys : {"a", "space", "Return", "adiaeresis", "dead_acute e"}) {
    SCOPED_TRACE(keys);
    BackgroundProgram program = StartProgram();
    unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u);
    std::vector<std::string> argv = {"/usr/bin/xdotool", "windowfocus", "--sync",
                                     std::to_string(window), "key"};
    for (std::string rest = keys; !rest.empty();) {
      std::size_t space = rest.find(' ');
      argv.push_back(rest.substr(0, space));
      rest = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    EXPECT_EQ(RunProgram(argv, {}, {DisplaySetting()}).exit_code, 0);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
  BackgroundProgram program = StartProgram();
  unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
  ASSERT_NE(window, 0u);
  display.Screen().Close(window);
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Output(), "");
}

// A drawing that would take months (a thousand turns in steps of 1e-9:
// trillions of segments) can still be ended at once: closing the window before the
// picture is complete, or Ctrl+C on the terminal, interrupts the run. The
// process ends by SIGINT, the terminal has its settings back.
TEST_F(WindowTest, AHugeDrawingIsInterruptedAtOnceByClosingTheWindowOrCtrlC) {
  const char* ways[] = {"closing the window", "Ctrl+C"};
  std::string setting = DisplaySetting();
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    TerminalChild child([&] {
      ::putenv(const_cast<char*>(setting.c_str()));
      ::putenv(const_cast<char*>(kLeakSuppressions));
      ::execl(ROSEPLOT_BINARY, ROSEPLOT_BINARY, "--turns", "1000", "--step", "1e-9",
              static_cast<char*>(nullptr));
      ::_exit(127);
    });
    unsigned long window = display.Screen().WaitForWindow(kDrawingTitle, kPatience);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(milliseconds(200));  // well into the curve
    if (way == ways[0]) {
      display.Screen().Close(window);
    } else {
      child.Type("\x03");
    }
    ASSERT_TRUE(child.WaitForExit(milliseconds(1000)));
    EXPECT_EQ(child.Signal(), SIGINT);
    EXPECT_TRUE(IsCooked(child.Settings()));
  }
}

TEST_F(WindowTest, ADivisionByZeroInTheProgramStopsItWith200AndNoneArisesInTheWindow) {
  std::string display_name = display.Name();
  TerminalChild child([&] {
    ::setenv("DISPLAY", display_name.c_str(), 1);
    StartSystem();  // the floating-point traps are on from here
    SelectGraphicsDriver(&WindowDriver());
    Int16 driver = kDetect;
    Int16 mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    if (driver != kWindowDriver) ::_exit(10);
    for (int i = 0; i < 200; ++i) Line(0, static_cast<Int16>(i), 639, static_cast<Int16>(479 - i));
    OutTextXY(8, 8, "Rose");
    while (KeyPressed()) ReadKey();
    // Presents, sets the title, waits a while on the window's events (the
    // console's own wait would wait for as long as none comes).
    CurrentGraphicsDriver().WaitEvents(100);
    Write("drawn\n");
    const Extended zero = Opaque(0.0_ext);
    const Extended quotient = Opaque(1.0_ext / zero);
    (void)quotient;
    ::_exit(0);
  });
  ASSERT_TRUE(child.WaitForExit(kPatience));
  EXPECT_EQ(child.ExitCode(), 200) << child.Output();
  EXPECT_TRUE(TerminalShowsStopMessage(child.Output(), 200));
  EXPECT_NE(child.Output().find("drawn\r\nRuntime error 200 at "), std::string::npos)
      << child.Output();
  EXPECT_TRUE(IsCooked(child.Settings()));
}

TEST_F(WindowTest, AKeyOrASignalOnTheProgramsTerminalEndsTheRunWithTheTerminalRestored) {
  struct Case {
    const char* name;
    int signal;  // 0: a key instead
    int exit_code;
  };
  // Every signal that ends the process gives the terminal back first; the
  // process still dies of it.
  const Case cases[] = {{"a key", 0, 0},          {"SIGTERM", SIGTERM, -1},
                        {"SIGUSR1", SIGUSR1, -1}, {"SIGUSR2", SIGUSR2, -1},
                        {"SIGALRM", SIGALRM, -1}, {"SIGABRT", SIGABRT, -1},
                        {"SIGXCPU", SIGXCPU, -1}};
  std::string setting = DisplaySetting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalChild child([&] {
      ::putenv(const_cast<char*>(setting.c_str()));
      ::putenv(const_cast<char*>(kLeakSuppressions));
      ::execl(ROSEPLOT_BINARY, ROSEPLOT_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    });
    ASSERT_NE(display.Screen().WaitForWindow(kWaitingTitle, kPatience), 0u);
    if (c.signal == 0) {
      child.Type("q");
    } else {
      ::kill(child.Pid(), c.signal);
    }
    ASSERT_TRUE(child.WaitForExit(kPatience));
    EXPECT_EQ(child.ExitCode(), c.exit_code);
    EXPECT_EQ(child.Signal(), c.signal);
    EXPECT_TRUE(IsCooked(child.Settings()));
  }
}

TEST(NoDisplayTest, WithoutADisplayTheProgramEndsWithTheGraphicsError) {
  BackgroundProgram program({ROSEPLOT_BINARY}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                            Input::kEndOfFile);
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 1);
  EXPECT_EQ(program.Output(), kGraphicsError);
}

}  // namespace

}  // namespace rose
