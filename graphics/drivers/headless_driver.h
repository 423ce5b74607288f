// A driver that draws into its framebuffer and shows nothing on its own: it
// always opens, takes no keys, and what becomes of the picture is for the
// one who runs it (saved as a PNG, painted into a web page's canvas). The
// picture stays as drawn after Close, until the next Open clears it.
#pragma once

#include "graphics/drivers/framebuffer_driver.h"

namespace rose {

class HeadlessDriver : public FramebufferDriver {
 public:
  bool Detect() override { return true; }
  bool Open() override {
    Reset();
    return true;
  }
  void Close() override {}
  bool HasKeyboard() const override { return false; }
};

}  // namespace rose
