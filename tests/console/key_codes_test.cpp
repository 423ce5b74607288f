#include "console/key_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/key_codes_text.h"

namespace rose {

namespace {

TEST(KeyCodesTest, ExtendedKeysGiveThePcScanCodes) {
  struct Case {
    ExtendedKey key;
    unsigned modifiers;
    Byte scan;
  };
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
    EXPECT_EQ(ScanCode(c.key, c.modifiers), c.scan)
        << "key " << static_cast<int>(c.key) << " modifiers " << c.modifiers;
  }
}

TEST(KeyCodesTest, TerminalBytesBecomeKeys) {
  struct Case {
    std::string bytes;
    bool more_may_follow;
    std::size_t used;
    KeyCodes key;
  };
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
    KeyCodes key;
    std::size_t used = DecodeTerminalKey(c.bytes, c.more_may_follow, key);
    std::string name = testing::PrintToString(c.bytes) + (c.more_may_follow ? " (more)" : "");
    EXPECT_EQ(used, c.used) << name;
    EXPECT_EQ(Show(key), Show(c.key)) << name;
  }
}

}  // namespace

}  // namespace rose
