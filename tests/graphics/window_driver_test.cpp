// The window driver itself, without the program: SDL's keys as the PC's,
// and the driver called out of the library's order on a virtual display.
#include <SDL_keycode.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "console/key_codes.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "graphics/posix/window_keys.h"
#include "tests/support/child_process.h"
#include "tests/support/key_codes_text.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/terminal.h"
#include "tests/support/virtual_display.h"

namespace rose {

namespace {

TEST(KeyCodesTest, WindowKeysBecomeKeys) {
  struct Case {
    SDL_Keycode keycode;
    Uint16 modifiers;
    KeyCodes key;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, Char(13)},
      {SDLK_KP_ENTER, KMOD_NUM, Char(13)},
      {SDLK_ESCAPE, KMOD_NONE, Char(27)},
      {SDLK_BACKSPACE, KMOD_NONE, Char(8)},
      {SDLK_TAB, KMOD_NONE, Char(9)},
      {SDLK_TAB, KMOD_LSHIFT, Extended(15)},
      {SDLK_F1, KMOD_NONE, Extended(59)},
      {SDLK_F1, KMOD_RSHIFT, Extended(84)},
      {SDLK_F10, KMOD_LCTRL, Extended(103)},
      {SDLK_F12, KMOD_LALT, Extended(140)},
      {SDLK_UP, KMOD_NONE, Extended(72)},
      {SDLK_RIGHT, KMOD_RCTRL, Extended(116)},
      {SDLK_HOME, KMOD_CAPS, Extended(71)},
      {SDLK_PAGEDOWN, KMOD_NONE, Extended(81)},
      {SDLK_INSERT, KMOD_NONE, Extended(82)},
      {SDLK_DELETE, KMOD_NONE, Extended(83)},
      // The keypad: keys of their own without Num Lock, digits (as text) with.
      {SDLK_KP_8, KMOD_NONE, Extended(72)},
      {SDLK_KP_PERIOD, KMOD_NONE, Extended(83)},
      {SDLK_KP_8, KMOD_NUM, None()},
      // Characters come as text; Ctrl with a letter is a control character.
      {SDLK_a, KMOD_NONE, None()},
      {SDLK_a, KMOD_LSHIFT, None()},
      {SDLK_SPACE, KMOD_NONE, None()},
      {SDLK_a, KMOD_LCTRL, Char(1)},
      {SDLK_z, KMOD_RCTRL, Char(26)},
      // Modifier keys alone give nothing.
      {SDLK_LSHIFT, KMOD_LSHIFT, None()},
      {SDLK_RCTRL, KMOD_RCTRL, None()},
      {SDLK_LALT, KMOD_LALT, None()},
      {SDLK_LGUI, KMOD_LGUI, None()},
      {SDLK_CAPSLOCK, KMOD_NONE, None()},
      {SDLK_NUMLOCKCLEAR, KMOD_NONE, None()},
      {SDLK_MODE, KMOD_MODE, None()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(WindowKeyCodes(c.keycode, c.modifiers)), Show(c.key))
        << "keycode " << c.keycode << " modifiers " << c.modifiers;
  }
}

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
