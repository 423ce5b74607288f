// X11 in quotes, outside the SDL window driver.
#include "X11/Xlib.h"
