#include "plotter/hpgl.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/recording_driver.h"
#include "platform/system_calls.h"
#include "plotter/plot_channel.h"
#include "plotunit/drawing_state.h"
#include "plotunit/graphics_start.h"

namespace rose {

namespace {

// Every write(2) the program makes while a test runs, one entry a call. The
// plot channel writes nothing else, so each entry is one unit.
std::vector<std::string> writes;

ssize_t RecordWrite(int, const void* data, std::size_t size) {
  writes.emplace_back(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}

class HpglTest : public testing::Test {
 protected:
  void SetUp() override {
    writes.clear();
    BindPlotChannel("NUL");
    OpenBoundPlotChannel();
    sys::SetWriteForTesting(RecordWrite);
    State.PlotterOn = true;
  }
  void TearDown() override {
    sys::SetWriteForTesting(nullptr);
    CloseGraph();
    SelectGraphicsDriver(nullptr);
    ResetConsoleForTesting();
    ResetDrawingStateForTesting();
  }
};

using Units = std::vector<std::string>;

TEST_F(HpglTest, EachUnitIsComposedInFullAndWrittenOnce) {
  struct Case {
    const char* what;
    std::function<void()> send;
    Units units;
  };
  const Case cases[] = {
      {"move to the origin",
       [] {
         PlotterMoveTo({0, 0});
       },
       {"PU;PA0,0;"}},
      {"move with a negative x",
       [] {
         PlotterMoveTo({-5, 12});
       },
       {"PU;PA-5,12;"}},
      {"move to the extremes",
       [] {
         PlotterMoveTo({-32768, 32767});
       },
       {"PU;PA-32768,32767;"}},
      {"line with pen 8",
       [] {
         PlotterLineTo({10859, 7909}, 8);
       },
       {"SP8;", "PD;PA10859,7909;"}},
      {"line with pen 0",
       [] {
         PlotterLineTo({0, 0}, 0);
       },
       {"SP0;", "PD;PA0,0;"}},
      {"line with pen 15",
       [] {
         PlotterLineTo({1, -1}, 15);
       },
       {"SP15;", "PD;PA1,-1;"}},
      {"the longest units",
       [] {
         PlotterLineTo({-32768, -32768}, -32768);
       },
       {"SP-32768;", "PD;PA-32768,-32768;"}},
      {"rectangle",
       [] {
         PlotterRectangle({0, 0, 10860, 7910}, 8);
       },
       {"PU;PA0,0;", "SP8;", "PD;PA10860,0;", "SP8;", "PD;PA10860,7910;", "SP8;", "PD;PA0,7910;",
        "SP8;", "PD;PA0,0;", "PU"}},
      {"degenerate rectangle",
       [] {
         PlotterRectangle({5, 5, 5, 5}, 7);
       },
       {"PU;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;",
        "PD;PA5,5;", "PU"}},
      {"unsorted corners",
       [] {
         PlotterRectangle({9, 8, -1, -2}, 15);
       },
       {"PU;PA9,8;", "SP15;", "PD;PA-1,8;", "SP15;", "PD;PA-1,-2;", "SP15;", "PD;PA9,-2;", "SP15;",
        "PD;PA9,8;", "PU"}},
      {"command bytes as they are",
       [] {
         PlotterCommand({"LB\0\r\n\x03;", 7});
       },
       {std::string("LB\0\r\n\x03;", 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writes.clear();
    c.send();
    EXPECT_EQ(writes, c.units);
  }
}

TEST_F(HpglTest, StartSequenceFollowsTheOrientation) {
  const Units landscape = {"\033E", "\033%0B", "IN;IP;IW;VS20;SP1", "RO90"};
  const Units other = {"\033E", "\033%0B", "IN;IP;IW;VS20;SP1"};
  struct Case {
    Byte orientation;
    Int16 paper_before;  // a format set before the start is not used
    Units units;
    Int16 width, height;
  };
  const Case cases[] = {
      {0, 0, landscape, 10860, 7910}, {0, 3, landscape, 10860, 7910}, {1, 0, other, 7910, 10860},
      {1, 3, other, 7910, 10860},     {2, 3, other, 123, 456},  // the extents are left as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "orientation " << int{c.orientation} << ", format " << c.paper_before);
    writes.clear();
    State.Orientation = c.orientation;
    State.PaperFormat = c.paper_before;
    State.PlotWidth = 123;
    State.PlotHeight = 456;
    StartPlotter();
    EXPECT_EQ(writes, c.units);
    EXPECT_EQ(State.PaperFormat, 4);
    EXPECT_EQ(State.PlotWidth, c.width);
    EXPECT_EQ(State.PlotHeight, c.height);
  }
}

TEST_F(HpglTest, NothingIsSentWithPlotterOutputOff) {
  State.PlotterOn = false;
  State.PaperFormat = 3;
  StartPlotter();
  PlotterSetup();
  EXPECT_EQ(writes, Units{});
  EXPECT_EQ(State.PaperFormat, 3);
  EXPECT_EQ(State.PlotWidth, 0);
  EXPECT_EQ(State.PlotHeight, 0);
}

// The frame and the axes of the program's landscape A4 plot, sent with the
// device values they map to.
TEST_F(HpglTest, FrameAndAxesFormOneUnbrokenByteSequence) {
  PlotterCommand("PW0.1");
  PlotterRectangle({0, 0, 10859, 7909}, 8);
  PlotterCommand("PW");
  PlotterCommand("PW0.1");
  PlotterMoveTo({0, 4015});
  PlotterLineTo({10859, 4015}, 8);
  PlotterMoveTo({5621, 0});
  PlotterLineTo({5621, 7909}, 8);
  PlotterCommand("PW");
  EXPECT_EQ(writes.size(), 20u);
  EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), std::string()),
            "PW0.1PU;PA0,0;SP8;PD;PA10859,0;SP8;PD;PA10859,7909;SP8;PD;PA0,7909;SP8;PD;PA0,0;"
            "PUPWPW0.1PU;PA0,4015;SP8;PD;PA10859,4015;PU;PA5621,0;SP8;PD;PA5621,7909;PW");
}

// Notes how many units had been written when the end marker began.
class MarkerDriver : public RecordingDriver {
 public:
  void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    if (units_before_marker < 0) units_before_marker = static_cast<int>(writes.size());
    RecordingDriver::Line(x1, y1, x2, y2);
  }
  int units_before_marker = -1;
};

TEST_F(HpglTest, EndSequenceComesBeforeTheMarkerAndTheKeyWait) {
  for (bool plotter_on : {true, false}) {
    SCOPED_TRACE(plotter_on ? "plotter on" : "plotter off");
    MarkerDriver driver;
    SelectGraphicsDriver(&driver);
    driver.KeysOnWait({' '});
    State.PlotterOn = plotter_on;
    StartGraphics("");
    writes.clear();
    FinishPicture();
    const Units end = plotter_on ? Units{"SP0;", "\033E"} : Units{};
    EXPECT_EQ(writes, end);
    EXPECT_EQ(driver.units_before_marker, static_cast<int>(writes.size()));
    SelectGraphicsDriver(nullptr);
    ResetConsoleForTesting();
  }
}

}  // namespace

}  // namespace rose
