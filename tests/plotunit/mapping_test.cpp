#include "plotunit/mapping.h"

#include <gtest/gtest.h>

#include "plotter/plotter_state.h"
#include "plotunit/drawing_state.h"
#include "tests/support/fitted_window.h"

namespace rose {

namespace {

class MappingTest : public testing::Test {
 protected:
  void TearDown() override {
    ResetDrawingStateForTesting();
    ResetPlotterStateForTesting();
  }
};

TEST_F(MappingTest, PointsClampedIntoTheWindowThenRoundedOnScreenTruncatedOnPlotter) {
  FitProgramWindow(/*plotter_on=*/true);
  struct Case {
    const char* what;
    WorldPoint p;
    DevicePoint screen, plotter;
  };
  const Case cases[] = {
      {"origin", {0.0_ext, 0.0_ext}, {330, 237}, {5621, 4015}},
      // Just below zero on both sides of the plotter: truncated to 0.
      {"lower-left corner", {-7.0_ext, -5.0_ext}, {0, 473}, {0, 0}},
      {"upper-right corner",
       {0x1.a181431f85cb0d68p+2_ext, 0x1.3666666666666668p+2_ext},
       {638, 8},
       {10859, 7909}},
      {"on the x axis", {3.5_ext, 0.0_ext}, {495, 237}, {8431, 4015}},
      // 353.63 across rounds up on the screen; 6022.52 truncates on the plotter.
      {"half a unit up and across", {0.5_ext, 0.5_ext}, {354, 213}, {6022, 4416}},
      {"outside, upper left", {-10.0_ext, 10.0_ext}, {0, 8}, {0, 7909}},
      {"far outside, lower right", {1.0e30_ext, -1.0e30_ext}, {638, 473}, {10859, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevicePoint screen{};
    DevicePoint plotter{};
    WorldToDevice(c.p, screen, plotter);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(plotter, c.plotter);
  }
}

TEST_F(MappingTest, PlotterPointIsLeftAsItWasWhilePlotterOutputIsOff) {
  FitProgramWindow(/*plotter_on=*/false);
  DevicePoint screen{};
  DevicePoint plotter{-123, 456};
  WorldToDevice({3.5_ext, 0.0_ext}, screen, plotter);
  EXPECT_EQ(screen, (DevicePoint{495, 237}));
  EXPECT_EQ(plotter, (DevicePoint{-123, 456}));
}

}  // namespace

}  // namespace rose
