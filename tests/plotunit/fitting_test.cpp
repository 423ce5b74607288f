#include "plotunit/fitting.h"

#include <gtest/gtest.h>

#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"
#include "plotunit/world_window.h"
#include "tests/support/extended_text.h"

namespace rose {

namespace {

class FittingTest : public testing::Test {
 protected:
  // The program's window: CmPerUnit 2.0, corner (-7, -5).
  void SetUp() override {
    State.XMin = -7.0_ext;
    State.YMin = -5.0_ext;
    SetWorldWindow(2.0_ext);
  }
  void TearDown() override {
    ResetDrawingStateForTesting();
    ResetPlotterStateForTesting();
  }
};

TEST_F(FittingTest, ScreenFillsTheWidthOrTheHeightAsThePixelsAreShaped) {
  struct Case {
    Extended aspect_ratio;
    Extended scale_x, scale_y;
    DeviceRect area;
    Extended origin_x, origin_y;
  };
  const Case cases[] = {
      // Square pixels: the screen is narrower than the window, the width is
      // filled and 6 rows are spare at the top and the bottom.
      {1.0_ext,
       0x1.7a021c5bed308e18p+5_ext,
       0x1.7a021c5bed308e18p+5_ext,
       {0, 473, 639, 6},
       330,
       237},
      // Pixels 1.2 times as wide as high: the height is filled and 45
      // columns are spare at each side.
      {1.2_ext,
       0x1.44323f3df145bd4ap+5_ext,
       0x1.850918b0bb207ccp+5_ext,
       {45, 479, 594, 0},
       328,
       236},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AspectRatio " << c.aspect_ratio);
    State.AspectRatio = c.aspect_ratio;
    SetScreenViewport();
    FitScreen();
    EXPECT_EQ(State.ScreenScaleX, c.scale_x);
    EXPECT_EQ(State.ScreenScaleY, c.scale_y);
    EXPECT_EQ(State.ScreenArea, c.area);
    EXPECT_EQ(State.ScreenOriginX, c.origin_x);
    EXPECT_EQ(State.ScreenOriginY, c.origin_y);
  }
}

TEST_F(FittingTest, ScreenSwitchesFromWidthToHeightNearAspectRatio1_0292) {
  // Filling the width, a world unit is 639 / XRange pixels across; filling
  // the height, 479 / YRange pixels upwards. Either way no whole pixel is
  // spare yet.
  SetScreenViewport();
  State.AspectRatio = 1.0291_ext;
  FitScreen();
  EXPECT_EQ(State.ScreenScaleX, 0x1.7a021c5bed308e18p+5_ext);
  EXPECT_EQ(State.ScreenArea, (DeviceRect{0, 479, 639, 0}));
  State.AspectRatio = 1.0293_ext;
  FitScreen();
  EXPECT_EQ(State.ScreenScaleY, 0x1.850918b0bb207ccp+5_ext);
  EXPECT_EQ(State.ScreenArea, (DeviceRect{0, 479, 639, 0}));
}

TEST_F(FittingTest, PlotterFitsA4LandscapeExactlyAndCentresPortrait) {
  struct Case {
    Int16 width, height;
    Extended scale;
    DeviceRect area;
    Extended origin_x, origin_y;
  };
  const Case cases[] = {
      // The window has the plot area's shape: the two quotients round to the
      // same value, the height is filled and nothing is spare.
      {10860, 7910, 0x1.9185d903e6029956p+9_ext, {0, 0, 10860, 7910}, 5621, 4015},
      // Portrait: the width is filled, 2549 units spare below and above.
      {7910, 10860, 0x1.24741ca6ab89ac08p+9_ext, {0, 2549, 7910, 8311}, 4094, 5473},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    PlotterStateForTesting().PlotWidth = c.width;
    PlotterStateForTesting().PlotHeight = c.height;
    SetPlotterViewport();
    FitPlotter();
    EXPECT_EQ(State.PlotterScaleX, c.scale);
    EXPECT_EQ(State.PlotterScaleY, c.scale);
    EXPECT_EQ(State.PlotterArea, c.area);
    EXPECT_EQ(State.PlotterOriginX, c.origin_x);
    EXPECT_EQ(State.PlotterOriginY, c.origin_y);
  }
}

TEST_F(FittingTest, FitDevicesLeavesThePlotterAloneWhileItIsOff) {
  State.AspectRatio = 1.0_ext;
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
  EXPECT_EQ(State.ScreenOriginX, 330);
  EXPECT_EQ(State.PlotterViewport, (DeviceRect{0, 0, 0, 0}));
  EXPECT_EQ(State.PlotterArea, (DeviceRect{0, 0, 0, 0}));
  EXPECT_EQ(State.PlotterScaleX, 0);
  EXPECT_EQ(State.PlotterScaleY, 0);
  EXPECT_EQ(State.PlotterOriginX, 0);
  EXPECT_EQ(State.PlotterOriginY, 0);

  State.PlotterOn = true;
  PlotterStateForTesting().PlotWidth = 10860;
  PlotterStateForTesting().PlotHeight = 7910;
  SetPlotterViewport();
  FitDevices();
  EXPECT_EQ(State.PlotterOriginX, 5621);
  EXPECT_EQ(State.PlotterOriginY, 4015);
}

TEST_F(FittingTest, FittingFormsTheFarCornerAgainButLeavesClipRect) {
  State.AspectRatio = 1.0_ext;
  SetScreenViewport();
  State.XMin = -6.0_ext;
  FitScreen();
  EXPECT_EQ(State.XMax, 0x1.e181431f85cb0d68p+2_ext);  // XRange - 6
  EXPECT_EQ(State.ClipRect.xmin, -7.0_ext);
  EXPECT_EQ(State.ClipRect.xmax, 0x1.a181431f85cb0d68p+2_ext);
}

}  // namespace

}  // namespace rose
