#include "plotter/hpgl.h"

#include <charconv>

namespace rose {

namespace {

// The printer's own commands around the HP-GL/2 stream; \033 is Esc. The
// reset opens a plot and, printing the page, closes it.
constexpr std::string_view kPrinterReset = "\033E";
// HP-GL/2 mode, the pen where it was.
constexpr std::string_view kHpgl2Mode = "\033%0B";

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
  // The longest unit is a label: "LB", 80 characters, ETX and ";".
  char bytes_[2 + 80 + 2];
  std::size_t size_ = 0;
};

// The plot area of each paper, in plotter units, for the two orientations.
// The set-up always chooses A4; A3 is the other paper the plotter knows.
struct Paper {
  Int16 format;
  Int16 landscape_width, landscape_height;  // rotated by "RO90"
  Int16 portrait_width, portrait_height;
};
constexpr Paper kPapers[] = {
    {4, 10860, 7910, 7910, 10860},    // A4
    {3, 10870, 15970, 15970, 10870},  // A3
};

}  // namespace

void PlotterCommand(const PlotChannel& channel, std::string_view text) {
  WritePlotUnit(channel, text);
}

void PlotterMoveTo(const PlotChannel& channel, DevicePoint p) {
  Unit unit;
  unit << "PU;PA" << p.x << "," << p.y << ";";
  PlotterCommand(channel, unit.View());
}

void PlotterLineTo(const PlotChannel& channel, DevicePoint p, Int16 pen) {
  Unit select;
  select << "SP" << pen << ";";
  PlotterCommand(channel, select.View());
  Unit draw;
  draw << "PD;PA" << p.x << "," << p.y << ";";
  PlotterCommand(channel, draw.View());
}

void PlotterRectangle(const PlotChannel& channel, DeviceRect r, Int16 pen) {
  PlotterMoveTo(channel, {r.left, r.bottom});
  PlotterLineTo(channel, {r.right, r.bottom}, pen);
  PlotterLineTo(channel, {r.right, r.top}, pen);
  PlotterLineTo(channel, {r.left, r.top}, pen);
  PlotterLineTo(channel, {r.left, r.bottom}, pen);
  PlotterCommand(channel, "PU");
}

void PlotterThinPen(const PlotChannel& channel) { PlotterCommand(channel, "PW0.1"); }

void PlotterDefaultPenWidth(const PlotChannel& channel) { PlotterCommand(channel, "PW"); }

void PlotterCharacterSize(const PlotChannel& channel) { PlotterCommand(channel, "SI,0.09,0.2"); }

void PlotterLabel(const PlotChannel& channel, std::string_view text) {
  Unit label;
  label << "LB" << text.substr(0, 80) << "\x03;";
  PlotterCommand(channel, label.View());
}

void StartPlotter(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height) {
  if (!plotter_on) return;
  PlotterReset(channel);
  PlotterSetup(channel, plotter_on, orientation, paper_format, plot_width, plot_height);
}

void PlotterReset(const PlotChannel& channel) {
  PlotterCommand(channel, kPrinterReset);
  PlotterCommand(channel, kHpgl2Mode);
}

void PlotterSetup(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height) {
  if (!plotter_on) return;
  paper_format = kA4;
  PlotterCommand(channel, "IN;IP;IW;VS20;SP1");
  if (orientation == kLandscape) PlotterCommand(channel, "RO90");
  PaperPlotArea(paper_format, orientation, plot_width, plot_height);
}

bool PaperPlotArea(Int16 paper_format, Byte orientation, Int16& width, Int16& height) {
  for (const Paper& paper : kPapers) {
    if (paper.format != paper_format) continue;
    if (orientation == kLandscape) {
      width = paper.landscape_width;
      height = paper.landscape_height;
      return true;
    }
    if (orientation == kPortrait) {
      width = paper.portrait_width;
      height = paper.portrait_height;
      return true;
    }
  }
  return false;
}

void PlotterEnd(const PlotChannel& channel) {
  PlotterCommand(channel, "SP0;");  // no pen selected
  PlotterCommand(channel, kPrinterReset);
}

}  // namespace rose
