// window_snapshot TITLE FILE.png [SECONDS]: waits (10 s unless told) on the
// display named by DISPLAY for a window with that title and saves what it
// shows as a PNG. Exit code 0 when the file was written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/rgb_image.h"
#include "tests/support/x11_window.h"

using namespace rose;

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: window_snapshot TITLE FILE.png [SECONDS]\n");
    return 2;
  }
  double seconds = argc == 4 ? std::atof(argv[3]) : 10.0;
  X11Screen screen(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
  if (!screen.Connected()) {
    std::fprintf(stderr, "window_snapshot: cannot open the display\n");
    return 1;
  }
  unsigned long window =
      screen.WaitForWindow(argv[1], std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  if (window == 0) {
    std::fprintf(stderr, "window_snapshot: no window \"%s\"\n", argv[1]);
    return 1;
  }
  RgbImage image = screen.Capture(window);
  if (image.Empty() || !WritePng(argv[2], image)) {
    std::fprintf(stderr, "window_snapshot: %s not written\n", argv[2]);
    return 1;
  }
  return 0;
}
