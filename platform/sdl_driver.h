// The window driver: the screen is an SDL2 window showing the framebuffer.
// This is the only header that names the window library's driver; SDL's own
// headers are included by sdl_driver.cpp alone.
#pragma once

#include "platform/graph.h"

// The program's one window driver.
GraphicsDriver& WindowDriver();
