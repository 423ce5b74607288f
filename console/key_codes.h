// PC key codes: what ReadKey gives for a key pressed in the window or typed
// on the terminal. A character is its code in the PC's code page 437, Enter
// 13, Esc 27, Backspace 8, Tab 9; an extended key (arrows, F1-F12, Home, End,
// PgUp, PgDn, Ins, Del, Shift+Tab) is two codes, 0 and its PC scan code.
// Modifier keys alone give nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "numbers/integers.h"

namespace rose {

// The keys that a PC keyboard reports as 0 followed by a scan code.
// clang-format off
enum class ExtendedKey : Byte {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
};
// clang-format on

// Modifier keys held with a key, as bits.
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// The codes of one key: none, one, or two (0 and a scan code).
struct KeyCodes {
  Byte code[2] = {0, 0};
  int count = 0;
  friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

// One entry of a table that names the extended key of a code: a terminal's
// sequence number or letter, a window key code.
template <typename Code>
struct KeyOf {
  Code code;
  ExtendedKey key;
};

// The key that table gives code, if it has one.
template <typename Code, std::size_t N>
constexpr bool FindKey(const KeyOf<Code> (&table)[N], Code code, ExtendedKey& key) {
  for (const KeyOf<Code>& entry : table) {
    if (entry.code == code) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

KeyCodes CharacterKey(Byte code);
KeyCodes ExtendedKeyCodes(ExtendedKey key, unsigned modifiers);

// The PC scan code of an extended key: Alt, else Ctrl, else Shift decides, as
// on a PC (Shift changes only the function keys).
Byte ScanCode(ExtendedKey key, unsigned modifiers);

// The PC code of a character, given as a Unicode code point: ASCII as itself,
// the characters of code page 437 as there, any other character '?'.
Byte CharacterCode(char32_t c);

// Decodes one UTF-8 character at the start of bytes. used is the number of
// bytes it took: 0 when bytes is the unfinished start of a character; a
// malformed byte is taken alone and gives U+FFFD.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& used);

// Decodes the first key in the bytes a terminal (or a pipe) sends: control
// and escape sequences of xterm, VT220, rxvt and the Linux console for the
// extended keys, LF and CR as Enter, DEL as Backspace, UTF-8 characters.
// Returns the number of bytes taken; 0 when the bytes may be the unfinished
// start of a sequence and more_may_follow is true. A sequence of no key
// (such as the keypad's centre) is taken and gives no codes.
std::size_t DecodeTerminalKey(std::string_view bytes, bool more_may_follow, KeyCodes& key);

}  // namespace rose
