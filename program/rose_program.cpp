#include "program/rose_program.h"

#include "plotter/hpgl.h"
#include "plotter/plot_channel.h"
#include "plotunit/axes.h"
#include "plotunit/drawing_state.h"
#include "plotunit/fitting.h"
#include "plotunit/frame.h"
#include "plotunit/graphics_start.h"
#include "plotunit/world_window.h"
#include "program/legend.h"
#include "program/rose_curve.h"
#include "program/settings.h"

namespace rose {

void SetUpPicture() {
  StartPlotter(State.PlotFile, State.PlotterOn, State.Orientation, State.PaperFormat,
               State.PlotWidth, State.PlotHeight);
  StartGraphics("");
  SetWorldWindow(State.CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
  DrawFrame();
  DrawAxes();
  // The major half-length, the minor step and the major step.
  DrawTicks(Real48Constant("0.1"), Real48Constant("1.0"), Real48Constant("5.0"));
}

void RunRosePlot() {
  PlotUnitStart();
  // The program's settings, in this order.
  OpenPlotChannel(State.PlotFile, State.PlotFileName, kPlotChannel);
  State.PlotterOn = kPlotterOn;
  State.CmPerUnit = kCmPerUnit;
  State.XMin = kXMin;
  State.YMin = kYMin;
  SetUpPicture();
  DrawRose();
  DrawLegend();
  FinishPicture();
}

}  // namespace rose
