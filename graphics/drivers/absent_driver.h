// A device that is not there: it is never detected and never opens, so
// graphics stay unstarted and the first drawing call is the graphics error.
// The library's answer while no driver is selected, and the window driver
// of a build without one.
#pragma once

#include "graphics/graph.h"

namespace rose {

class AbsentDriver final : public GraphicsDriver {
 public:
  // number: what DetectGraph would report for the device if it were there.
  explicit constexpr AbsentDriver(Int16 number) : number_(number) {}

  bool Detect() override { return false; }
  bool Open() override { return false; }
  Int16 MaxX() const override { return 639; }
  Int16 MaxY() const override { return 479; }
  void Clear() override {}
  void SetColor(Word) override {}
  void MoveTo(Int16, Int16) override {}
  void LineTo(Int16, Int16) override {}
  void Line(Int16, Int16, Int16, Int16) override {}
  void OutTextXY(Int16, Int16, std::string_view) override {}
  void Close() override {}
  Int16 DriverNumber() const override { return number_; }

 private:
  Int16 number_;
};

}  // namespace rose
