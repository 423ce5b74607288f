// The keys of the window: SDL's key codes as the PC's.
#pragma once

#include <cstdint>

#include "console/key_codes.h"

namespace rose {

// The PC codes of a key pressed in the window, from SDL's key code and
// modifier state (SDL_Keycode, SDL_Keymod). Keys that type a character give
// none here: their character comes as text. Modifier keys alone give none.
KeyCodes WindowKeyCodes(std::int32_t sdl_keycode, std::uint16_t sdl_modifiers);

}  // namespace rose
