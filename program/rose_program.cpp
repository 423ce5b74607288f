#include "program/rose_program.h"

#include "plotter/hpgl.h"
#include "plotter/plot_channel.h"
#include "plotunit/drawing_state.h"
#include "plotunit/graphics_start.h"
#include "program/settings.h"

void SetUpPicture() {
  StartPlotter();
  StartGraphics("");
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
