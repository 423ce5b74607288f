#include "plotunit/frame.h"

#include "graphics/graph.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/mapping.h"
#include "plotunit/pen.h"
#include "plotunit/private/unit_state.h"

namespace rose {

void DrawFrame() {
  State.PenNumber = kDarkGray;
  if (State.PlotterOn) PlotterThinPen(Plotter().PlotFile);
  WorldRectangle(WorldWindow(), State.PenNumber);
  if (State.PlotterOn) PlotterDefaultPenWidth(Plotter().PlotFile);
}

void WorldRectangle(WorldRect r, Int16 colour) {
  DevicePoint screen_ll{};
  DevicePoint plotter_ll{};
  DevicePoint screen_ur{};
  DevicePoint plotter_ur{};
  WorldToDevice({r.xmin, r.ymin}, screen_ll, plotter_ll);
  WorldToDevice({r.xmax, r.ymax}, screen_ur, plotter_ur);
  ScreenRectangle({screen_ll.x, screen_ll.y, screen_ur.x, screen_ur.y}, colour);
  if (State.PlotterOn) {
    PlotterRectangle(Plotter().PlotFile, {plotter_ll.x, plotter_ll.y, plotter_ur.x, plotter_ur.y},
                     colour);
  }
}

void ScreenRectangle(DeviceRect r, Int16 colour) {
  ScreenMoveTo({r.left, r.bottom});
  ScreenLineTo({r.right, r.bottom}, colour);
  ScreenLineTo({r.right, r.top}, colour);
  ScreenLineTo({r.left, r.top}, colour);
  ScreenLineTo({r.left, r.bottom}, colour);
}

}  // namespace rose
