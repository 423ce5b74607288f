#include "program/rose_program.h"

#include "plotter/hpgl.h"
#include "plotter/plot_channel.h"
#include "plotunit/drawing_state.h"
#include "plotunit/fitting.h"
#include "plotunit/graphics_start.h"
#include "plotunit/world_window.h"
#include "program/settings.h"

void SetUpPicture() {
  StartPlotter();
  StartGraphics("");
  SetWorldWindow(State.CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
}

void RunRosePlot() {
  PlotUnitStart();
  // The program's settings, in this order.
  OpenPlotChannel(kPlotChannel);
  State.PlotterOn = kPlotterOn;
  State.CmPerUnit = kCmPerUnit;
  State.XMin = kXMin;
  State.YMin = kYMin;
  SetUpPicture();
  FinishPicture();
}
