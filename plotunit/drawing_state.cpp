#include "plotunit/drawing_state.h"

#include "plotter/hpgl.h"

namespace rose {

void PlotUnitStart() {
  OpenPlotChannel(State.PlotFile, State.PlotFileName, kPrinterPort);
  State.PlotterOn = false;
  State.Orientation = kLandscape;
  State.CurrentPoint = {0.0_ext, 0.0_ext};
}

void ResetDrawingStateForTesting() {
  ClosePlotChannel(State.PlotFile);
  State = DrawingState{};
}

}  // namespace rose
