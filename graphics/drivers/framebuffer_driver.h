// A driver that draws into a Framebuffer: the common part of the window and
// the capture driver. It keeps the library's current position and colour.
#pragma once

#include "graphics/framebuffer.h"
#include "graphics/graph.h"

namespace rose {

class FramebufferDriver : public GraphicsDriver {
 public:
  Int16 MaxX() const override { return Framebuffer::kWidth - 1; }
  Int16 MaxY() const override { return Framebuffer::kHeight - 1; }
  void Clear() override;
  void SetColor(Word color) override { color_ = static_cast<Byte>(color & 15); }
  void MoveTo(Int16 x, Int16 y) override;
  void LineTo(Int16 x, Int16 y) override;
  void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  void OutTextXY(Int16 x, Int16 y, std::string_view text) override;

  const Framebuffer& Picture() const { return picture_; }

 protected:
  // Called after every change of the picture.
  virtual void Drawn() {}
  // The library's defaults, as graphics start: cleared, white (colour 15), at (0, 0).
  void Reset();

 private:
  Framebuffer picture_;
  Byte color_ = kWhite;
  Int16 x_ = 0;
  Int16 y_ = 0;
};

}  // namespace rose
