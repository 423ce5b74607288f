#include "platform/sdl_driver.h"

#include "platform/framebuffer_driver.h"

namespace {

// Not yet connected to a window: no display is ever found.
class SdlDriver : public FramebufferDriver {
 public:
  bool Detect() override { return false; }
  bool Open() override { return false; }
  void Close() override {}
  Int16 DriverNumber() const override { return kWindowDriver; }
};

}  // namespace

GraphicsDriver& WindowDriver() {
  static SdlDriver driver;
  return driver;
}
