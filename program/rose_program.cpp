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
#include "program/progress.h"
#include "program/rose_curve.h"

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

void RunRosePlot(const RoseSettings& settings) {
  PlotUnitStart();
  // The settings, in this order.
  if (settings.plot_name.empty()) {
    OpenPlotChannel(State.PlotFile, State.PlotFileName, settings.plot_channel);
  } else {
    BindPlotChannel(State.PlotFile, settings.plot_name);
    OpenBoundPlotChannel(State.PlotFile);
  }
  State.PlotterOn = settings.plotter_on;
  State.Orientation = settings.orientation;
  State.CmPerUnit = settings.cm_per_unit;
  State.XMin = settings.xmin;
  State.YMin = settings.ymin;
  BeginProgress();
  SetUpPicture();
  DrawRose(settings.curve);
  DrawLegend(settings.curve);
  EndProgress();
  FinishPicture();
}

void RunRosePlot() { RunRosePlot(BuiltInSettings()); }

}  // namespace rose
