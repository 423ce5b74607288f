#include "graphics/drivers/framebuffer_driver.h"

namespace rose {

void FramebufferDriver::Reset() {
  picture_.Clear();
  color_ = kWhite;
  x_ = 0;
  y_ = 0;
}

void FramebufferDriver::Clear() {
  picture_.Clear();
  x_ = 0;
  y_ = 0;
  Drawn();
}

void FramebufferDriver::MoveTo(Int16 x, Int16 y) {
  x_ = x;
  y_ = y;
}

void FramebufferDriver::LineTo(Int16 x, Int16 y) {
  picture_.DrawLine(x_, y_, x, y, color_);
  x_ = x;
  y_ = y;
  Drawn();
}

void FramebufferDriver::Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  picture_.DrawLine(x1, y1, x2, y2, color_);
  Drawn();
}

void FramebufferDriver::OutTextXY(Int16 x, Int16 y, std::string_view text) {
  picture_.DrawText(x, y, text, color_);
  Drawn();
}

}  // namespace rose
