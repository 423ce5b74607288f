#include "program/settings_table.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbers/decimal_extended.h"
#include "plotter/hpgl.h"
#include "program/settings.h"

namespace rose {
namespace {

constexpr Setting kSettings[] = {
    {"amplitude", SettingRule::kDecimal, "3.5", "A", "the rose's a; a negative A mirrors it",
     "Amplitude a", [](RoseSettings& s) -> Extended& { return s.curve.a; }},
    {"frequency", SettingRule::kDecimal, "7.0", "M", "the rose's m; 0 draws a circle",
     "Frequency m", [](RoseSettings& s) -> Extended& { return s.curve.m; }},
    {"turns", SettingRule::kWholeNumber, "1", "N",
     "t runs while t < N x 2 pi, N from 1 to 1000; m = p/q\n"
     "in lowest terms closes after q turns",
     "Turns", nullptr, [](RoseSettings& s) -> Int16& { return s.curve.turns; }, 1, 1000},
    {"step", SettingRule::kPositiveDecimal, "0.02", "S", "the step of t, S > 0", "Step of t",
     [](RoseSettings& s) -> Extended& { return s.curve.step; }},
    {"cm-per-unit", SettingRule::kPositiveDecimal, kCmPerUnitText, "X",
     "centimetres on paper per world unit, X > 0", "Centimetres per unit",
     [](RoseSettings& s) -> Extended& { return s.cm_per_unit; }},
    {"xmin", SettingRule::kDecimal, kXMinText, "X", "left edge of the world window", "XMin",
     [](RoseSettings& s) -> Extended& { return s.xmin; }},
    {"ymin", SettingRule::kDecimal, kYMinText, "Y", "bottom edge of the world window", "YMin",
     [](RoseSettings& s) -> Extended& { return s.ymin; }},
    {"plot", SettingRule::kName, "", "NAME",
     "plotter output on, to NAME: a file, LPT1 to LPT3, PRN,\n"
     "COM1 to COM4, AUX, NUL, CON, or - (standard output)"},
    {"portrait", SettingRule::kFlag, "", "", "plot in portrait orientation"},
    {"line", SettingRule::kName, "", "SPEED,DPS",
     "set up the plot's serial line, raw both ways: speed,\n"
     "data bits, parity N/E/O, stop bits (9600,8N1)"},
    {"handshake", SettingRule::kName, "", "H",
     "pace the plot on its serial line: query (asks the\n"
     "plotter, the default with --line), xon, rts or none"},
    {"ask-plotter", SettingRule::kName, "", "PORT",
     "ask the plotter on PORT its model, buffer, status\n"
     "and error, print them and exit"},
    {"png", SettingRule::kName, "", "FILE",
     "draw without a window and write the picture to FILE,\n"
     "or with - to the standard output"},
    {"scale", SettingRule::kWholeNumber, "1", "N", "enlarge the PNG N times, N from 1 to 8", "",
     nullptr, nullptr, 1, 8},
    {"svg", SettingRule::kName, "", "FILE",
     "draw without a window and write the plot as SVG to\n"
     "FILE, or with - to the standard output"},
    {"help", SettingRule::kFlag, "", "", "display this help and exit"},
    {"version", SettingRule::kFlag, "", "", "output version information and exit"},
};

}  // namespace

std::span<const Setting> SettingTable() { return kSettings; }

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
  RoseSettings settings{kPlotChannel, {}, kPlotterOn, kLandscape, {}, {}, {}, {}};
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
