// The window driver: the screen is an SDL2 window showing the framebuffer,
// on Windows a window of the desktop's own (graphics/windows/). This is the
// only header outside graphics/posix/ that names the window library's driver;
// SDL's own headers are included in graphics/posix/ alone.
//
// The window is 640 x 480 and may be enlarged: the picture is then shown at
// the largest whole multiple of its size that fits, centred on black. While
// the program draws, the window is brought up to date at most every 16 ms,
// so that no drawing call waits for the screen; before every key wait it
// shows the whole picture and its title becomes "roseplot - press a key".
// Closing the window counts as the key of the final wait; closed while the
// picture is still being drawn, it interrupts the run (see RequestClose).
#pragma once

#include "graphics/graph.h"

namespace rose {

// The program's one window driver.
GraphicsDriver& WindowDriver();

// The window's title while it draws and while it waits for a key.
inline constexpr char kDrawingTitle[] = "roseplot";
inline constexpr char kWaitingTitle[] = "roseplot - press a key";

}  // namespace rose
