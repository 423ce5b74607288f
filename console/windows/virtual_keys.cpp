#include "console/virtual_keys.h"

#include <windows.h>

namespace rose {

namespace {

// The function keys and the grey keys. With Num Lock off, the keypad's keys
// come with these codes as well; with it on, they type digits.
constexpr KeyOf<unsigned> kExtendedKeys[] = {
    {VK_F1, ExtendedKey::kF1},         {VK_F2, ExtendedKey::kF2},
    {VK_F3, ExtendedKey::kF3},         {VK_F4, ExtendedKey::kF4},
    {VK_F5, ExtendedKey::kF5},         {VK_F6, ExtendedKey::kF6},
    {VK_F7, ExtendedKey::kF7},         {VK_F8, ExtendedKey::kF8},
    {VK_F9, ExtendedKey::kF9},         {VK_F10, ExtendedKey::kF10},
    {VK_F11, ExtendedKey::kF11},       {VK_F12, ExtendedKey::kF12},
    {VK_UP, ExtendedKey::kUp},         {VK_DOWN, ExtendedKey::kDown},
    {VK_LEFT, ExtendedKey::kLeft},     {VK_RIGHT, ExtendedKey::kRight},
    {VK_HOME, ExtendedKey::kHome},     {VK_END, ExtendedKey::kEnd},
    {VK_PRIOR, ExtendedKey::kPageUp},  {VK_NEXT, ExtendedKey::kPageDown},
    {VK_INSERT, ExtendedKey::kInsert}, {VK_DELETE, ExtendedKey::kDelete},
};

}  // namespace

KeyCodes VirtualKeyCodes(unsigned virtual_key, unsigned modifiers) {
  ExtendedKey key;
  if (FindKey(kExtendedKeys, virtual_key, key)) return ExtendedKeyCodes(key, modifiers);
  return {};
}

KeyCodes TypedCharacterCodes(char16_t unit, unsigned modifiers) {
  if (unit == u'\t' && (modifiers & kShift)) return KeyCodes{{0, 15}, 2};
  if (unit >= 0xD800 && unit <= 0xDBFF) return {};  // the first half: the second gives the key
  if (unit >= 0xDC00 && unit <= 0xDFFF) return CharacterKey('?');
  return CharacterKey(CharacterCode(unit));
}

}  // namespace rose
