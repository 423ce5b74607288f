#include "plotunit/drawing_state.h"

#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"

namespace rose {

DrawingState State{};

const DrawingState& Drawing() { return State; }

void PlotUnitStart() {
  OpenPlotChannel(kPrinterPort);
  State.PlotterOn = false;
  SetOrientation(kLandscape);
  State.CurrentPoint = {0.0_ext, 0.0_ext};
}

void SetPlotterOn(bool plotter_on) { State.PlotterOn = plotter_on; }

void SetCmPerUnit(Extended cm_per_unit) { State.CmPerUnit = cm_per_unit; }

void SetWorldCorner(Extended xmin, Extended ymin) {
  State.XMin = xmin;
  State.YMin = ymin;
}

void ResetDrawingStateForTesting() { State = DrawingState{}; }

}  // namespace rose
