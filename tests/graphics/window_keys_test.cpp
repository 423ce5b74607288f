// SDL's keys as the PC's: the key codes that a key of the window puts into
// the keyboard's queue.
#include <SDL_keycode.h>

#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "graphics/posix/window_keys.h"
#include "tests/support/key_codes_text.h"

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

}  // namespace

}  // namespace rose
