// The parts of the picture drawn with other windows and arguments than the
// program's: the ticks' margins and clamping, the text block's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "graphics/drivers/recording_driver.h"
#include "graphics/graph.h"
#include "plotunit/axes.h"
#include "plotunit/fitting.h"
#include "plotunit/graphics_start.h"
#include "plotunit/private/unit_state.h"
#include "plotunit/text_block.h"
#include "plotunit/world_window.h"
#include "program/rose_curve.h"
#include "program/rose_program.h"
#include "tests/support/extended_text.h"
#include "tests/support/fitted_window.h"
#include "tests/support/plot_capture.h"
#include "tests/support/recorded_screen.h"

namespace rose {

namespace {

// One straight screen line as drawn by a MoveTo and a LineTo.
struct Stroke {
  int x1, y1, x2, y2;
};

// The strokes of the recorded MoveTo/LineTo pairs.
std::vector<Stroke> Strokes(const std::vector<std::string>& calls) {
  std::vector<Stroke> strokes;
  int x = 0, y = 0;
  for (const std::string& call : calls) {
    int a = 0, b = 0;
    if (std::sscanf(call.c_str(), "MoveTo(%d, %d)", &a, &b) == 2) {
      x = a;
      y = b;
    } else if (std::sscanf(call.c_str(), "LineTo(%d, %d)", &a, &b) == 2) {
      strokes.push_back({x, y, a, b});
      x = a;
      y = b;
    }
  }
  return strokes;
}

// How many ticks of each kind: vertical ones on the x axis, horizontal ones
// on the y axis, major (10 pixels) or minor (4 pixels) with square pixels.
struct TickCounts {
  int x_major = 0, x_minor = 0, y_major = 0, y_minor = 0;
  friend bool operator==(const TickCounts&, const TickCounts&) = default;
};

TickCounts CountTicks(const std::vector<Stroke>& strokes) {
  TickCounts counts;
  for (const Stroke& s : strokes) {
    if (s.x1 == s.x2 && std::abs(s.y2 - s.y1) == 10) ++counts.x_major;
    if (s.x1 == s.x2 && std::abs(s.y2 - s.y1) == 4) ++counts.x_minor;
    if (s.y1 == s.y2 && std::abs(s.x2 - s.x1) == 10) ++counts.y_major;
    if (s.y1 == s.y2 && std::abs(s.x2 - s.x1) == 4) ++counts.y_minor;
  }
  return counts;
}

std::ostream& operator<<(std::ostream& out, const TickCounts& c) {
  return out << "{" << c.x_major << ", " << c.x_minor << ", " << c.y_major << ", " << c.y_minor
             << "}";
}

class PicturePartsTest : public RecordedScreenTest {
 protected:
  void SetUp() override {
    RecordedScreenTest::SetUp();
    StartGraphics("");
  }
  // The program's window with its corner moved, fitted to the screen.
  void FitWindowAt(Extended x_min, Extended y_min) {
    State.CmPerUnit = 2.0_ext;
    State.XMin = x_min;
    State.YMin = y_min;
    SetWorldWindow(State.CmPerUnit);
    SetScreenViewport();
    SetPlotterViewport();
    FitDevices();
    driver = RecordingDriver();
  }
  void DrawProgramTicks() {
    DrawTicks(Real48Constant("0.1"), Real48Constant("1.0"), Real48Constant("5.0"));
  }
};

TEST_F(PicturePartsTest, TickMarginsKeepTicksOffTheEdgesExceptTheLastRunsOwn) {
  struct Case {
    Extended x_min, y_min;
    TickCounts ticks;
  };
  const Case cases[] = {
      {-7.0_ext, -5.0_ext, {4, 14, 2, 10}},  // the program's window: none at x = -7 or y = -5
      {-7.0_ext,
       -5.02_ext,
       {4, 14, 3, 10}},  // the major tick at y = -5 only; its minor one is in h
      {-7.02_ext, -5.0_ext, {4, 15, 2, 10}},  // the minor tick at x = -7 is beyond the margin
  };
  for (const Case& c : cases) {
    FitWindowAt(c.x_min, c.y_min);
    DrawProgramTicks();
    SCOPED_TRACE(testing::Message()
                 << "corner (" << ExtendedText(c.x_min) << ", " << ExtendedText(c.y_min) << ")");
    EXPECT_EQ(CountTicks(Strokes(driver.Calls())), c.ticks);
    EXPECT_EQ(State.PenNumber, 15);
  }
}

TEST_F(PicturePartsTest, AnOriginOutsideTheWindowClampsAxesAndTicksOntoItsEdges) {
  // The window from x = 2 and y = 1: the origin lies beyond its lower left
  // corner, and every tick is shorter than the distance to it.
  FitWindowAt(2.0_ext, 1.0_ext);
  DrawAxes();
  DrawProgramTicks();
  const std::vector<Stroke> strokes = Strokes(driver.Calls());
  ASSERT_EQ(strokes.size(), 2u + 34u);
  const Stroke x_axis = strokes[0];
  const Stroke y_axis = strokes[1];
  const int left = x_axis.x1;
  EXPECT_EQ(x_axis.y1, 473);  // along the bottom edge, from the left edge
  EXPECT_EQ(x_axis.y2, 473);
  EXPECT_EQ(y_axis.x1, left);  // along the left edge
  EXPECT_EQ(y_axis.x2, left);
  // Runs 1 and 2 (x = 0, 5, 10, 15 and 0 to 15), then runs 5 and 6 (y = 0,
  // 5, 10 and 0 to 10); the runs towards the negative side find nothing
  // inside. Clamped at both ends, each tick shrinks to a point on the edge.
  for (std::size_t i = 2; i < strokes.size(); ++i) {
    const Stroke& t = strokes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(t.x1, t.x2);
    EXPECT_EQ(t.y1, t.y2);
    if (i < 2 + 20) {
      EXPECT_EQ(t.y1, 473);
    } else {
      EXPECT_EQ(t.x1, left);
    }
  }
}

// The ticks counted before the picture are the ticks it draws, in the
// window that SetWorldWindow makes: with the origin inside, beside an edge,
// outside on either side, and many of them.
TEST_F(PicturePartsTest, TheTicksCountedBeforeTheyAreDrawnAreTheTicksDrawn) {
  struct Case {
    Extended cm_per_unit, x_min, y_min;
  };
  const Case cases[] = {
      {2.0_ext, -7.0_ext, -5.0_ext},    {2.0_ext, -7.02_ext, -5.02_ext},
      {2.0_ext, 2.0_ext, 1.0_ext},      {2.0_ext, -40.0_ext, -30.0_ext},
      {1.5_ext, -7.25_ext, -5.125_ext}, {0.01_ext, -7.0_ext, -5.0_ext},
      {1000.0_ext, -7.0_ext, -5.0_ext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << ExtendedText(c.cm_per_unit) << " cm, corner (" << ExtendedText(c.x_min) << ", "
                 << ExtendedText(c.y_min) << ")");
    State.CmPerUnit = c.cm_per_unit;
    State.XMin = c.x_min;
    State.YMin = c.y_min;
    SetWorldWindow(State.CmPerUnit);
    const WorldRect before = WorldWindowFor(c.cm_per_unit, c.x_min, c.y_min);
    EXPECT_TRUE(BitsOf(before.xmax) == BitsOf(State.XMax) &&
                BitsOf(before.ymax) == BitsOf(State.YMax));
    SetScreenViewport();
    SetPlotterViewport();
    FitDevices();
    driver = RecordingDriver();
    DrawProgramTicks();
    EXPECT_EQ(TickCount(before, kTickHalfLength, kMinorTickStep, kMajorTickStep),
              Strokes(driver.Calls()).size());
  }
}

TEST_F(PicturePartsTest, AStepOfZeroOrLessDrawsNoTicksAndStillEnds) {
  FitProgramWindow(false);
  DrawTicks(Real48Constant("0.1"), Real48Constant("0"), Real48Constant("-5.0"));
  EXPECT_EQ(Strokes(driver.Calls()).size(), 0u);
  EXPECT_EQ(State.PenNumber, 15);
}

TEST_F(PicturePartsTest, TextBlockOnScreenAndPlotter) {
  TextLines lines{};
  for (int i = 0; i < 10; ++i) lines[i] = std::string_view("line " + std::to_string(i + 1));
  lines[1] = std::string_view("");
  const std::string longest(80, 'x');
  lines[2] = std::string_view(longest);
  struct Case {
    bool plotter_on;
    Int16 count;
    int texts;  // lines shown on the screen
    std::size_t units;
  };
  const Case cases[] = {
      {false, 6, 6, 0}, {true, 0, 0, 1}, {true, 6, 6, 13}, {true, 12, 10, 21}, {true, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " plotter " << c.plotter_on);
    FitProgramWindow(c.plotter_on);
    driver = RecordingDriver();
    PlotCapture plot;
    DrawTextBlock(lines, c.count);
    const std::vector<std::string>& calls = driver.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "SetColor(15)");
    EXPECT_EQ(static_cast<int>(calls.size()) - 1, c.texts);
    if (c.texts >= 3) {
      EXPECT_EQ(calls[1], "OutTextXY(1, 0, \"line 1\")");
      EXPECT_EQ(calls[2], "OutTextXY(1, 10, \"\")");  // an empty line keeps its place
    }
    ASSERT_EQ(plot.Units().size(), c.units);
    if (c.units > 0) {
      EXPECT_EQ(plot.Units()[0], "SI,0.09,0.2");
    }
    if (c.units >= 7) {
      EXPECT_EQ(plot.Units()[1], "PU;PA20,7770;");
      EXPECT_EQ(plot.Units()[2], "LBline 1\x03;");
      EXPECT_EQ(plot.Units()[3], "PU;PA20,7630;");
      EXPECT_EQ(plot.Units()[4], "LB\x03;");
      EXPECT_EQ(plot.Units()[6], "LB" + longest + "\x03;");  // 84 bytes, one unit
    }
  }
}

TEST(RoseCurveTest, StartsExactlyAtThePetalTip) {
  Extended x = -1.0_ext, y = -1.0_ext;
  RosePoint(BuiltInSettings().curve, 0.0_ext, x, y);
  EXPECT_EQ(x, 3.5_ext);
  EXPECT_EQ(y, 0.0_ext);
  // A negative a mirrors the tip through the origin; a of 0 is the origin.
  RosePoint({-2.25_ext, 2.5_ext, 2, 0.01_ext}, 0.0_ext, x, y);
  EXPECT_EQ(x, -2.25_ext);
  RosePoint({0.0_ext, 7.0_ext, 1, 0.02_ext}, 1.0_ext, x, y);
  EXPECT_EQ(x, 0.0_ext);
  EXPECT_EQ(y, 0.0_ext);
}

TEST(RoseCurveTest, TheBuiltInCurveIsTheProgramsOwn) {
  const RoseCurve curve = BuiltInSettings().curve;
  EXPECT_EQ(curve.a, 3.5_ext);
  EXPECT_EQ(curve.m, 7.0_ext);
  EXPECT_EQ(curve.turns, 1);
  EXPECT_EQ(curve.step, 0.02_ext);
}

// The end of t: the program's own 2 pi for one turn, else turns x 2 pi
// rounded once (3 x 2 pi is not exact, 2 x 2 pi and 4 x 2 pi are).
TEST(RoseCurveTest, TheSweepEndsAtTurnsTimesTheExtended2Pi) {
  constexpr Extended kTwoPi = 6.28318530717958647692528676655900577_ext;
  auto end = [](Int16 turns) { return RoseEnd({3.5_ext, 7.0_ext, turns, 0.02_ext}); };
  EXPECT_EQ(end(1), kTwoPi);
  EXPECT_EQ(end(2), kTwoPi + kTwoPi);
  EXPECT_EQ(end(3), 3.0_ext * kTwoPi);
  EXPECT_EQ(end(4), 4.0_ext * kTwoPi);
  EXPECT_EQ(end(1000), 1000.0_ext * kTwoPi);
}

}  // namespace

}  // namespace rose
