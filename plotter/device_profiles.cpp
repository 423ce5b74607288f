#include "plotter/device_profiles.h"

#include <algorithm>

#include "plotter/hpgl.h"

namespace rose {

namespace {

// The program's own page: HP-GL/2's A4 plot area, x along the short side
// (PaperPlotArea, portrait), which the set-up turns by RO90 for landscape.
constexpr DevicePaper kHpgl2A4 = {"a4", 7910, 10860, ""};

constexpr DeviceProfile kProfiles[] = {
    // The program's stream: HP-GL/2 for an HP-GL/2 plotter or a PCL 5
    // printer, framed by the printer's reset and its switch into HP-GL/2.
    // Its figures are the program's own (the set-up's A4 plot area and
    // VS20); the pen-up speed and the lift are the HP 7550A's below, for a
    // pen plotter that takes HP-GL/2.
    {"default",
     "HP-GL/2 in PCL 5 (the program's own stream)",
     PlotDialect::kHpgl2InPcl,
     {kHpgl2A4},
     1,
     PlotOrigin::kLowerLeft,
     false,
     0,
     "Esc-E Esc-%0B IN IP IW VS SP RO PW PU PA PD SI LB",
     20,
     80,
     60,
     false},
    // The same HP-GL/2 without the PCL frame, for an HP-GL/2 plotter that
    // would take the escapes as noise: the same page, the end without the
    // printer's reset.
    {"hpgl2",
     "HP-GL/2 without the PCL 5 frame",
     PlotDialect::kHpgl2,
     {kHpgl2A4},
     1,
     PlotOrigin::kLowerLeft,
     false,
     0,
     "IN IP IW VS SP RO PW PU PA PD SI LB",
     20,
     80,
     60,
     false},
    // HP 7475A, from its Interfacing and Programming Manual (07475-90001)
    // and from programs that drive it. x along the sheet's long side from the
    // lower left corner. A4 0..11040 x 0..7721: the range of the EUMEL
    // system's HP 7475A driver, whose top the manual's default P2 of A4
    // (10603,7721) reaches; letter (size A) 0..10365 x 0..7962: the notes
    // of the plotter-tools project, measured on the plotter; A3
    // 0..16158 x 0..11040: from memory of the manual's table, not confirmed
    // from a text here (the plotter's OH answer gives it). PS4 the small
    // sheets (A4 or letter, by the rear switch), PS0 the large ones. Six
    // pens. Its commands, as the manual lists them (and chiplotle's HP7475A
    // after it), of which the plot needs these; PW is HP-GL/2's and not
    // among them. Pen down at the set-up's VS20 (VS goes to 38.1 cm/s, the
    // default of the HP 7470A/7475A manuals); pen up at that 38 cm/s. The
    // lift of 60 ms is an estimate, not a figure of the manual. A pen
    // plotter's strokes keep the pen down: each lift costs time and leaves
    // a dot.
    {"hp7475a",
     "HP 7475A, HP-GL/1, 6 pens",
     PlotDialect::kHpgl1,
     {{{"a4", 11040, 7721, "PS4;"}, {"a3", 16158, 11040, "PS0;"}, {"letter", 10365, 7962, "PS4;"}}},
     3,
     PlotOrigin::kLowerLeft,
     true,
     6,
     "IN IP IW VS SP RO PS PU PA PD SI LB",
     20,
     38,
     60,
     true},
    // HP 7550A, from its Interfacing and Programming Manual (07550-90001):
    // its HP-GL instruction set, as chiplotle's HP7550A lists it after the
    // manual (IN, IP, IW, VS, SP, RO, PU, PD, PA, SI, LB among them, no PW,
    // no PS: the plotter senses the sheet it is fed). Eight pens; pen speed
    // to 80 cm/s, its pen-up speed here, from memory of the manual, not
    // confirmed from a text here. The ranges are the 7475A's figures for the
    // same sheets, not read from the 7550A's own table: a plotter's OH
    // answer gives its own. The lift of 60 ms is an estimate.
    {"hp7550a",
     "HP 7550A, HP-GL/1, 8 pens",
     PlotDialect::kHpgl1,
     {{{"a4", 11040, 7721, ""}, {"a3", 16158, 11040, ""}, {"letter", 10365, 7962, ""}}},
     3,
     PlotOrigin::kLowerLeft,
     true,
     8,
     "IN IP IW VS SP RO PU PA PD SI LB",
     20,
     80,
     60,
     true},
    // Any HP-GL/1 plotter: the commands every one of them knows (those of
    // the HP 7470A Interfacing and Programming Manual, without IW and RO,
    // which the oldest lack): so no portrait plot. The sheets are the
    // program's own A4 and A3 plot areas, x along the long side; the speeds
    // the 7470A's (VS20, 38.1 cm/s by default); the lift an estimate.
    {"hpgl1",
     "generic HP-GL/1, 8 pens",
     PlotDialect::kHpgl1,
     {{{"a4", 10860, 7910, ""}, {"a3", 15970, 10870, ""}}},
     2,
     PlotOrigin::kLowerLeft,
     true,
     8,
     "IN IP VS SP PU PA PD SI LB",
     20,
     38,
     60,
     true},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Mm(int units) {
  // Plotter units of 0.025 mm, to a tenth of a millimetre.
  const int tenths = (units + 2) / 4;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " mm";
}

}  // namespace

std::span<const DeviceProfile> DeviceProfiles() { return kProfiles; }

const DeviceProfile& DefaultDeviceProfile() { return kProfiles[0]; }

bool FindDevice(std::string_view text, DeviceChoice& choice) {
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const std::string_view paper =
      colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  for (const DeviceProfile& profile : kProfiles) {
    if (!SameName(profile.name, name)) continue;
    if (colon == std::string_view::npos) {
      choice = {&profile, 0};
      return true;
    }
    for (int i = 0; i < profile.paper_count; ++i) {
      if (SameName(profile.papers[static_cast<std::size_t>(i)].name, paper)) {
        choice = {&profile, i};
        return true;
      }
    }
    return false;
  }
  return false;
}

bool DeviceSends(const DeviceProfile& profile, std::string_view command) {
  std::string_view list = profile.commands;
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (list.substr(0, space) == command) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

std::string DeviceListText() {
  std::string text = "Devices for --device NAME or NAME:PAPER (the first paper unless named):\n";
  for (const DeviceProfile& profile : kProfiles) {
    text += "  " + std::string(profile.name) + ": " + std::string(profile.title) + "\n";
    for (int i = 0; i < profile.paper_count; ++i) {
      const DevicePaper& paper = profile.papers[static_cast<std::size_t>(i)];
      text += "    " + std::string(paper.name) + ": 0.." + std::to_string(paper.x_range) +
              " x 0.." + std::to_string(paper.y_range) + " plotter units\n";
    }
    text += "    commands: " + std::string(profile.commands) + "\n";
    if (profile.join) text += "    strokes keep the pen down, as with --join\n";
  }
  return text;
}

namespace {

// PlotOverflowMessage without a sheet that would hold the plot.
std::string Overflow(const DeviceChoice& choice, Byte orientation) {
  const DeviceProfile& profile = *choice.profile;
  const DevicePaper& paper = choice.Paper();
  const std::string where = std::string(profile.name) + ":" + std::string(paper.name);
  const bool turned = (orientation == kLandscape) != profile.long_side_x;
  if (turned && !DeviceSends(profile, "RO")) {
    return where + " is sent no rotation (RO), which a " +
           (orientation == kLandscape ? "landscape" : "portrait") + " plot needs";
  }
  Int16 width = 0;
  Int16 height = 0;
  if (!PaperPlotArea(kA4, orientation, width, height)) return {};
  // The sheet's range in the plot's own axes.
  const Int16 across = turned ? paper.y_range : paper.x_range;
  const Int16 up = turned ? paper.x_range : paper.y_range;
  const int over_x = width - across;
  const int over_y = height - up;
  if (over_x <= 0 && over_y <= 0) return {};
  std::string by;
  if (over_x > 0) by = std::to_string(over_x) + " plotter units (" + Mm(over_x) + ") across";
  if (over_y > 0) {
    if (!by.empty()) by += " and ";
    by += std::to_string(over_y) + " plotter units (" + Mm(over_y) + ") upwards";
  }
  std::string message = "the plot's " + std::to_string(width) + " x " + std::to_string(height) +
                        " plotter units overflow " + where + "'s range of " +
                        std::to_string(across) + " x " + std::to_string(up) + " by " + by;
  return message;
}

}  // namespace

std::string PlotOverflowMessage(const DeviceChoice& choice, Byte orientation) {
  std::string message = Overflow(choice, orientation);
  if (message.empty()) return message;
  const DeviceProfile& profile = *choice.profile;
  for (int i = 0; i < profile.paper_count; ++i) {
    if (Overflow({&profile, i}, orientation).empty()) {
      message += "; " + std::string(profile.name) + ":" +
                 std::string(profile.papers[static_cast<std::size_t>(i)].name) + " holds it";
      break;
    }
  }
  return message;
}

}  // namespace rose
