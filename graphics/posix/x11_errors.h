// The X connection's failures, as the display lost. Xlib reports a
// connection that has broken (the server ended, the client was killed) to
// its I/O error handler, which must not return; a request on a window
// destroyed from outside comes back as an error naming that window. Either
// ends the run with DisplayLost. Xlib is reached through the library that
// SDL has loaded, never loaded anew.
#pragma once

#include <X11/X.h>

namespace rose {

// Watches the connection of the window, from now on: the error hooks are
// set the first time (on a connection without Xlib loaded, never), the
// window becomes the one whose errors are the display lost.
void WatchX11Connection(Window window);
// The window is gone, and rightly so: the program destroyed it.
void ForgetX11Window();
// Whether window is the watched one: its destruction is the display lost.
bool IsWatchedX11Window(Window window);

}  // namespace rose
