// Arithmetic faults of the world geometry end the program with the run-time
// error stop, never with a silent infinity or a wrapped number; its ordinary
// arithmetic raises none.
#include <gtest/gtest.h>

#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/fitting.h"
#include "plotunit/graphics_start.h"
#include "plotunit/pen.h"
#include "plotunit/private/unit_state.h"
#include "plotunit/world_window.h"
#include "system/start.h"
#include "tests/support/child_process.h"
#include "tests/support/fitted_window.h"
#include "tests/support/plot_capture.h"
#include "tests/support/stop_message.h"

namespace rose {

namespace {

// A window with the given scale and left edge fitted to a screen of pixels
// 1.2 times as wide as high, which leaves 45 columns spare at each side.
void FitScreenWith(Extended cm_per_unit, Extended xmin) {
  State.XMin = xmin;
  State.YMin = -5.0_ext;
  State.AspectRatio = 1.2_ext;
  SetWorldWindow(cm_per_unit);
  SetScreenViewport();
  FitScreen();
}

TEST(GeometryFaultsTest, EndTheProgramWithTheirErrorNumber) {
  struct Case {
    const char* what;
    void (*body)();
    int code;
  };
  const Case cases[] = {
      {"CmPerUnit 0", [] { FitScreenWith(0.0_ext, -7.0_ext); }, 200},
      {"a viewport of zero height",
       [] {
         State.XMin = -7.0_ext;
         State.YMin = -5.0_ext;
         State.AspectRatio = 1.0_ext;
         SetWorldWindow(2.0_ext);
         State.ScreenViewport = {0, 0, 639, 0};
         FitScreen();
       },
       200},
      {"a window too large to hold", [] { FitScreenWith(1.0e-4940_ext, -7.0_ext); }, 205},
      {"an origin beyond 32 bits", [] { FitScreenWith(2.0_ext, -1.0e12_ext); }, 207},
      // -XMin x ScreenScaleX truncates to 2147483639, which fits; the area's
      // left edge, 45, added to it does not.
      {"an origin sum beyond 32 bits", [] { FitScreenWith(2.0_ext, -52992185.0_ext); }, 207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectErrorStop(c.body, c.code);
  }
}

// Each check has a call of the stop of its own, so that the place in the
// message names the check that failed: the compiler must not fold the calls
// of one function into one.
TEST(GeometryFaultsTest, TwoChecksOfOneFittingNameTwoPlaces) {
  auto place = [](void (*body)()) {
    ChildResult result = RunInChild([&] {
      StartSystem();
      body();
    });
    EXPECT_EQ(result.exit_code, 207);
    return result.output;
  };
  const std::string truncation = place([] { FitScreenWith(2.0_ext, -1.0e12_ext); });
  const std::string sum = place([] { FitScreenWith(2.0_ext, -52992185.0_ext); });
  EXPECT_EQ(WithoutPlace(truncation), WithoutPlace(sum));
  EXPECT_NE(truncation, sum);
}

// The traps stay unmasked for the whole run: no step of the geometry may
// raise one on its ordinary way, in or out of the window.
TEST(GeometryFaultsTest, OrdinaryDrawingRaisesNone) {
  ChildResult result = RunInChild([] {
    StartSystem();
    RecordingDriver driver;
    SelectGraphicsDriver(&driver);
    StartGraphics("");
    PlotCapture plot;
    FitProgramWindow(/*plotter_on=*/true);
    WorldMoveTo({-10.0_ext, 10.0_ext});
    const WorldPoint points[] = {
        {0.1_ext, 0.2_ext}, {19.2_ext, 19.2_ext}, {-7.0_ext, -5.0_ext}, {1.0e30_ext, 0.3_ext}};
    for (WorldPoint p : points) WorldLineTo(State.CurrentPoint, p, 15);
  });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
}

}  // namespace

}  // namespace rose
