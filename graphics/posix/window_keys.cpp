/*
 * Turns one SDL key press into PC key codes. The modifier bits are translated first, then the two
 * key tables are searched, and what they do not hold goes through a switch and the test for Ctrl
 * with a letter. A key that passes all of these yields an empty result.
 */
#include "graphics/posix/window_keys.h"

#include <SDL_keycode.h>

namespace rose {

namespace {

// Each KMOD mask used here covers the left and the right key, so either one sets the single bit.
// Num Lock is not carried over; WindowKeyCodes tests it separately.
unsigned Modifiers(std::uint16_t sdl_modifiers) {
  unsigned modifiers = kNoModifier;
  if (sdl_modifiers & KMOD_SHIFT) modifiers |= kShift;
  if (sdl_modifiers & KMOD_CTRL) modifiers |= kCtrl;
  if (sdl_modifiers & KMOD_ALT) modifiers |= kAlt;
  return modifiers;
}

using WindowKey = KeyOf<SDL_Keycode>;

// The grey keys and the function keys.
constexpr WindowKey kExtendedKeys[] = {
    {SDLK_F1, ExtendedKey::kF1},         {SDLK_F2, ExtendedKey::kF2},
    {SDLK_F3, ExtendedKey::kF3},         {SDLK_F4, ExtendedKey::kF4},
    {SDLK_F5, ExtendedKey::kF5},         {SDLK_F6, ExtendedKey::kF6},
    {SDLK_F7, ExtendedKey::kF7},         {SDLK_F8, ExtendedKey::kF8},
    {SDLK_F9, ExtendedKey::kF9},         {SDLK_F10, ExtendedKey::kF10},
    {SDLK_F11, ExtendedKey::kF11},       {SDLK_F12, ExtendedKey::kF12},
    {SDLK_UP, ExtendedKey::kUp},         {SDLK_DOWN, ExtendedKey::kDown},
    {SDLK_LEFT, ExtendedKey::kLeft},     {SDLK_RIGHT, ExtendedKey::kRight},
    {SDLK_HOME, ExtendedKey::kHome},     {SDLK_END, ExtendedKey::kEnd},
    {SDLK_PAGEUP, ExtendedKey::kPageUp}, {SDLK_PAGEDOWN, ExtendedKey::kPageDown},
    {SDLK_INSERT, ExtendedKey::kInsert}, {SDLK_DELETE, ExtendedKey::kDelete},
};

// The keypad while Num Lock is off; with it on, the keypad types digits,
// which come as text.
constexpr WindowKey kKeypadKeys[] = {
    {SDLK_KP_8, ExtendedKey::kUp},     {SDLK_KP_2, ExtendedKey::kDown},
    {SDLK_KP_4, ExtendedKey::kLeft},   {SDLK_KP_6, ExtendedKey::kRight},
    {SDLK_KP_7, ExtendedKey::kHome},   {SDLK_KP_1, ExtendedKey::kEnd},
    {SDLK_KP_9, ExtendedKey::kPageUp}, {SDLK_KP_3, ExtendedKey::kPageDown},
    {SDLK_KP_0, ExtendedKey::kInsert}, {SDLK_KP_PERIOD, ExtendedKey::kDelete},
};

// Keypad 8 gives Up with Num Lock off; with it on, the search fails and the digit arrives as text
// instead.
bool ExtendedKeyOf(SDL_Keycode keycode, bool num_lock, ExtendedKey& key) {
  return FindKey(kExtendedKeys, keycode, key) || (!num_lock && FindKey(kKeypadKeys, keycode, key));
}

}  // namespace

KeyCodes WindowKeyCodes(std::int32_t sdl_keycode, std::uint16_t sdl_modifiers) {
  unsigned modifiers = Modifiers(sdl_modifiers);
  ExtendedKey extended;
  if (ExtendedKeyOf(sdl_keycode, (sdl_modifiers & KMOD_NUM) != 0, extended)) {
    return ExtendedKeyCodes(extended, modifiers);
  }
  switch (sdl_keycode) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return CharacterKey(13);
    case SDLK_ESCAPE:
      return CharacterKey(27);
    case SDLK_BACKSPACE:
      return CharacterKey(8);
    case SDLK_TAB:
      // Shift+Tab has no character of its own: it is the two-code sequence of a zero and then 15.
      return (modifiers & kShift) ? KeyCodes{{0, 15}, 2} : CharacterKey(9);
    default:
      break;
  }
  // Ctrl with a letter types a control character, which comes as no text.
  if ((modifiers & kCtrl) && !(modifiers & kAlt) && sdl_keycode >= SDLK_a &&
      sdl_keycode <= SDLK_z) {
    // Letters map to 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3. With Alt held as well, no code is
    // given.
    return CharacterKey(static_cast<Byte>(sdl_keycode - SDLK_a + 1));
  }
  return {};
}

}  // namespace rose
