#include "plotter/plot_channel.h"

#include "platform/io_error.h"
#include "platform/run_error.h"
#include "platform/system_calls.h"
#include "plotunit/drawing_state.h"

void WritePlotUnit(std::string_view unit) {
  int err = sys::WriteAll(State.PlotFile.fd, unit.data(), unit.size());
  if (err != 0) RunError(IoErrorNumber(err));
}
