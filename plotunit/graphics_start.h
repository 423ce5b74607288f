// Graphics start and finish: the screen side of a picture.
#pragma once

#include <string_view>

#include "numbers/extended.h"

namespace rose {

// OpenGraphics with driver 0 (detect), mode 0 and the driver directory.
void StartGraphics(std::string_view driver_directory);
// Starts graphics and reads MaxX, MaxY and AspectRatio, then clears the
// screen. When graphics cannot start, the clearing ends the program with the
// graphics error.
void OpenGraphics(Int16 driver, Int16 mode, std::string_view driver_directory);
// Plotter end sequence (plotter output on), the end marker, the key wait,
// graphics closed.
void FinishPicture();
// Discards the keys already typed, then waits for one key and takes it.
// Closing the window counts as that key. Without a keyboard (the picture
// saved as a PNG) there is nothing to wait for.
void WaitForKey();

}  // namespace rose
