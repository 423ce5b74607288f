#include "plotter/hpgl.h"

#include <charconv>

#include "plotter/plot_channel.h"
#include "plotunit/drawing_state.h"

namespace rose {

namespace {

// A unit composed in place: command letters and numbers in HP-GL/2's
// number format (shortest decimal, "-" for negative values).
class Unit {
 public:
  Unit& operator<<(std::string_view text) {
    for (char c : text) {
      if (size_ < sizeof bytes_) bytes_[size_++] = c;
    }
    return *this;
  }
  Unit& operator<<(Int16 number) {
    auto result = std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, number);
    size_ = static_cast<std::size_t>(result.ptr - bytes_);
    return *this;
  }
  std::string_view View() const { return {bytes_, size_}; }

 private:
  char bytes_[32];  // The longest unit composed here, PD;PA-32768,-32768;, takes 19.
  std::size_t size_ = 0;
};

}  // namespace

void PlotterCommand(std::string_view text) { WritePlotUnit(text); }

void PlotterMoveTo(DevicePoint p) {
  Unit unit;
  unit << "PU;PA" << p.x << "," << p.y << ";";
  PlotterCommand(unit.View());
}

void PlotterLineTo(DevicePoint p, Int16 pen) {
  Unit select;
  select << "SP" << pen << ";";
  PlotterCommand(select.View());
  Unit draw;
  draw << "PD;PA" << p.x << "," << p.y << ";";
  PlotterCommand(draw.View());
}

void PlotterRectangle(DeviceRect r, Int16 pen) {
  PlotterMoveTo({r.left, r.bottom});
  PlotterLineTo({r.right, r.bottom}, pen);
  PlotterLineTo({r.right, r.top}, pen);
  PlotterLineTo({r.left, r.top}, pen);
  PlotterLineTo({r.left, r.bottom}, pen);
  PlotterCommand("PU");
}

void StartPlotter() {
  if (!State.PlotterOn) return;
  PlotterReset();
  PlotterSetup();
}

void PlotterReset() {
  // \033 is Esc: printer reset, then HP-GL/2 with the pen where it was.
  PlotterCommand("\033E");
  PlotterCommand("\033%0B");
}

void PlotterSetup() {
  if (!State.PlotterOn) return;
  State.PaperFormat = 4;
  PlotterCommand("IN;IP;IW;VS20;SP1");
  if (State.Orientation == 0) {
    PlotterCommand("RO90");
    if (State.PaperFormat == 4) {
      State.PlotWidth = 10860;
      State.PlotHeight = 7910;
    } else if (State.PaperFormat == 3) {
      State.PlotWidth = 10870;
      State.PlotHeight = 15970;
    }
  } else if (State.Orientation == 1) {
    if (State.PaperFormat == 4) {
      State.PlotWidth = 7910;
      State.PlotHeight = 10860;
    } else if (State.PaperFormat == 3) {
      State.PlotWidth = 15970;
      State.PlotHeight = 10870;
    }
  }
}

}  // namespace rose
