#include "plotunit/graphics_start.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "console/key_queue.h"
#include "console/keyboard.h"
#include "console/reset_for_testing.h"
#include "graphics/drivers/capture_driver.h"
#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/private/unit_state.h"
#include "tests/support/child_process.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

using GraphicsStartTest = RecordedScreenTest;

TEST_F(GraphicsStartTest, EndMarkerFollowsTheModeSize) {
  struct Case {
    Int16 max_x, max_y;
    const char* marker;
  };
  const Case cases[] = {
      {639, 479,
       "SetColor(8)\nLine(629, 469, 629, 449)\nLine(629, 449, 609, 449)\n"
       "Line(609, 449, 609, 469)\nLine(609, 469, 629, 469)\n"
       "Line(629, 469, 609, 449)\nLine(609, 469, 629, 449)\nCloseGraph\n"},
      {799, 599,
       "SetColor(8)\nLine(789, 589, 789, 569)\nLine(789, 569, 769, 569)\n"
       "Line(769, 569, 769, 589)\nLine(769, 589, 789, 589)\n"
       "Line(789, 589, 769, 569)\nLine(769, 589, 789, 569)\nCloseGraph\n"},
  };
  for (const Case& c : cases) {
    driver = RecordingDriver(c.max_x, c.max_y);
    driver.KeysOnWait({' '});
    StartGraphics("");
    EXPECT_EQ(State.MaxX, c.max_x);
    EXPECT_EQ(State.MaxY, c.max_y);
    EXPECT_EQ(State.AspectRatio, 1.0_ext);
    FinishPicture();
    EXPECT_EQ(driver.Transcript(), std::string("InitGraph\nClearDevice\n") + c.marker);
    ResetConsoleForTesting();
  }
}

TEST_F(GraphicsStartTest, WaitForKeyDiscardsTypedKeysAndTakesAFurtherOne) {
  StartGraphics("");
  PushKey('a');
  PushKey(0);  // an extended key, F1: both codes are typed ahead
  PushKey(59);
  driver.KeysOnWait({});
  driver.KeysOnWait({'x', 'y'});
  WaitForKey();
  EXPECT_EQ(driver.Waits(), 2);
  ASSERT_TRUE(KeyPressed());  // x was taken; y stays for whoever reads next
  EXPECT_EQ(ReadKey(), 'y');
}

// Closing the window is the key once the picture is complete; before, it
// interrupts the run as Ctrl+C does.
TEST_F(GraphicsStartTest, ClosingTheWindowEndsTheWaitOrInterruptsTheDrawing) {
  ChildResult in_wait = RunInChild([this] {
    StartGraphics("");
    driver.CloseOnWait();
    WaitForKey();
    ::_exit(driver.Waits() == 1 ? 0 : 3);
  });
  EXPECT_EQ(in_wait.exit_code, 0);
  ChildResult while_drawing = RunInChild([] {
    StartGraphics("");
    RequestClose();
    ::_exit(4);  // not reached
  });
  EXPECT_EQ(while_drawing.signal, SIGINT);
  EXPECT_EQ(while_drawing.output, "");
}

// A picture saved as a PNG has no key wait: it is complete once drawn.
TEST_F(GraphicsStartTest, APictureWithoutKeyboardDoesNotWait) {
  CloseGraph();
  CaptureDriver capture;
  SelectGraphicsDriver(&capture);
  StartGraphics("");
  PushKey('a');
  WaitForKey();
  EXPECT_TRUE(KeyPressed());  // not even the keys typed ahead are touched
  CloseGraph();
}

}  // namespace

}  // namespace rose
