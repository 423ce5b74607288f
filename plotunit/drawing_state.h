// The drawing state of the world plotting unit: the world window, the
// fitting of both devices, the mapping and the pen, in one record that lives
// for the whole run. The unit's operations write it (through
// plotunit/private/unit_state.h, which only the unit's own files include); the
// program reads it through Drawing() and makes its settings through the
// operations below. The plot channel and its page are the plotter's state
// (plotter/plotter_state.h), which the unit reads and changes through the
// plotter's operations. Everything starts zeroed: strings empty, flags false.
#pragma once

#include "numbers/extended.h"
#include "plotunit/records.h"
#include "system/short_string.h"

namespace rose {

struct DrawingState {
  Int16 PenNumber;                          // current pen: screen colour and plotter pen
  bool PlotterOn;                           // HP-GL/2 commands are written beside the screen
  Int16 GraphDriver;                        // graphics driver number
  Int16 GraphMode;                          // graphics mode number
  ShortString<255> BgiPath;                 // where the graphics library looks for drivers
  Extended CmPerUnit;                       // centimetres on paper per world unit
  Extended AspectRatio;                     // a screen pixel's width over its height
  DeviceRect ScreenViewport;                // screen area the picture may use
  DeviceRect ScreenArea;                    // part of it that the fitted window covers
  Int16 MaxX;                               // largest screen x of the graphics mode
  Int16 MaxY;                               // largest screen y of the graphics mode
  Extended ScreenOriginX, ScreenOriginY;    // screen position of world (0, 0)
  Extended ScreenScaleX, ScreenScaleY;      // pixels per world unit
  DeviceRect PlotterViewport;               // plot area the picture may use
  DeviceRect PlotterArea;                   // part of it that the fitted window covers
  Extended PlotterOriginX, PlotterOriginY;  // plotter position of world (0, 0)
  Extended PlotterScaleX, PlotterScaleY;    // plotter units per world unit
  // XMin, YMin, XMax, YMax: the world window, one WorldRect in this order.
  Extended XMin, YMin, XMax, YMax;
  Extended XRange, YRange;  // width and height of the world window
  WorldPoint CurrentPoint;  // the world point last moved or drawn to
  WorldRect ClipRect;       // the rectangle lines are clipped against
  bool SegmentVisible;      // whether the last clipped segment shows
};

// The unit's state, to read.
const DrawingState& Drawing();

// The world window as one rectangle.
inline WorldRect WorldWindow() {
  const DrawingState& state = Drawing();
  return {state.XMin, state.YMin, state.XMax, state.YMax};
}

// The unit's start-up: opens the plot channel on the printer port, plotter
// output off, the plot's orientation kLandscape, CurrentPoint (0, 0).
void PlotUnitStart();

// The program's settings, made before the picture is set up: plotter output
// on or off, the centimetres on paper per world unit, and the lower-left
// corner of the world window (SetWorldWindow finds the upper-right one).
void SetPlotterOn(bool plotter_on);
void SetCmPerUnit(Extended cm_per_unit);
void SetWorldCorner(Extended xmin, Extended ymin);

// Puts the whole state back to its start values. The plotter's state has a
// reset of its own (ResetPlotterStateForTesting). Tests only.
void ResetDrawingStateForTesting();

}  // namespace rose
