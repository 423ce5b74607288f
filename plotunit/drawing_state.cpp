#include "plotunit/drawing_state.h"

namespace rose {

void PlotUnitStart() {
  OpenPlotChannel(State.PlotFile, State.PlotFileName, kPrinterPort);
  State.PlotterOn = false;
  State.Orientation = 0;
  State.CurrentPoint = {0.0_ext, 0.0_ext};
}

void ResetDrawingStateForTesting() {
  ClosePlotChannel(State.PlotFile);
  State = DrawingState{};
}

}  // namespace rose
