#include "plotunit/drawing_state.h"

#include <unistd.h>

namespace rose {

void PlotUnitStart() {
  OpenPlotChannel(kPrinterPort);
  State.PlotterOn = false;
  State.Orientation = 0;
  State.CurrentPoint = {0.0L, 0.0L};
}

void ResetDrawingStateForTesting() {
  if (State.PlotFile.open && State.PlotFile.fd > STDERR_FILENO) ::close(State.PlotFile.fd);
  State = DrawingState{};
}

}  // namespace rose
