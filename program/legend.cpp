#include "program/legend.h"

#include "plotunit/drawing_state.h"
#include "plotunit/text_block.h"
#include "program/legend_format.h"

namespace rose {

namespace {

// Joins texts into one line of at most 80 characters.
ShortString<80> Joined(std::initializer_list<std::string_view> parts) {
  std::array<char, 80> chars{};
  std::size_t size = 0;
  for (std::string_view part : parts) {
    for (char c : part) {
      if (size < chars.size()) chars[size++] = c;
    }
  }
  return ShortString<80>({chars.data(), size});
}

}  // namespace

void DrawLegend(const RoseCurve& curve) {
  const auto a = TypedLegendNumber(curve.a);
  const auto m = TypedLegendNumber(curve.m);
  const DrawingState& state = Drawing();
  const auto x_min = FormatLegendNumber(state.XMin);
  const auto y_min = FormatLegendNumber(state.YMin);
  const auto x_max = FormatLegendNumber(state.XMax);
  const auto y_max = FormatLegendNumber(state.YMax);
  const auto scale = FormatLegendNumber(state.CmPerUnit);
  TextLines lines{};
  lines[0] = std::string_view(" Rhodonea, Grandi 1723");
  lines[1] = std::string_view(" R := a*cos(m*t)");
  lines[2] = std::string_view(" X := R*COS(T),   Y := R*SIN(T)");
  lines[3] = Joined({" a:=", a, ",  m:=", m, "  "});
  lines[4] =
      Joined({" Weltgrenzen: X von", x_min, " bis", x_max, ",", " Y von", y_min, " bis", y_max});
  lines[5] = Joined({" 1 Einheit entspricht", scale, "  cm"});
  DrawTextBlock(lines, 6);
}

}  // namespace rose
