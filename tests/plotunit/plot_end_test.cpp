// How a picture ends on the plotter: the plot's end sequence, written by the
// unit's end of the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/reset_for_testing.h"
#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotter/plotter_state.h"
#include "plotunit/drawing_state.h"
#include "plotunit/graphics_start.h"
#include "system/system_calls.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

using PlotEndTest = RecordedScreenTest;

// The plot's end sequence goes out before the end marker is drawn and the
// key is waited for, and only with plotter output on.
TEST_F(PlotEndTest, EndSequenceComesBeforeTheMarkerAndTheKeyWait) {
  // Every write(2) while the picture ends, one entry a call: the plot
  // channel writes nothing else, so each entry is one unit.
  static std::vector<std::string> writes;
  // Notes how many units had been written when the end marker began.
  class MarkerDriver : public RecordingDriver {
   public:
    void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
      if (units_before_marker < 0) units_before_marker = static_cast<int>(writes.size());
      RecordingDriver::Line(x1, y1, x2, y2);
    }
    int units_before_marker = -1;
  };
  BindPlotChannel("NUL");
  OpenBoundPlotChannel();
  sys::SetWrite([](int, const void* data, std::size_t size) {
    writes.emplace_back(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  });
  for (bool plotter_on : {true, false}) {
    SCOPED_TRACE(plotter_on ? "plotter on" : "plotter off");
    MarkerDriver marker;
    SelectGraphicsDriver(&marker);
    marker.KeysOnWait({' '});
    SetPlotterOn(plotter_on);
    StartGraphics("");
    writes.clear();
    FinishPicture();
    const std::vector<std::string> end =
        plotter_on ? std::vector<std::string>{"SP0;", "\033E"} : std::vector<std::string>{};
    EXPECT_EQ(writes, end);
    EXPECT_EQ(marker.units_before_marker, static_cast<int>(writes.size()));
    CloseGraph();
    ResetConsoleForTesting();
  }
  sys::SetWrite(nullptr);
  SelectGraphicsDriver(&driver);
}

}  // namespace

}  // namespace rose
