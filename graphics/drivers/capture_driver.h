// The headless driver: draws into its framebuffer exactly as the window
// does, shows nothing, takes no keys, and writes the picture as a PNG on
// request.
#pragma once

#include "graphics/drivers/headless_driver.h"

namespace rose {

class CaptureDriver : public HeadlessDriver {
 public:
  Int16 DriverNumber() const override { return kCaptureDriver; }
  // The picture scale times enlarged into fd; 0 or the errno of the failure.
  int WritePicture(int fd, int scale) const { return WritePng(Picture(), fd, scale); }
};

}  // namespace rose
