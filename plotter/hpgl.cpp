#include "plotter/hpgl.h"

#include <charconv>

#include "plotter/device_profiles.h"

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

// The device the units are made for, and the stroke the pen is drawing
// when strokes are joined: where the pen is down and with which pen. A
// move to where the pen already is is held back: a line that follows with
// the same pen goes on from there without a lift; anything else sends it
// first.
struct PlotterStyle {
  const DeviceProfile* profile = nullptr;  // null: the program's own
  const DevicePaper* paper = nullptr;
  bool join = false;
  bool down = false;  // a stroke is being drawn, the pen down at `at`
  DevicePoint at{};
  Int16 pen = 0;
  bool held = false;  // a move to `at` not sent yet
};
PlotterStyle style;

const DeviceProfile& Profile() {
  return style.profile != nullptr ? *style.profile : DefaultDeviceProfile();
}
bool Hpgl1() { return Profile().dialect == PlotDialect::kHpgl1; }
bool Sends(std::string_view command) { return DeviceSends(Profile(), command); }

// The pen the device has for pen n: a device with fewer pens takes the
// numbers round (n - 1 mod pens, plus 1); 0 stays no pen.
Int16 DevicePen(Int16 pen) {
  const Int16 pens = Profile().pens;
  if (pens <= 0 || pen <= pens) return pen;
  return static_cast<Int16>((pen - 1) % pens + 1);
}

void SendMove(const PlotChannel& channel, DevicePoint p) {
  Unit unit;
  unit << "PU;PA" << p.x << "," << p.y << ";";
  WritePlotUnit(channel, unit.View());
}

// Before any unit that is not the stroke's own: the held move is sent, and
// the stroke is over.
void EndStroke(const PlotChannel& channel) {
  if (style.held) {
    style.held = false;
    SendMove(channel, style.at);
  }
  style.down = false;
}

}  // namespace

void SetPlotterDevice(const DeviceChoice& choice, bool join) {
  style = PlotterStyle{};
  style.profile = choice.profile;
  style.paper = choice.profile != nullptr ? &choice.Paper() : nullptr;
  style.join = join || (choice.profile != nullptr && choice.profile->join);
}

void PlotterCommand(const PlotChannel& channel, std::string_view text) {
  EndStroke(channel);
  WritePlotUnit(channel, text);
}

void PlotterMoveTo(const PlotChannel& channel, DevicePoint p) {
  if (style.join && style.down && p.x == style.at.x && p.y == style.at.y) {
    style.held = true;
    return;
  }
  EndStroke(channel);
  SendMove(channel, p);
}

void PlotterLineTo(const PlotChannel& channel, DevicePoint p, Int16 pen) {
  pen = DevicePen(pen);
  if (style.join && style.down && pen == style.pen) {
    // The stroke goes on: the pen is down where the line starts.
    style.held = false;
    Unit draw;
    draw << "PA" << p.x << "," << p.y << ";";
    WritePlotUnit(channel, draw.View());
    style.at = p;
    return;
  }
  EndStroke(channel);
  Unit select;
  select << "SP" << pen << ";";
  WritePlotUnit(channel, select.View());
  Unit draw;
  draw << "PD;PA" << p.x << "," << p.y << ";";
  WritePlotUnit(channel, draw.View());
  if (style.join) {
    style.down = true;
    style.at = p;
    style.pen = pen;
  }
}

void PlotterRectangle(const PlotChannel& channel, DeviceRect r, Int16 pen) {
  PlotterMoveTo(channel, {r.left, r.bottom});
  PlotterLineTo(channel, {r.right, r.bottom}, pen);
  PlotterLineTo(channel, {r.right, r.top}, pen);
  PlotterLineTo(channel, {r.left, r.top}, pen);
  PlotterLineTo(channel, {r.left, r.bottom}, pen);
  // HP-GL/1 closes every command with its terminator.
  PlotterCommand(channel, Hpgl1() ? "PU;" : "PU");
}

// A device without PW draws with the pen it holds: nothing is sent.
void PlotterThinPen(const PlotChannel& channel) {
  if (Sends("PW")) PlotterCommand(channel, "PW0.1");
}

void PlotterDefaultPenWidth(const PlotChannel& channel) {
  if (Sends("PW")) PlotterCommand(channel, "PW");
}

// HP-GL/1's SI takes the width and the height alone.
void PlotterCharacterSize(const PlotChannel& channel) {
  PlotterCommand(channel, Hpgl1() ? "SI0.09,0.2;" : "SI,0.09,0.2");
}

// HP-GL/1 ends a label with its terminator alone.
void PlotterLabel(const PlotChannel& channel, std::string_view text) {
  Unit label;
  label << "LB" << text.substr(0, 80) << (Hpgl1() ? "\x03" : "\x03;");
  PlotterCommand(channel, label.View());
}

void StartPlotter(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height) {
  if (!plotter_on) return;
  style.down = false;
  style.held = false;
  PlotterReset(channel);
  PlotterSetup(channel, plotter_on, orientation, paper_format, plot_width, plot_height);
}

// Only a device in PCL is sent the printer's reset and its HP-GL/2 mode.
void PlotterReset(const PlotChannel& channel) {
  if (Sends("Esc-E")) PlotterCommand(channel, kPrinterReset);
  if (Sends("Esc-%0B")) PlotterCommand(channel, kHpgl2Mode);
}

void PlotterSetup(const PlotChannel& channel, bool plotter_on, Byte orientation,
                  Int16& paper_format, Int16& plot_width, Int16& plot_height) {
  if (!plotter_on) return;
  paper_format = kA4;
  if (!Hpgl1()) {
    PlotterCommand(channel, "IN;IP;IW;VS20;SP1");
    if (orientation == kLandscape) PlotterCommand(channel, "RO90");
  } else {
    // The sheet first, where the device is told it; then the same set-up,
    // of the commands the device knows, each closed by its terminator. A
    // device whose x lies along the long side is turned for portrait.
    if (style.paper != nullptr && !style.paper->select.empty()) {
      PlotterCommand(channel, style.paper->select);
    }
    Unit setup;
    for (std::string_view command : {"IN", "IP", "IW"}) {
      if (Sends(command)) setup << command << ";";
    }
    if (Sends("VS")) setup << "VS20;";
    setup << "SP1;";
    PlotterCommand(channel, setup.View());
    const bool turned = (orientation == kLandscape) != Profile().long_side_x;
    if ((orientation == kLandscape || orientation == kPortrait) && turned && Sends("RO")) {
      PlotterCommand(channel, "RO90;");
    }
  }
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
  if (Sends("Esc-E")) PlotterCommand(channel, kPrinterReset);
}

}  // namespace rose
