#include "plotunit/pen.h"

#include <gtest/gtest.h>

#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/graphics_start.h"
#include "plotunit/private/unit_state.h"
#include "tests/support/fitted_window.h"
#include "tests/support/plot_capture.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

using Units = std::vector<std::string>;

class PenTest : public RecordedScreenTest {
 protected:
  void SetUp() override {
    RecordedScreenTest::SetUp();
    StartGraphics("");
  }
  // The screen calls since graphics started.
  std::string Drawn() const {
    std::string text = driver.Transcript();
    return text.substr(text.find("ClearDevice\n") + 12);
  }

  PlotCapture plot;
};

TEST_F(PenTest, ALineOnTheXAxisGoesToScreenAndPlotter) {
  for (bool plotter_on : {false, true}) {
    SCOPED_TRACE(plotter_on ? "plotter on" : "plotter off");
    FitProgramWindow(plotter_on);
    WorldLineTo({0.0_ext, 0.0_ext}, {3.5_ext, 0.0_ext}, 15);
    EXPECT_EQ(Drawn(), "SetColor(15)\nLine(330, 237, 495, 237)\n");
    const Units units = plotter_on ? Units{"PU;PA5621,4015;", "SP15;", "PD;PA8431,4015;"} : Units{};
    EXPECT_EQ(plot.Units(), units);
    EXPECT_TRUE(State.SegmentVisible);
    EXPECT_EQ(State.CurrentPoint.x, 3.5_ext);
    EXPECT_EQ(State.CurrentPoint.y, 0.0_ext);
    CloseGraph();
    driver = RecordingDriver();
    StartGraphics("");
    plot.Clear();
  }
}

TEST_F(PenTest, ASegmentWhollyBeyondOneEdgeDrawsAndWritesNothing) {
  FitProgramWindow(/*plotter_on=*/true);
  State.SegmentVisible = true;
  WorldLineTo({7.0_ext, 0.0_ext}, {8.0_ext, 1.0_ext}, 15);
  EXPECT_EQ(Drawn(), "");
  EXPECT_EQ(plot.Units(), Units{});
  EXPECT_FALSE(State.SegmentVisible);
  EXPECT_EQ(State.CurrentPoint.x, 8.0_ext);
  EXPECT_EQ(State.CurrentPoint.y, 1.0_ext);
}

TEST_F(PenTest, ASegmentOfLengthZeroIsOnePixelAndOnePlotterPoint) {
  FitProgramWindow(/*plotter_on=*/true);
  WorldLineTo({1.0_ext, 1.0_ext}, {1.0_ext, 1.0_ext}, 7);
  EXPECT_EQ(Drawn(), "SetColor(7)\nLine(377, 190, 377, 190)\n");
  EXPECT_EQ(plot.Units(), (Units{"PU;PA6424,4818;", "SP7;", "PD;PA6424,4818;"}));
}

TEST_F(PenTest, MovesGoToTheClampedPointAndTellWhetherItIsInTheWindow) {
  FitProgramWindow(/*plotter_on=*/true);
  struct Case {
    WorldPoint p;
    const char* screen;
    const char* plotter;
    bool visible;
  };
  const Case cases[] = {
      {{-10.0_ext, 10.0_ext}, "MoveTo(0, 8)\n", "PU;PA0,7909;", false},
      {{-7.0_ext, 0.0_ext}, "MoveTo(0, 237)\n", "PU;PA0,4015;", true},  // on the left edge
      {{0.0_ext, 0.0_ext}, "MoveTo(330, 237)\n", "PU;PA5621,4015;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const std::size_t before = driver.Calls().size();
    plot.Clear();
    State.SegmentVisible = !c.visible;
    WorldMoveTo(c.p);
    EXPECT_EQ(driver.Calls().size(), before + 1);
    EXPECT_EQ(driver.Calls().back() + "\n", c.screen);
    EXPECT_EQ(plot.Units(), Units{c.plotter});
    EXPECT_EQ(State.SegmentVisible, c.visible);
    EXPECT_EQ(State.CurrentPoint.x, c.p.x);
    EXPECT_EQ(State.CurrentPoint.y, c.p.y);
  }
}

TEST_F(PenTest, APolylineThatLeavesTheWindowDrawsOnlyItsPartsInside) {
  FitProgramWindow(/*plotter_on=*/true);
  WorldMoveTo({0.0_ext, 0.0_ext});
  const WorldPoint vertices[] = {{10.0_ext, 0.0_ext}, {10.0_ext, 1.0_ext}, {0.0_ext, 1.0_ext}};
  for (WorldPoint v : vertices) WorldLineTo(State.CurrentPoint, v, 15);
  // Out through the right edge, a segment wholly beyond it, back in along
  // y = 1: no line runs along the edge or back from where the way out was
  // cut.
  EXPECT_EQ(Drawn(),
            "MoveTo(330, 237)\n"
            "SetColor(15)\nLine(330, 237, 638, 237)\n"
            "SetColor(15)\nLine(638, 190, 330, 190)\n");
  EXPECT_EQ(plot.Units(), (Units{"PU;PA5621,4015;",                               //
                                 "PU;PA5621,4015;", "SP15;", "PD;PA10859,4015;",  //
                                 "PU;PA10859,4818;", "SP15;", "PD;PA5621,4818;"}));
  EXPECT_EQ(State.CurrentPoint.x, 0.0_ext);
  EXPECT_EQ(State.CurrentPoint.y, 1.0_ext);
}

TEST_F(PenTest, ScreenLinesSetTheirColourEachTime) {
  ScreenMoveTo({1, 2});
  ScreenLineTo({3, 4}, 8);
  ScreenLineTo({5, 6}, 8);
  EXPECT_EQ(Drawn(), "MoveTo(1, 2)\nSetColor(8)\nLineTo(3, 4)\nSetColor(8)\nLineTo(5, 6)\n");
  EXPECT_EQ(plot.Units(), Units{});
}

}  // namespace

}  // namespace rose
