#include "console/key_codes.h"

#include <array>
#include <charconv>

namespace rose {

namespace {

struct NavigationCodes {
  Byte plain, ctrl, alt;
};

// The grey navigation keys' scan codes; Shift does not change them.
constexpr NavigationCodes kNavigation[] = {
    {72, 141, 152},  // Up
    {80, 145, 160},  // Down
    {75, 115, 155},  // Left
    {77, 116, 157},  // Right
    {71, 119, 151},  // Home
    {79, 117, 159},  // End
    {73, 132, 153},  // PgUp
    {81, 118, 161},  // PgDn
    {82, 146, 162},  // Ins
    {83, 147, 163},  // Del
};

// Code page 437 from 128 to 255, as Unicode code points.
constexpr std::array<char16_t, 128> kCodePage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t kReplacement = 0xFFFD;
constexpr Byte kEsc = 27;
constexpr std::size_t kLongestSequence = 32;

// A terminal's modifier parameter (xterm: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
unsigned TerminalModifiers(int parameter) {
  if (parameter < 2) return kNoModifier;
  unsigned bits = static_cast<unsigned>(parameter - 1);
  unsigned modifiers = kNoModifier;
  if (bits & 1) modifiers |= kShift;
  if (bits & 2) modifiers |= kAlt;
  if (bits & 4) modifiers |= kCtrl;
  if (bits & 8) modifiers |= kAlt;
  return modifiers;
}

// "ESC [ n ~" of VT220, xterm and rxvt.
constexpr KeyOf<int> kTildeKeys[] = {
    {1, ExtendedKey::kHome}, {2, ExtendedKey::kInsert}, {3, ExtendedKey::kDelete},
    {4, ExtendedKey::kEnd},  {5, ExtendedKey::kPageUp}, {6, ExtendedKey::kPageDown},
    {7, ExtendedKey::kHome}, {8, ExtendedKey::kEnd},    {11, ExtendedKey::kF1},
    {12, ExtendedKey::kF2},  {13, ExtendedKey::kF3},    {14, ExtendedKey::kF4},
    {15, ExtendedKey::kF5},  {17, ExtendedKey::kF6},    {18, ExtendedKey::kF7},
    {19, ExtendedKey::kF8},  {20, ExtendedKey::kF9},    {21, ExtendedKey::kF10},
    {23, ExtendedKey::kF11}, {24, ExtendedKey::kF12},
};

// The final letters of "ESC [ x" and "ESC O x".
constexpr KeyOf<char> kLetterKeys[] = {
    {'A', ExtendedKey::kUp},   {'B', ExtendedKey::kDown}, {'C', ExtendedKey::kRight},
    {'D', ExtendedKey::kLeft}, {'H', ExtendedKey::kHome}, {'F', ExtendedKey::kEnd},
    {'P', ExtendedKey::kF1},   {'Q', ExtendedKey::kF2},   {'R', ExtendedKey::kF3},
    {'S', ExtendedKey::kF4},
};

bool TildeKey(int number, ExtendedKey& key) { return FindKey(kTildeKeys, number, key); }
bool LetterKey(char final, ExtendedKey& key) { return FindKey(kLetterKeys, final, key); }

// The parameters of a control sequence: "n;m", either may be missing.
void SequenceParameters(std::string_view text, int& number, int& modifiers) {
  number = 1;
  modifiers = 1;
  std::size_t semicolon = text.find(';');
  std::string_view first = text.substr(0, semicolon);
  if (!first.empty()) std::from_chars(first.data(), first.data() + first.size(), number);
  if (semicolon != std::string_view::npos) {
    std::string_view second = text.substr(semicolon + 1);
    std::from_chars(second.data(), second.data() + second.size(), modifiers);
  }
}

// "ESC [ ...": bytes[0] is ESC, bytes[1] '['.
std::size_t DecodeControlSequence(std::string_view bytes, bool more_may_follow, KeyCodes& key) {
  // The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() == 3) {
      if (more_may_follow) return 0;
      key = CharacterKey(kEsc);
      return 1;
    }
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      key = ExtendedKeyCodes(static_cast<ExtendedKey>(bytes[3] - 'A'), kNoModifier);
    }
    return 4;
  }
  std::size_t end = 2;
  while (end < bytes.size() && end < kLongestSequence) {
    auto c = static_cast<unsigned char>(bytes[end]);
    // The final byte; rxvt ends Shift-sequences with '$', elsewhere an
    // intermediate byte that no key's sequence has.
    if ((c >= 0x40 && c <= 0x7E) || c == '$') break;
    if (c < 0x20 || c > 0x3F) {  // no sequence: a lone Esc
      key = CharacterKey(kEsc);
      return 1;
    }
    ++end;
  }
  if (end == bytes.size() && more_may_follow && end < kLongestSequence) return 0;
  if (end >= bytes.size() || end >= kLongestSequence) {
    key = CharacterKey(kEsc);
    return 1;
  }
  int number = 1;
  int modifier_parameter = 1;
  SequenceParameters(bytes.substr(2, end - 2), number, modifier_parameter);
  unsigned modifiers = TerminalModifiers(modifier_parameter);
  char final = bytes[end];
  ExtendedKey extended;
  switch (final) {
    case '~':
      if (TildeKey(number, extended)) key = ExtendedKeyCodes(extended, modifiers);
      break;
    case '$':  // rxvt: Shift
      if (TildeKey(number, extended)) key = ExtendedKeyCodes(extended, kShift);
      break;
    case '^':  // rxvt: Ctrl
      if (TildeKey(number, extended)) key = ExtendedKeyCodes(extended, kCtrl);
      break;
    case '@':  // rxvt: Ctrl and Shift
      if (TildeKey(number, extended)) key = ExtendedKeyCodes(extended, kCtrl | kShift);
      break;
    case 'Z':  // back tab: Shift+Tab
      key = {{0, 15}, 2};
      break;
    default:
      if (LetterKey(final, extended)) key = ExtendedKeyCodes(extended, modifiers);
      break;  // any other sequence (the keypad's centre, focus reports) is no key
  }
  return end + 1;
}

