// The drawing state of the world plotting unit: every variable of the unit,
// in its storage order, in one record that lives for the whole run. The
// operations of the unit and the program body read and write it directly.
// The plotter below keeps no state of its own: its variables are here too
// (PaperFormat, Orientation, the channel PlotFile with PlotFileName,
// PlotWidth, PlotHeight), and the unit hands them to the plotter's
// operations as arguments. Everything starts zeroed: strings empty, flags
// false.
#pragma once

#include "numbers/extended.h"
#include "plotter/plot_channel.h"
#include "plotunit/records.h"
#include "system/short_string.h"

namespace rose {

struct DrawingState {
  Int16 PaperFormat;                        // plotter paper size code: 4 = A4, 3 = A3
  Int16 PenNumber;                          // current pen: screen colour and plotter pen
  bool PlotterOn;                           // HP-GL/2 commands are written beside the screen
  Byte Orientation;                         // a PlotOrientation: kLandscape or kPortrait
  PlotChannel PlotFile;                     // the plot channel
  ShortString<255> PlotFileName;            // the plot file's name as typed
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
  Int16 PlotWidth;                          // plotter x extent in plotter units
  Int16 PlotHeight;                         // plotter y extent in plotter units
  Extended PlotterOriginX, PlotterOriginY;  // plotter position of world (0, 0)
  Extended PlotterScaleX, PlotterScaleY;    // plotter units per world unit
  // XMin, YMin, XMax, YMax: the world window, one WorldRect in this order.
  Extended XMin, YMin, XMax, YMax;
  Extended XRange, YRange;  // width and height of the world window
  WorldPoint CurrentPoint;  // the world point last moved or drawn to
  WorldRect ClipRect;       // the rectangle lines are clipped against
  bool SegmentVisible;      // whether the last clipped segment shows
};

inline DrawingState State{};

// The world window as one rectangle.
inline WorldRect WorldWindow() { return {State.XMin, State.YMin, State.XMax, State.YMax}; }

// The unit's start-up: opens the plot channel on the printer port, plotter
// output off, Orientation kLandscape, CurrentPoint (0, 0).
void PlotUnitStart();

// Puts the whole state back to its start values, closing the plot channel.
// Tests only.
void ResetDrawingStateForTesting();

}  // namespace rose
