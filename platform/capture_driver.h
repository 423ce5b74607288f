// The headless driver: draws into its framebuffer exactly as the window
// does, shows nothing, and saves the picture as a PNG on request.
#pragma once

#include "platform/framebuffer_driver.h"

namespace rose {

class CaptureDriver : public FramebufferDriver {
 public:
  bool Detect() override { return true; }
  bool Open() override {
    Reset();
    return true;
  }
  void Close() override {}
  Int16 DriverNumber() const override { return kCaptureDriver; }
  bool SavePng(const char* path) const { return WritePng(Picture(), path); }
};

}  // namespace rose