// "ESC O x": bytes[0] is ESC, bytes[1] 'O'. Old xterms put a modifier digit
// before the letter: "ESC O 5 P".
std::size_t DecodeSingleShift(std::string_view bytes, bool more_may_follow, KeyCodes& key) {
  std::size_t end = 2;
  while (end < bytes.size() && end < 4 && bytes[end] >= '0' && bytes[end] <= '9') ++end;
  if (end == bytes.size()) {
    if (more_may_follow) return 0;
    key = CharacterKey(kEsc);
    return 1;
  }
  int modifier_parameter = 1;
  if (end > 2) std::from_chars(bytes.data() + 2, bytes.data() + end, modifier_parameter);
  ExtendedKey extended;
  if (LetterKey(bytes[end], extended)) {
    key = ExtendedKeyCodes(extended, TerminalModifiers(modifier_parameter));
  } else if (bytes[end] == 'M') {
    key = CharacterKey(13);  // the keypad's Enter
  }
  return end + 1;
}

}  // namespace

KeyCodes CharacterKey(Byte code) { return {{code, 0}, 1}; }

KeyCodes ExtendedKeyCodes(ExtendedKey key, unsigned modifiers) {
  return {{0, ScanCode(key, modifiers)}, 2};
}

Byte ScanCode(ExtendedKey key, unsigned modifiers) {
  int index = static_cast<int>(key);
  if (key <= ExtendedKey::kF10) {
    int base = (modifiers & kAlt) ? 104 : (modifiers & kCtrl) ? 94 : (modifiers & kShift) ? 84 : 59;
    return static_cast<Byte>(base + index);
  }
  if (key <= ExtendedKey::kF12) {
    int base = (modifiers & kAlt)     ? 139
               : (modifiers & kCtrl)  ? 137
               : (modifiers & kShift) ? 135
                                      : 133;
    return static_cast<Byte>(base + index - static_cast<int>(ExtendedKey::kF11));
  }
  const NavigationCodes& codes = kNavigation[index - static_cast<int>(ExtendedKey::kUp)];
  return (modifiers & kAlt) ? codes.alt : (modifiers & kCtrl) ? codes.ctrl : codes.plain;
}

Byte CharacterCode(char32_t c) {
  if (c < 0x80) return static_cast<Byte>(c);
  for (std::size_t i = 0; i < kCodePage437.size(); ++i) {
    if (kCodePage437[i] == c) return static_cast<Byte>(0x80 + i);
  }
  return '?';
}

char32_t DecodeUtf8(std::string_view bytes, std::size_t& used) {
  used = 0;
  if (bytes.empty()) return kReplacement;
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t c;
  char32_t smallest;
  if (lead < 0x80) {
    used = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, smallest = 0x10000;
  } else {
    used = 1;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return kReplacement;  // unfinished: used stays 0
    auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) {
      used = 1;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  used = length;
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    used = 1;
    return kReplacement;
  }
  return c;
}

std::size_t DecodeTerminalKey(std::string_view bytes, bool more_may_follow, KeyCodes& key) {
  key = {};
  if (bytes.empty()) return 0;
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) {
    if (bytes.size() == 1) {
      if (more_may_follow) return 0;
      key = CharacterKey(kEsc);
      return 1;
    }
    if (bytes[1] == '[') return DecodeControlSequence(bytes, more_may_follow, key);
    if (bytes[1] == 'O') return DecodeSingleShift(bytes, more_may_follow, key);
    key = CharacterKey(kEsc);  // Esc, then the next byte as a key of its own
    return 1;
  }
  if (first == '\n' || first == '\r') {
    key = CharacterKey(13);
    return 1;
  }
  if (first == 0x7F) {
    key = CharacterKey(8);  // a terminal's Backspace
    return 1;
  }
  std::size_t used = 0;
  char32_t c = DecodeUtf8(bytes, used);
  if (used == 0) {
    if (more_may_follow) return 0;
    used = 1;
    c = kReplacement;
  }
  key = CharacterKey(CharacterCode(c));
  return used;
}

}  // namespace rose
