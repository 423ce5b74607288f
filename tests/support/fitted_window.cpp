#include "tests/support/fitted_window.h"

#include "plotter/plotter_state.h"
#include "plotunit/fitting.h"
#include "plotunit/private/unit_state.h"
#include "plotunit/world_window.h"

namespace rose {

void FitProgramWindow(bool plotter_on) {
  State.CmPerUnit = 2.0_ext;
  State.XMin = -7.0_ext;
  State.YMin = -5.0_ext;
  State.AspectRatio = 1.0_ext;
  State.PlotterOn = plotter_on;
  if (plotter_on) {
    PlotterStateForTesting().PlotWidth = 10860;
    PlotterStateForTesting().PlotHeight = 7910;
  }
  SetWorldWindow(State.CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
}

}  // namespace rose
