#include "tests/support/fitted_window.h"

#include "plotunit/drawing_state.h"
#include "plotunit/fitting.h"
#include "plotunit/world_window.h"

namespace rose {

void FitProgramWindow(bool plotter_on) {
  State.CmPerUnit = 2.0L;
  State.XMin = -7.0L;
  State.YMin = -5.0L;
  State.AspectRatio = 1.0L;
  State.PlotterOn = plotter_on;
  if (plotter_on) {
    State.PlotWidth = 10860;
    State.PlotHeight = 7910;
  }
  SetWorldWindow(State.CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
}

}  // namespace rose
