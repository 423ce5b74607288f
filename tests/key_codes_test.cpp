/*
 * Checks by tables how key presses become the program's key codes, from three directions: a named
 * key with modifiers, the bytes a terminal sends, and the key codes of an SDL window. A character
 * is expected as one code, an extended key as 0 followed by its scan code, and no key as an empty
 * result. None, Char and Extended build these expected values, and Show turns both sides into text
 * for comparison. The terminal test also checks how many bytes are taken, since the caller needs
 * that to go on with the rest of its input.
 */
#include "console/key_codes.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

#include "graphics/drivers/window_driver.h"

namespace rose {

namespace {

KeyCodes None() { return {}; }
KeyCodes Char(Byte code) { return CharacterKey(code); }
// Two codes, the leading 0 marking the second as a scan code: Extended(72) is the Up key, while
// Char(72) is the letter H.
KeyCodes Extended(Byte scan) { return {{0, scan}, 2}; }

// Prints just the first count codes, as numbers, so what lies beyond them doesn't affect a
// comparison. Extended(72) gives "{0 72}" and None() gives "{}".
std::string Show(const KeyCodes& key) {
  std::string text;
  for (int i = 0; i < key.count; ++i) text += (i ? " " : "") + std::to_string(key.code[i]);
  return "{" + text + "}";
}

TEST(KeyCodesTest, ExtendedKeysGiveThePcScanCodes) {
  struct Case {
    ExtendedKey key;
    unsigned modifiers;
    Byte scan;
  };
  // Function keys run on from a base for each modifier: F1 is 59 plain, 84 with Shift and 104 with
  // Alt, so Alt+F5 is 104 + 4 = 108. F11 and F12 have a range of their own from 133. Where several
  // modifiers are held, Alt wins: F1 with Alt, Ctrl and Shift is 104. Shift leaves the Up key at
  // 72.
  const Case cases[] = {
      {ExtendedKey::kF1, kNoModifier, 59},
      {ExtendedKey::kF10, kNoModifier, 68},
      {ExtendedKey::kF1, kShift, 84},
      {ExtendedKey::kF10, kCtrl, 103},
      {ExtendedKey::kF5, kAlt, 108},
      {ExtendedKey::kF1, kAlt | kCtrl | kShift, 104},
      {ExtendedKey::kF11, kNoModifier, 133},
      {ExtendedKey::kF12, kNoModifier, 134},
      {ExtendedKey::kF11, kShift, 135},
      {ExtendedKey::kF12, kCtrl, 138},
      {ExtendedKey::kF12, kAlt, 140},
      {ExtendedKey::kUp, kNoModifier, 72},
      {ExtendedKey::kDown, kNoModifier, 80},
      {ExtendedKey::kLeft, kNoModifier, 75},
      {ExtendedKey::kRight, kNoModifier, 77},
      {ExtendedKey::kHome, kNoModifier, 71},
      {ExtendedKey::kEnd, kNoModifier, 79},
      {ExtendedKey::kPageUp, kNoModifier, 73},
      {ExtendedKey::kPageDown, kNoModifier, 81},
      {ExtendedKey::kInsert, kNoModifier, 82},
      {ExtendedKey::kDelete, kNoModifier, 83},
      {ExtendedKey::kUp, kShift, 72},
      {ExtendedKey::kLeft, kCtrl, 115},
      {ExtendedKey::kPageUp, kCtrl, 132},
      {ExtendedKey::kDelete, kCtrl, 147},
      {ExtendedKey::kHome, kAlt, 151},
      {ExtendedKey::kPageDown, kAlt | kCtrl, 161},
  };
  for (const Case& c : cases) {
    // The comparison is on the scan code alone; the key is cast because a scoped enumeration
    // doesn't print by itself.
    EXPECT_EQ(ScanCode(c.key, c.modifiers), c.scan)
        << "key " << static_cast<int>(c.key) << " modifiers " << c.modifiers;
  }
}

TEST(KeyCodesTest, TerminalBytesBecomeKeys) {
  struct Case {
    std::string bytes;
    // False says that the input has ended for now, so an unfinished sequence must be settled with
    // the bytes at hand.
    bool more_may_follow;
    // Bytes taken from the front. 0 asks the caller to wait and try again with more; a count above
    // 0 with an empty key means that the bytes were consumed but stand for no key.
    std::size_t used;
    KeyCodes key;
  };
  // In the xterm forms the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4. So
  // "1;5C" is Ctrl+Right, 116, "1;2P" is Shift+F1, 84, and "5;3~" is Alt+PageUp, 153. Bytes after
  // a complete key stay in the input: "\x1b[Ax" takes 3 and leaves the x. An Esc that begins no
  // sequence is taken by itself, so "\x1b\x1b[A" takes 1 and leaves a whole Up key. Likewise
  // "\xc3(" gives '?' for the broken character and leaves the bracket.
  const Case cases[] = {
      {"a", true, 1, Char('a')},
      {"\r", true, 1, Char(13)},
      {"\n", true, 1, Char(13)},
      {"\x7f", true, 1, Char(8)},
      {"\b", true, 1, Char(8)},
      {"\t", true, 1, Char(9)},
      {"\x03", true, 1, Char(3)},
      // Esc: alone once nothing more can come, else wait for the rest.
      {"\x1b", false, 1, Char(27)},
      {"\x1b", true, 0, None()},
      {"\x1b[", true, 0, None()},
      {"\x1b[", false, 1, Char(27)},
      {"\x1b[1;5", true, 0, None()},
      {"\x1bO", false, 1, Char(27)},
      {"\x1bx", true, 1, Char(27)},
      {"\x1b\x1b[A", true, 1, Char(27)},
      // xterm and VT220.
      {"\x1b[Ax", true, 3, Extended(72)},
      {"\x1b[B", true, 3, Extended(80)},
      {"\x1b[C", true, 3, Extended(77)},
      {"\x1b[D", true, 3, Extended(75)},
      {"\x1bOA", true, 3, Extended(72)},
      {"\x1b[H", true, 3, Extended(71)},
      {"\x1b[F", true, 3, Extended(79)},
      {"\x1b[1~", true, 4, Extended(71)},
      {"\x1b[4~", true, 4, Extended(79)},
      {"\x1b[2~", true, 4, Extended(82)},
      {"\x1b[3~", true, 4, Extended(83)},
      {"\x1b[5~", true, 4, Extended(73)},
      {"\x1b[6~", true, 4, Extended(81)},
      {"\x1bOP", true, 3, Extended(59)},
      {"\x1bOS", true, 3, Extended(62)},
      {"\x1b[15~", true, 5, Extended(63)},
      {"\x1b[21~", true, 5, Extended(68)},
      {"\x1b[23~", true, 5, Extended(133)},
      {"\x1b[24~", true, 5, Extended(134)},
      {"\x1b[1;5C", true, 6, Extended(116)},
      {"\x1b[1;2P", true, 6, Extended(84)},
      {"\x1b[5;3~", true, 6, Extended(153)},
      {"\x1b[24;5~", true, 7, Extended(138)},
      {"\x1bO5P", true, 4, Extended(94)},
      {"\x1b[Z", true, 3, Extended(15)},
      // rxvt and the Linux console.
      {"\x1b[11~", true, 5, Extended(59)},
      {"\x1b[2$", true, 4, Extended(82)},
      {"\x1b[11^", true, 5, Extended(94)},
      {"\x1b[[A", true, 4, Extended(59)},
      {"\x1b[[E", true, 4, Extended(63)},
      // Sequences of no key are taken whole.
      {"\x1b[E", true, 3, None()},
      {"\x1b[99~", true, 5, None()},
      {"\x1b[I", true, 3, None()},
      // Characters beyond ASCII: code page 437, or '?'.
      {"\xc3\xa4", true, 2, Char(132)},
      {"\xc3\x9f", true, 2, Char(225)},
      {"\xc2\xb0", true, 2, Char(248)},
      {"\xe2\x82\xac", true, 3, Char('?')},
      {"\xc3", true, 0, None()},
      {"\xc3", false, 1, Char('?')},
      {"\xff", true, 1, Char('?')},
      {"\xc3(", true, 1, Char('?')},
  };
  for (const Case& c : cases) {
    // A new key for each case, so an expected empty result can't be met or spoilt by the previous
    // one.
    KeyCodes key;
    std::size_t used = DecodeTerminalKey(c.bytes, c.more_may_follow, key);
    // PrintToString makes the control bytes readable, and the suffix tells apart cases with the
    // same bytes, such as a lone Esc with and without more to come.
    std::string name = testing::PrintToString(c.bytes) + (c.more_may_follow ? " (more)" : "");
    EXPECT_EQ(used, c.used) << name;
    EXPECT_EQ(Show(key), Show(c.key)) << name;
  }
}

TEST(KeyCodesTest, WindowKeysBecomeKeys) {
  struct Case {
    SDL_Keycode keycode;
    Uint16 modifiers;
    KeyCodes key;
  };
  // The left and right modifier keys count alike, and locks don't count as modifiers: Home with
  // Caps Lock is still 71, and keypad Enter is 13 with Num Lock on. Shift+Tab becomes an extended
  // key, 15, where plain Tab is the character 9. Ctrl with a letter gives its place in the
  // alphabet, from 1 for a to 26 for z.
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
    // An empty result is a real expectation here: a letter reported both as a key and as text
    // would arrive twice.
    EXPECT_EQ(Show(WindowKeyCodes(c.keycode, c.modifiers)), Show(c.key))
        << "keycode " << c.keycode << " modifiers " << c.modifiers;
  }
}

}  // namespace

}  // namespace rose
