// How a picture ends on the plotter: the plot's end sequence, written by the
// unit's end of the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/reset_for_testing.h"
#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/drawing_state.h"
#include "plotunit/graphics_start.h"
#include "tests/support/plot_capture.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

using PlotEndTest = RecordedScreenTest;

// The plot's end sequence goes out before the end marker is drawn and the
// key is waited for, and only with plotter output on.
TEST_F(PlotEndTest, EndSequenceComesBeforeTheMarkerAndTheKeyWait) {
  PlotCapture plot;
  // Notes how many units had been written when the end marker began.
  class MarkerDriver : public RecordingDriver {
   public:
    explicit MarkerDriver(const PlotCapture& plot) : plot_(plot) {}
    void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
      if (units_before_marker < 0) units_before_marker = static_cast<int>(plot_.Units().size());
      RecordingDriver::Line(x1, y1, x2, y2);
    }
    int units_before_marker = -1;

   private:
    const PlotCapture& plot_;
  };
  for (bool plotter_on : {true, false}) {
    SCOPED_TRACE(plotter_on ? "plotter on" : "plotter off");
    MarkerDriver marker(plot);
    SelectGraphicsDriver(&marker);
    marker.KeysOnWait({' '});
    SetPlotterOn(plotter_on);
    StartGraphics("");
    plot.Clear();
    FinishPicture();
    const std::vector<std::string> end =
        plotter_on ? std::vector<std::string>{"SP0;", "\033E"} : std::vector<std::string>{};
    EXPECT_EQ(plot.Units(), end);
    EXPECT_EQ(marker.units_before_marker, static_cast<int>(plot.Units().size()));
    CloseGraph();
    ResetConsoleForTesting();
  }
  SelectGraphicsDriver(&driver);
}

}  // namespace

}  // namespace rose
