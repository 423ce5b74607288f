// The window driver of a build without one (ROSEPLOT_WINDOW=OFF): there is
// never a display to open, so that a run without --png ends with the
// graphics error, as a run on a machine without a desktop does.
#include "graphics/drivers/window_driver.h"

namespace rose {

namespace {

class NoWindowDriver final : public GraphicsDriver {
 public:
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
  Int16 DriverNumber() const override { return kWindowDriver; }
};

}  // namespace

GraphicsDriver& WindowDriver() {
  static NoWindowDriver driver;
  return driver;
}

}  // namespace rose
