#include "plotunit/world_window.h"

#include <gtest/gtest.h>

#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"
#include "tests/support/extended_text.h"

namespace rose {

namespace {

class WorldWindowTest : public testing::Test {
 protected:
  void TearDown() override {
    ResetDrawingStateForTesting();
    ResetPlotterStateForTesting();
  }
};

TEST_F(WorldWindowTest, SizeFollowsTheScaleAndTheCornerPlacesIt) {
  struct Case {
    Extended cm_per_unit, xmin, ymin;
    Extended x_range, y_range, x_max, y_max;
  };
  const Case cases[] = {
      // The program's window: 13.5235145385587863468... by the extended
      // 9.85, whose far corner lies just above 4.85.
      {2.0_ext, -7.0_ext, -5.0_ext, 0x1.b0c0a18fc2e586b4p+3_ext, 0x1.3b33333333333334p+3_ext,
       0x1.a181431f85cb0d68p+2_ext, 0x1.3666666666666668p+2_ext},
      // Half the scale, twice the ranges: 27.047... by 19.7000000000000000007.
      {1.0_ext, -7.0_ext, -5.0_ext, 0x1.b0c0a18fc2e586b4p+4_ext, 0x1.3b33333333333334p+4_ext,
       0x1.40c0a18fc2e586b4p+4_ext, 0x1.d666666666666668p+3_ext},
      // Another corner: the same ranges, the far corner follows.
      {2.0_ext, 1.5_ext, -0.25_ext, 0x1.b0c0a18fc2e586b4p+3_ext, 0x1.3b33333333333334p+3_ext,
       0x1.e0c0a18fc2e586b4p+3_ext, 0x1.3333333333333334p+3_ext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "CmPerUnit " << c.cm_per_unit << ", corner " << c.xmin << ", " << c.ymin);
    State.XMin = c.xmin;
    State.YMin = c.ymin;
    SetWorldWindow(c.cm_per_unit);
    EXPECT_EQ(State.XRange, c.x_range);
    EXPECT_EQ(State.YRange, c.y_range);
    EXPECT_EQ(State.XMax, c.x_max);
    EXPECT_EQ(State.YMax, c.y_max);
    EXPECT_EQ(State.ClipRect.xmin, c.xmin);
    EXPECT_EQ(State.ClipRect.ymin, c.ymin);
    EXPECT_EQ(State.ClipRect.xmax, c.x_max);
    EXPECT_EQ(State.ClipRect.ymax, c.y_max);
  }
}

TEST_F(WorldWindowTest, PlotterSettingsDoNotShapeTheWindow) {
  State.XMin = -7.0_ext;
  State.YMin = -5.0_ext;
  State.PlotterOn = true;
  PlotterState& plotter = PlotterStateForTesting();
  plotter.Orientation = 1;
  plotter.PaperFormat = 3;
  plotter.PlotWidth = 15970;
  plotter.PlotHeight = 10870;
  SetWorldWindow(2.0_ext);
  EXPECT_EQ(State.XRange, 0x1.b0c0a18fc2e586b4p+3_ext);
  EXPECT_EQ(State.YRange, 0x1.3b33333333333334p+3_ext);
}

}  // namespace

}  // namespace rose
