#include "tests/support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/wait_until.h"

namespace rose {

namespace {

// Windows come and go while a test looks for one: a request about a window
// that has just gone is no failure.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The text of a window property, or empty.
std::string TextProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &remaining, &data) != Success) {
    return {};
  }
  std::string text;
  if (data != nullptr && format == 8) text.assign(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace

std::string WindowTitle(Display* display, unsigned long window) {
  std::string title = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False));
  return title.empty() ? TextProperty(display, window, XA_WM_NAME) : title;
}

namespace {

Window FindTitled(Display* display, Window parent, std::string_view title) {
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (WindowTitle(display, children[i]) == title) {
      found = children[i];
    } else {
      found = FindTitled(display, children[i], title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Where a colour channel lies in a pixel: its mask's lowest bit and width.
struct Channel {
  int shift = 0;
  int bits = 0;
};

Channel ChannelOf(unsigned long mask) {
  Channel channel;
  while (mask != 0 && !(mask & 1)) {
    mask >>= 1;
    ++channel.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++channel.bits;
  }
  return channel;
}

std::uint8_t Component(unsigned long pixel, Channel channel) {
  unsigned long value = (pixel >> channel.shift) & ((1ul << channel.bits) - 1);
  return static_cast<std::uint8_t>(channel.bits >= 8 ? value >> (channel.bits - 8)
                                                     : value * 255 / ((1ul << channel.bits) - 1));
}

}  // namespace

X11Screen::X11Screen(const std::string& display_name) {
  XSetErrorHandler(IgnoreErrors);
  if (!display_name.empty()) display_ = XOpenDisplay(display_name.c_str());
}

X11Screen::~X11Screen() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long X11Screen::WaitForWindow(std::string_view title, std::chrono::milliseconds timeout) {
  if (display_ == nullptr) return 0;
  Window window = 0;
  WaitUntil(DeadlineIn(timeout), [&] {
    window = FindTitled(display_, DefaultRootWindow(display_), title);
    return window != 0;
  });
  return window;
}

bool X11Screen::IsShown(unsigned long window) {
  XWindowAttributes attributes;
  if (display_ == nullptr || !XGetWindowAttributes(display_, window, &attributes)) return false;
  return attributes.map_state == IsViewable;
}

RgbImage X11Screen::Capture(unsigned long window) {
  XWindowAttributes attributes;
  if (display_ == nullptr || !XGetWindowAttributes(display_, window, &attributes)) return {};
  XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (pixels == nullptr) return {};
  Channel red = ChannelOf(pixels->red_mask);
  Channel green = ChannelOf(pixels->green_mask);
  Channel blue = ChannelOf(pixels->blue_mask);
  RgbImage image{attributes.width, attributes.height, {}};
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      unsigned long pixel = XGetPixel(pixels, x, y);
      image.rgb.push_back(Component(pixel, red));
      image.rgb.push_back(Component(pixel, green));
      image.rgb.push_back(Component(pixel, blue));
    }
  }
  XDestroyImage(pixels);
  return image;
}

void X11Screen::Close(unsigned long window) {
  if (display_ == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void X11Screen::Resize(unsigned long window, int width, int height) {
  if (display_ == nullptr) return;
  // At the screen's top left corner, so that all of the window is on the
  // screen and can be read.
  XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(display_);
}

}  // namespace rose
