#include "plotunit/pen.h"

#include "graphics/graph.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/clipping.h"
#include "plotunit/mapping.h"
#include "plotunit/private/unit_state.h"

namespace rose {

void ScreenMoveTo(DevicePoint p) { MoveTo(p.x, p.y); }

void ScreenLineTo(DevicePoint p, Int16 colour) {
  SetColor(static_cast<Word>(colour));
  LineTo(p.x, p.y);
}

void WorldMoveTo(WorldPoint p) {
  // The point as both ends: only SegmentVisible is written.
  ClipLine(p, p, State.ClipRect, State.SegmentVisible);
  DevicePoint s{};
  DevicePoint q{};
  WorldToDevice(p, s, q);
  ScreenMoveTo(s);
  if (State.PlotterOn) PlotterMoveTo(Plotter().PlotFile, q);
  State.CurrentPoint = p;
}

void WorldLineTo(WorldPoint a, WorldPoint b, Int16 colour) {
  // The segment is cut on copies: CurrentPoint becomes b as the caller gave
  // it, so that a polyline which leaves the window and comes back goes on
  // from its own vertex and draws only its parts inside the window.
  WorldPoint from = a;
  WorldPoint to = b;
  ClipLine(from, to, State.ClipRect, State.SegmentVisible);
  DevicePoint sa{};
  DevicePoint qa{};
  DevicePoint sb{};
  DevicePoint qb{};
  WorldToDevice(from, sa, qa);
  WorldToDevice(to, sb, qb);
  if (State.SegmentVisible) {
    SetColor(static_cast<Word>(colour));
    Line(sa.x, sa.y, sb.x, sb.y);
    if (State.PlotterOn) {
      PlotterMoveTo(Plotter().PlotFile, qa);
      PlotterLineTo(Plotter().PlotFile, qb, colour);
    }
  }
  State.CurrentPoint = b;
}

}  // namespace rose
