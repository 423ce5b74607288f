#include "program/settings_table.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbers/decimal_extended.h"
#include "plotter/device_profiles.h"
#include "plotter/hpgl.h"
#include "plotter/plot_channel.h"
#include "program/command_line.h"
#include "program/line_options.h"
#include "program/rose_curve.h"
#include "program/run_size.h"
#include "program/settings.h"

namespace rose {
namespace {

// The rows' own rules (Setting's read, check, apply and answer).

// --plot: a name the channel keeps whole; "-" the standard output.
std::string ReadPlotName(std::string_view text, SettingValue& value) {
  if (text.size() > kMaxPlotNameLength) {
    return "--plot: " + Quoted(text) + " is longer than " + std::to_string(kMaxPlotNameLength) +
           " characters";
  }
  if (text == "-") value.text = "CON";
  return {};
}
void PlotTo(const SettingValue& value, RoseSettings& settings) {
  settings.plot_name = value.text;
  settings.plotter_on = true;
}
void PlotUpright(const SettingValue&, RoseSettings& settings) { settings.orientation = kPortrait; }

// --device: a device the program has no profile for, or whose sheet cannot
// hold the plot, is refused before anything is opened or sent.
std::string CheckDevice(const CommandLine& line) {
  const SettingValue& device = line["device"];
  if (!device.given) return {};
  DeviceChoice choice{};
  if (!FindDevice(device.text, choice)) {
    return "--device: " + Quoted(device.text) +
           " is no device of the program; roseplot --device help lists them";
  }
  const Byte orientation = line["portrait"].given ? kPortrait : kLandscape;
  if (std::string message = PlotOverflowMessage(choice, orientation); !message.empty()) {
    return "--device: " + message;
  }
  return {};
}
void PlotForDevice(const SettingValue& value, RoseSettings& settings) {
  FindDevice(value.text, settings.device);
}
std::string ListDevices(const SettingValue& value) {
  return value.text == "help" ? DeviceListText() : std::string();
}
void JoinStrokes(const SettingValue&, RoseSettings& settings) { settings.join = true; }

// --step: a step that no longer moves t on before the sweep's end would
// draw without end: t + S rounds to t. It is refused with room to spare:
// half of it must still move the end on.
std::string CheckStep(const CommandLine& line) {
  const SettingValue& step = line["step"];
  if (!step.given) return {};
  const RoseCurve curve = SettingsOf(line).curve;
  const Extended end = RoseEnd(curve);
  if (end + curve.step * 0.5_ext > end) return {};
  return "--step: " + Quoted(step.text) + " is too small to carry t to " +
         (curve.turns == 1 ? std::string("2 pi") : std::to_string(curve.turns) + " x 2 pi");
}

// --line and --handshake: the plot's serial line set up and paced. --line
// without --handshake paces by query, as the careful plotting tools do by
// default. Good values only: the settings' check (LineOptionsMessage) has
// refused the others.
void SetUpLine(const SettingValue& value, RoseSettings& settings) {
  settings.line.given = true;
  settings.line.framing_given = true;
  ParseLineFraming(value.text, settings.line.framing);
  settings.line.handshake = Handshake::kQuery;
}
void PaceLine(const SettingValue& value, RoseSettings& settings) {
  settings.line.given = true;
  ParseHandshake(value.text, settings.line.handshake);
}

std::string Help(const SettingValue&) { return UsageText(); }
std::string Version(const SettingValue&) { return VersionText(); }

constexpr Setting kSettings[] = {
    {.name = "amplitude",
     .rule = SettingRule::kDecimal,
     .built_in = "3.5",
     .value_name = "A",
     .help = "the rose's a; a negative A mirrors it",
     .label = "Amplitude a",
     .decimal = [](RoseSettings& s) -> Extended& { return s.curve.a; }},
    {.name = "frequency",
     .rule = SettingRule::kDecimal,
     .built_in = "7.0",
     .value_name = "M",
     .help = "the rose's m; 0 draws a circle",
     .label = "Frequency m",
     .decimal = [](RoseSettings& s) -> Extended& { return s.curve.m; }},
    {.name = "phase",
     .rule = SettingRule::kDecimal,
     .built_in = "0.0",
     .value_name = "P",
     .help = "the phase in radians: R = a cos(m t + P)",
     .label = "Phase P",
     .decimal = [](RoseSettings& s) -> Extended& { return s.curve.phase; }},
    {.name = "turns",
     .rule = SettingRule::kWholeNumber,
     .built_in = "1",
     .value_name = "N",
     .help = "t runs while t < N x 2 pi, N from 1 to 1000; m = p/q\n"
             "in lowest terms closes after q turns",
     .label = "Turns",
     .whole = [](RoseSettings& s) -> Int16& { return s.curve.turns; },
     .low = 1,
     .high = 1000},
    {.name = "step",
     .rule = SettingRule::kPositiveDecimal,
     .built_in = "0.02",
     .value_name = "S",
     .help = "the step of t, S > 0",
     .label = "Step of t",
     .decimal = [](RoseSettings& s) -> Extended& { return s.curve.step; },
     .check = CheckStep},
    {.name = "cm-per-unit",
     .rule = SettingRule::kPositiveDecimal,
     .built_in = kCmPerUnitText,
     .value_name = "X",
     .help = "centimetres on paper per world unit, X > 0",
     .label = "Centimetres per unit",
     .decimal = [](RoseSettings& s) -> Extended& { return s.cm_per_unit; }},
    {.name = "xmin",
     .rule = SettingRule::kDecimal,
     .built_in = kXMinText,
     .value_name = "X",
     .help = "left edge of the world window",
     .label = "XMin",
     .decimal = [](RoseSettings& s) -> Extended& { return s.xmin; }},
    {.name = "ymin",
     .rule = SettingRule::kDecimal,
     .built_in = kYMinText,
     .value_name = "Y",
     .help = "bottom edge of the world window",
     .label = "YMin",
     .decimal = [](RoseSettings& s) -> Extended& { return s.ymin; }},
    {.name = "plot",
     .rule = SettingRule::kName,
     .value_name = "NAME",
     .help = "plotter output on, to NAME: a file, LPT1 to LPT3, PRN,\n"
             "COM1 to COM4, AUX, NUL, CON, or - (standard output)",
     .read = ReadPlotName,
     .apply = PlotTo},
    {.name = "portrait",
     .rule = SettingRule::kFlag,
     .help = "plot in portrait orientation",
     .apply = PlotUpright},
    {.name = "device",
     .rule = SettingRule::kName,
     .value_name = "NAME",
     .help = "plot for the device NAME or NAME:PAPER (hpgl2, hp7475a,\n"
             "hp7550a, hpgl1; default); --device help lists them",
     .check = CheckDevice,
     .apply = PlotForDevice,
     .answer = ListDevices},
    {.name = "join",
     .rule = SettingRule::kFlag,
     .help = "keep the pen down where a line goes on",
     .apply = JoinStrokes},
    {.name = "plot-info",
     .rule = SettingRule::kFlag,
     .help = "tell the plot's lengths, pen lifts, bytes and time on\n"
             "the device, without drawing or sending it"},
    {.name = "line",
     .rule = SettingRule::kName,
     .value_name = "SPEED,DPS",
     .help = "set up the plot's serial line, raw both ways: speed,\n"
             "data bits, parity N/E/O, stop bits (9600,8N1)",
     .apply = SetUpLine},
    {.name = "handshake",
     .rule = SettingRule::kName,
     .value_name = "H",
     .help = "pace the plot on its serial line: query (asks the\n"
             "plotter, the default with --line), xon, rts or none",
     .apply = PaceLine},
    {.name = "ask-plotter",
     .rule = SettingRule::kName,
     .value_name = "PORT",
     .help = "ask the plotter on PORT its model, buffer, status\n"
             "and error, print them and exit"},
    {.name = "png",
     .rule = SettingRule::kName,
     .value_name = "FILE",
     .help = "draw without a window and write the picture to FILE,\n"
             "or with - to the standard output"},
    {.name = "scale",
     .rule = SettingRule::kWholeNumber,
     .built_in = "1",
     .value_name = "N",
     .help = "enlarge the PNG N times, N from 1 to 8",
     .low = 1,
     .high = 8},
    {.name = "svg",
     .rule = SettingRule::kName,
     .value_name = "FILE",
     .help = "draw without a window and write the plot as SVG to\n"
             "FILE, or with - to the standard output"},
    {.name = "help",
     .rule = SettingRule::kFlag,
     .help = "display this help and exit",
     .answer = Help},
    {.name = "version",
     .rule = SettingRule::kFlag,
     .help = "output version information and exit",
     .answer = Version},
};

// The checks of the settings together, after every row's own: ticks or
// segments that could not all be drawn are refused before anything is
// drawn, opened or written, naming the setting at fault.
std::string CheckRunSize(const CommandLine& line) {
  const SizeFault fault = SizeFaultOf(SettingsOf(line));
  if (fault.option.empty()) return {};
  const Setting& setting = SettingNamed(fault.option);
  const SettingValue& value = line[fault.option];
  const std::string text = value.given ? value.text : std::string(setting.built_in);
  return "--" + std::string(fault.option) + ": " + Quoted(text) + " " + fault.why;
}
constexpr SettingsCheck kChecks[] = {LineOptionsMessage, CheckRunSize};

}  // namespace

std::span<const Setting> SettingTable() { return kSettings; }

std::span<const SettingsCheck> SettingsChecks() { return kChecks; }

const Setting& SettingNamed(std::string_view name) {
  for (const Setting& setting : kSettings) {
    if (setting.name == name) return setting;
  }
  // A name of the program's own code that the table lacks.
  const std::string message = "roseplot: no setting --" + std::string(name) + "\n";
  std::fputs(message.c_str(), stderr);
  std::abort();
}

RoseSettings BuiltInSettings() {
  RoseSettings settings{kPlotChannel, {}, kPlotterOn, kLandscape, {}, {}, {}, {}, {}, false};
  for (const Setting& setting : kSettings) {
    // The texts are the build's decimals and the table's own, all good.
    if (setting.decimal != nullptr) {
      setting.decimal(settings) = FromBits(ParseDecimal(setting.built_in).bits);
    }
    if (setting.whole != nullptr) {
      int value = 0;
      std::from_chars(setting.built_in.data(), setting.built_in.data() + setting.built_in.size(),
                      value);
      setting.whole(settings) = static_cast<Int16>(value);
    }
  }
  return settings;
}

}  // namespace rose
