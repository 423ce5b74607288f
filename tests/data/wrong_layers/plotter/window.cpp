// X11 outside the SDL window driver.
#include <X11/Xlib.h>
