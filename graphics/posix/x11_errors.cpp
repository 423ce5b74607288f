/*
 * Hooks Xlib's two process-wide error handlers and compares failing requests with one watched
 * window id, where 0 means that none is watched.
 */
#include "graphics/posix/x11_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include "system/run_error.h"

namespace rose {

namespace {

Window x11_window = 0;
XErrorHandler x11_previous_errors = nullptr;

int OnX11Error(Display* display, XErrorEvent* error) {
  if (x11_window != 0 && error->resourceid == x11_window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    DisplayLost();
  }
  // Errors that do not concern the watched window go on to the handler that was there before.
  return x11_previous_errors != nullptr ? x11_previous_errors(display, error) : 0;
}

// Has no return statement because DisplayLost does not come back.
int OnX11ConnectionLost(Display*) { DisplayLost(); }

}  // namespace

void WatchX11Connection(Window window) {
  x11_window = window;
  // Installing twice would store OnX11Error as its own predecessor, and it would then call itself
  // without end. A later window therefore just replaces the id above.
  static bool installed = false;
  if (installed) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  // The flag stays false here, so a later call tries again.
  if (xlib == nullptr) return;
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  auto set_io = reinterpret_cast<SetIoHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
  auto set_errors = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"));
  if (set_io != nullptr) set_io(OnX11ConnectionLost);
  if (set_errors != nullptr) x11_previous_errors = set_errors(OnX11Error);
  installed = true;
  ::dlclose(xlib);  // SDL keeps it loaded
}

void ForgetX11Window() { x11_window = 0; }

bool IsWatchedX11Window(Window window) { return x11_window != 0 && window == x11_window; }

}  // namespace rose
