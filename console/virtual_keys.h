// The keys of Windows as the PC's (console/windows/virtual_keys.cpp), for
// the console and the Windows window alike: the console's key events and the
// window's messages both name a key by its virtual-key code and bring the
// character it types apart from it.
#pragma once

#include "console/key_codes.h"

namespace rose {

// The PC codes of an extended key (the function keys, the grey keys and the
// keypad's while Num Lock is off), from its virtual-key code (VK_F1, VK_UP,
// ...) and the modifiers held. Any other key gives none: its character
// comes apart (WM_CHAR, the key event's character), and a modifier key alone
// gives none at all.
KeyCodes VirtualKeyCodes(unsigned virtual_key, unsigned modifiers);

// The PC codes of a character typed, one UTF-16 unit as Windows gives it:
// the character's code (Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl with a
// letter its control code), Shift+Tab as 0 and 15. A character outside the
// Basic Multilingual Plane, which comes as two units, gives one '?' for both.
KeyCodes TypedCharacterCodes(char16_t unit, unsigned modifiers);

}  // namespace rose
