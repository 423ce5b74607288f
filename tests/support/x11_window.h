// A connection to an X display, and what a test or a tool does there as a
// user would: find a window by its title, look at its pixels, enlarge it,
// close it as a window manager does.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/rgb_image.h"

struct _XDisplay;

namespace rose {

// A window's title: its _NET_WM_NAME, else its WM_NAME; empty if it has none.
std::string WindowTitle(_XDisplay* display, unsigned long window);

class X11Screen {
 public:
  // Connects to the display with that name (":N").
  explicit X11Screen(const std::string& display_name);
  ~X11Screen();
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool Connected() const { return display_ != nullptr; }
  // A window whose title is title, waiting for it up to timeout; 0 when
  // none appears.
  unsigned long WaitForWindow(std::string_view title, std::chrono::milliseconds timeout);
  // Whether the window exists and is shown.
  bool IsShown(unsigned long window);
  // The window's pixels as they are on the screen now; empty if unreadable.
  RgbImage Capture(unsigned long window);
  // Sends the window manager's WM_DELETE_WINDOW message: the user closed it.
  void Close(unsigned long window);
  // Moves the window to the screen's top left corner with the new size.
  void Resize(unsigned long window, int width, int height);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace rose
