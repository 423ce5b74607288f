#include "plotter/plotter_state.h"

#include "plotter/hpgl.h"
#include "plotter/line_pacing.h"

namespace rose {

namespace {
PlotterState state{};
}  // namespace

const PlotterState& Plotter() { return state; }

void OpenPlotChannel(Int16 kind) { OpenPlotChannel(state.PlotFile, state.PlotFileName, kind); }

void BindPlotChannel(std::string_view name) { BindPlotChannel(state.PlotFile, name); }

void OpenBoundPlotChannel() { OpenBoundPlotChannel(state.PlotFile); }

void SetUpPlotLine(const LineRequest& request) { SetUpPlotLine(state.PlotFile, request); }

void SetOrientation(Byte orientation) { state.Orientation = orientation; }

void SetPlotCopy(PlotUnitCopy* copy) { state.PlotFile.copy = copy; }

void StartPlotter(bool plotter_on) {
  StartPlotter(state.PlotFile, plotter_on, state.Orientation, state.PaperFormat, state.PlotWidth,
               state.PlotHeight);
}

void ResetPlotterStateForTesting() {
  ClosePlotChannel(state.PlotFile);
  ResetLinePacingForTesting();
  state = PlotterState{};
  SetPlotterDevice({nullptr, 0}, false);
}

PlotterState& PlotterStateForTesting() { return state; }

}  // namespace rose
