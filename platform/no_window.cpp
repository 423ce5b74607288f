// The window driver of a build without a window (the page's): it finds no
// display, so graphics never start on it; a run that asks for the window
// ends as it does where there is no display.
#include "platform/sdl_driver.h"

namespace rose {

namespace {

class NoWindow : public GraphicsDriver {
 public:
  bool Detect() override { return false; }
  bool Open() override { return false; }
  Int16 MaxX() const override { return 0; }
  Int16 MaxY() const override { return 0; }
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
  static NoWindow no_window;
  return no_window;
}

}  // namespace rose
