/*
 * Checks that drawing calls reach the selected driver between InitGraph and CloseGraph, and that
 * outside that span they end the process with the graphics error. The fatal calls run in a child
 * process, so the test can read the exit code and output and carry on.
 */
#include "graphics/graph.h"

#include <gtest/gtest.h>

#include "graphics/drivers/recording_driver.h"
#include "tests/support/child_process.h"
#include "tests/support/program_texts.h"

namespace rose {

namespace {

// A display that is never there.
class NoDisplay : public RecordingDriver {
 public:
  bool Detect() override { return false; }
};

class GraphTest : public testing::Test {
 protected:
  void TearDown() override {
    CloseGraph();
    // The selection outlives a test, while a driver local to the test body is already destroyed
    // here.
    SelectGraphicsDriver(nullptr);
  }
};

TEST_F(GraphTest, WithoutAnAdapterTheFirstDrawingCallIsTheGraphicsError) {
  ChildResult result = RunInChild([] {
    static NoDisplay driver;
    SelectGraphicsDriver(&driver);
    Int16 graph_driver = kDetect;
    Int16 mode = 0;
    DetectGraph(graph_driver, mode);
    // Code 9 marks a wrong detection and 0 a ClearDevice that returned; neither passes for the
    // expected 1.
    if (graph_driver != kNotDetected) ::_exit(9);
    InitGraph(graph_driver, mode, "");
    GetMaxX();  // Reading the mode's values is no drawing: nothing happens yet.
    ClearDevice();
    ::_exit(0);
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, kGraphicsError);
}

TEST_F(GraphTest, CallsReachTheSelectedDriverOnlyWhileGraphicsAreOn) {
  // Not the usual 639 and 479, so a fixed screen size would fail below.
  RecordingDriver driver(799, 599);
  SelectGraphicsDriver(&driver);
  Int16 graph_driver = kDetect;
  Int16 mode = 0;
  DetectGraph(graph_driver, mode);
  EXPECT_EQ(graph_driver, kRecordingDriver);
  InitGraph(graph_driver, mode, "");
  EXPECT_EQ(GetMaxX(), 799);
  EXPECT_EQ(GetMaxY(), 599);
  Word xasp = 0, yasp = 0;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, yasp);
  SetColor(7);
  MoveTo(1, 2);
  LineTo(3, 4);
  OutTextXY(1, 0, "a \"b\"");
  CloseGraph();
  // The transcript holds one CloseGraph: the repeated call must stop before the driver.
  CloseGraph();
  EXPECT_EQ(driver.Transcript(),
            "InitGraph\nSetColor(7)\nMoveTo(1, 2)\nLineTo(3, 4)\n"
            "OutTextXY(1, 0, \"a \\\"b\\\"\")\nCloseGraph\n");
  // Closed, the next drawing call is the graphics error again.
  ChildResult after = RunInChild([] { LineTo(5, 6); });
  EXPECT_EQ(after.exit_code, 1);
  EXPECT_EQ(after.output, kGraphicsError);
}

}  // namespace

}  // namespace rose
