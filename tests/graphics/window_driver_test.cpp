// The window driver itself, without the program: the driver called out of
// the library's order on a virtual display.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "tests/support/child_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/terminal.h"
#include "tests/support/virtual_display.h"

namespace rose {

namespace {

// The windows of the driver on the display, as lines of window ids.
std::string DriverWindows(const std::string& display_setting) {
  return RunProgram({"/usr/bin/xdotool", "search", "--name", "^roseplot"}, {}, {display_setting})
      .output;
}

// Closing before opening, drawing before opening and after closing, a
// second Open and a second Close: none of them fails, and the second Open
// leaves one window, not two.
TEST(WindowDriverTest, CallsOutOfTheLibrarysOrderDoNoHarm) {
  VirtualDisplay display;
  ASSERT_TRUE(display.Running()) << "Xvfb did not start";
  const std::string setting = "DISPLAY=" + display.Name();
  TerminalChild child([&] {
    ::putenv(const_cast<char*>(setting.c_str()));
    ::putenv(const_cast<char*>(kLeakSuppressions));
    GraphicsDriver& window = WindowDriver();
    window.Close();
    window.SetColor(kWhite);
    window.Line(0, 0, 639, 479);
    window.PumpEvents();
    window.WaitEvents(0);
    if (window.EventDescriptor() != -1) ::_exit(10);
    if (!window.Open()) ::_exit(11);
    window.Line(0, 0, 639, 479);
    if (!window.Open()) ::_exit(12);
    window.Line(0, 479, 639, 0);
    window.WaitEvents(0);  // shows the picture: the title is now the waiting one
    const char opened[] = "opened\n";
    if (::write(1, opened, sizeof opened - 1) < 0) ::_exit(13);
    char line[8];
    if (::read(0, line, sizeof line) <= 0) ::_exit(14);  // while the test looks
    window.Close();
    window.Close();
    window.Line(0, 0, 639, 479);
    window.WaitEvents(0);
    if (window.EventDescriptor() != -1) ::_exit(15);
  });
  ASSERT_NE(display.Screen().WaitForWindow(kWaitingTitle, std::chrono::seconds(10)), 0u)
      << child.Output();
  ASSERT_TRUE(child.WaitForOutput("opened", std::chrono::seconds(10))) << child.Output();
  const std::string windows = DriverWindows(setting);
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
  child.Type("\n");
  ASSERT_TRUE(child.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(child.ExitCode(), 0) << child.Output();
  EXPECT_EQ(child.Signal(), 0);
  EXPECT_EQ(DriverWindows(setting), "");
}

}  // namespace

}  // namespace rose
