// A fixture for tests that draw through the recording driver: the driver is
// selected before each test, and afterwards graphics are closed and the
// graphics library, the console, the drawing state and the plotter's state
// are put back.
#pragma once

#include <gtest/gtest.h>

#include "console/reset_for_testing.h"
#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotter/plotter_state.h"
#include "plotunit/drawing_state.h"

namespace rose {

class RecordedScreenTest : public testing::Test {
 protected:
  void SetUp() override { SelectGraphicsDriver(&driver); }
  void TearDown() override {
    CloseGraph();
    SelectGraphicsDriver(nullptr);
    ResetConsoleForTesting();
    ResetDrawingStateForTesting();
    ResetPlotterStateForTesting();
  }

  RecordingDriver driver;
};

}  // namespace rose
