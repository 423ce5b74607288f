// The keys of Windows, as the console's key events and the window's
// messages name them, as the PC's codes.
#include "console/virtual_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/key_codes_text.h"

namespace rose {

namespace {

// Each virtual key of an extended key, and the modifier rule with them;
// the keys that type a character, and the modifier keys alone, give none.
TEST(VirtualKeysTest, ExtendedKeysGiveTheirScanCodesAndOtherKeysNone) {
  struct Case {
    unsigned virtual_key;
    unsigned modifiers;
    KeyCodes expected;
  };
  const Case cases[] = {
      {VK_F1, kNoModifier, Extended(59)},
      {VK_F10, kNoModifier, Extended(68)},
      {VK_F11, kNoModifier, Extended(133)},
      {VK_F12, kNoModifier, Extended(134)},
      {VK_F1, kShift, Extended(84)},
      {VK_F5, kAlt, Extended(108)},
      {VK_UP, kNoModifier, Extended(72)},
      {VK_DOWN, kNoModifier, Extended(80)},
      {VK_LEFT, kNoModifier, Extended(75)},
      {VK_RIGHT, kNoModifier, Extended(77)},
      {VK_HOME, kNoModifier, Extended(71)},
      {VK_END, kNoModifier, Extended(79)},
      {VK_PRIOR, kNoModifier, Extended(73)},
      {VK_NEXT, kNoModifier, Extended(81)},
      {VK_INSERT, kNoModifier, Extended(82)},
      {VK_DELETE, kNoModifier, Extended(83)},
      {VK_LEFT, kCtrl, Extended(115)},
      {VK_UP, kShift, Extended(72)},
      {'A', kNoModifier, None()},
      {VK_RETURN, kNoModifier, None()},
      {VK_ESCAPE, kNoModifier, None()},
      {VK_NUMPAD8, kNoModifier, None()},
      {VK_SHIFT, kShift, None()},
      {VK_CONTROL, kCtrl, None()},
      {VK_MENU, kAlt, None()},
      {VK_LWIN, kNoModifier, None()},
      {VK_CAPITAL, kNoModifier, None()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(VirtualKeyCodes(c.virtual_key, c.modifiers)), Show(c.expected))
        << "virtual key " << c.virtual_key << ", modifiers " << c.modifiers;
  }
}

// A character typed is its PC code: the controls as they come, code page
// 437's letters as there, Shift+Tab as 0 and 15, a character beyond the
// Basic Multilingual Plane (two units) one '?'.
TEST(VirtualKeysTest, TypedCharactersGiveTheirPcCodes) {
  struct Case {
    char16_t unit;
    unsigned modifiers;
    KeyCodes expected;
  };
  const Case cases[] = {
      {u'a', kNoModifier, Char('a')},   {u'A', kShift, Char('A')},
      {u'\r', kNoModifier, Char(13)},   {0x1B, kNoModifier, Char(27)},
      {u'\b', kNoModifier, Char(8)},    {u'\t', kNoModifier, Char(9)},
      {u'\t', kShift, Extended(15)},    {0x03, kCtrl, Char(3)},
      {u'ä', kNoModifier, Char(132)},   {u'ß', kNoModifier, Char(225)},
      {u'€', kNoModifier, Char('?')},   {0xD83D, kNoModifier, None()},
      {0xDE00, kNoModifier, Char('?')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(TypedCharacterCodes(c.unit, c.modifiers)), Show(c.expected))
        << "unit " << static_cast<unsigned>(c.unit) << ", modifiers " << c.modifiers;
  }
}

}  // namespace

}  // namespace rose
