#include "plotunit/text_block.h"

#include <algorithm>

#include "graphics/graph.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"

namespace rose {

void DrawTextBlock(TextLines lines, Int16 count) {
  Int16 screen_y = 0;
  constexpr Int16 kScreenX = 1;
  DevicePoint plotter{};
  if (State.PlotterOn) {
    plotter = {20, static_cast<Int16>(Plotter().PlotHeight - 140)};
    PlotterCharacterSize(Plotter().PlotFile);
  }
  SetColor(kWhite);
  // The array holds ten lines; a larger count cannot reach past them.
  const int last = std::min<int>(count, static_cast<int>(lines.size()));
  for (int i = 0; i < last; ++i) {
    OutTextXY(kScreenX, screen_y, lines[i]);
    screen_y = static_cast<Int16>(screen_y + 10);
    if (State.PlotterOn) {
      PlotterMoveTo(Plotter().PlotFile, plotter);
      PlotterLabel(Plotter().PlotFile, lines[i]);
      plotter.y = static_cast<Int16>(plotter.y - 140);
    }
  }
}

}  // namespace rose
