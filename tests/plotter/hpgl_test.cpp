#include "plotter/hpgl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plotter/plot_channel.h"
#include "plotter/plotter_state.h"
#include "system/system_calls.h"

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
    BindPlotChannel(channel, "NUL");
    OpenBoundPlotChannel(channel);
    sys::SetWrite(RecordWrite);
  }
  void TearDown() override {
    sys::SetWrite(nullptr);
    ResetPlotterStateForTesting();
  }
  // The program's own channel, which the picture's end sequence goes to.
  PlotChannel& channel = PlotterStateForTesting().PlotFile;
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
       [this] {
         PlotterMoveTo(channel, {0, 0});
       },
       {"PU;PA0,0;"}},
      {"move with a negative x",
       [this] {
         PlotterMoveTo(channel, {-5, 12});
       },
       {"PU;PA-5,12;"}},
      {"move to the extremes",
       [this] {
         PlotterMoveTo(channel, {-32768, 32767});
       },
       {"PU;PA-32768,32767;"}},
      {"line with pen 8",
       [this] {
         PlotterLineTo(channel, {10859, 7909}, 8);
       },
       {"SP8;", "PD;PA10859,7909;"}},
      {"line with pen 0",
       [this] {
         PlotterLineTo(channel, {0, 0}, 0);
       },
       {"SP0;", "PD;PA0,0;"}},
      {"line with pen 15",
       [this] {
         PlotterLineTo(channel, {1, -1}, 15);
       },
       {"SP15;", "PD;PA1,-1;"}},
      {"the longest units",
       [this] {
         PlotterLineTo(channel, {-32768, -32768}, -32768);
       },
       {"SP-32768;", "PD;PA-32768,-32768;"}},
      {"rectangle",
       [this] {
         PlotterRectangle(channel, {0, 0, 10860, 7910}, 8);
       },
       {"PU;PA0,0;", "SP8;", "PD;PA10860,0;", "SP8;", "PD;PA10860,7910;", "SP8;", "PD;PA0,7910;",
        "SP8;", "PD;PA0,0;", "PU"}},
      {"degenerate rectangle",
       [this] {
         PlotterRectangle(channel, {5, 5, 5, 5}, 7);
       },
       {"PU;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;", "PD;PA5,5;", "SP7;",
        "PD;PA5,5;", "PU"}},
      {"unsorted corners",
       [this] {
         PlotterRectangle(channel, {9, 8, -1, -2}, 15);
       },
       {"PU;PA9,8;", "SP15;", "PD;PA-1,8;", "SP15;", "PD;PA-1,-2;", "SP15;", "PD;PA9,-2;", "SP15;",
        "PD;PA9,8;", "PU"}},
      {"command bytes as they are",
       [this] {
         PlotterCommand(channel, {"LB\0\r\n\x03;", 7});
       },
       {std::string("LB\0\r\n\x03;", 7)}},
      {"pen widths and character size",
       [this] {
         PlotterThinPen(channel);
         PlotterDefaultPenWidth(channel);
         PlotterCharacterSize(channel);
       },
       {"PW0.1", "PW", "SI,0.09,0.2"}},
      {"label text unchanged",
       [this] {
         PlotterLabel(channel, {" a;\x03\0", 5});
       },
       {std::string("LB a;\x03\0\x03;", 9)}},
      {"label of the longest line",
       [this] { PlotterLabel(channel, std::string(81, 'x')); },
       {"LB" + std::string(80, 'x') + "\x03;"}},
      {"end sequence", [this] { PlotterEnd(channel); }, {"SP0;", "\033E"}},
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
    Int16 paper = c.paper_before;
    Int16 width = 123;
    Int16 height = 456;
    StartPlotter(channel, true, c.orientation, paper, width, height);
    EXPECT_EQ(writes, c.units);
    EXPECT_EQ(paper, 4);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

// Joined, a line that starts where the pen is down with the same pen is
// "PA" alone; a move to where the pen is waits for the next unit, and is
// sent unless that unit goes on with the stroke.
TEST_F(HpglTest, JoinedStrokesSendALineThatGoesOnAsItsPointAlone) {
  struct Case {
    const char* what;
    std::function<void()> send;
    Units units;
  };
  auto first = [this] {
    PlotterMoveTo(channel, {0, 0});
    PlotterLineTo(channel, {5, 5}, 15);
  };
  const Case cases[] = {
      {"a rectangle",
       [this] {
         PlotterRectangle(channel, {0, 0, 10, 20}, 8);
       },
       {"PU;PA0,0;", "SP8;", "PD;PA10,0;", "PA10,20;", "PA0,20;", "PA0,0;", "PU"}},
      {"a line from the pen's point",
       [&] {
         first();
         PlotterMoveTo(channel, {5, 5});
         PlotterLineTo(channel, {9, 9}, 15);
       },
       {"PU;PA0,0;", "SP15;", "PD;PA5,5;", "PA9,9;"}},
      {"another pen",
       [&] {
         first();
         PlotterMoveTo(channel, {5, 5});
         PlotterLineTo(channel, {9, 9}, 7);
       },
       {"PU;PA0,0;", "SP15;", "PD;PA5,5;", "PU;PA5,5;", "SP7;", "PD;PA9,9;"}},
      {"a gap",
       [&] {
         first();
         PlotterMoveTo(channel, {6, 5});
         PlotterLineTo(channel, {9, 9}, 15);
       },
       {"PU;PA0,0;", "SP15;", "PD;PA5,5;", "PU;PA6,5;", "SP15;", "PD;PA9,9;"}},
      {"a label where the pen is",
       [&] {
         first();
         PlotterMoveTo(channel, {5, 5});
         PlotterLabel(channel, "x");
       },
       {"PU;PA0,0;", "SP15;", "PD;PA5,5;", "PU;PA5,5;", "LBx\x03;"}},
      {"another width between",
       [&] {
         first();
         PlotterThinPen(channel);
         PlotterMoveTo(channel, {5, 5});
         PlotterLineTo(channel, {9, 9}, 15);
       },
       {"PU;PA0,0;", "SP15;", "PD;PA5,5;", "PW0.1", "PU;PA5,5;", "SP15;", "PD;PA9,9;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPlotterDevice({nullptr, 0}, true);
    writes.clear();
    c.send();
    EXPECT_EQ(writes, c.units);
  }
}

// Each device is sent its own start, set-up and end, and only its
// commands: HP-GL/1 without PW, its SI and labels, the pens taken round.
TEST_F(HpglTest, EachDeviceIsSentItsOwnUnits) {
  struct Case {
    const char* device;
    Byte orientation;
    Units start;
    Units body;  // thin pen, line with pen 15, character size, label, pen width
    Units end;
  };
  const Units hpgl2_body = {"PW0.1", "SP15;", "PD;PA1,2;", "SI,0.09,0.2", "LBab\x03;", "PW"};
  const Units hpgl1_body = {"SP3;", "PD;PA1,2;", "SI0.09,0.2;", "LBab\x03"};
  const Case cases[] = {
      {"default",
       kLandscape,
       {"\033E", "\033%0B", "IN;IP;IW;VS20;SP1", "RO90"},
       hpgl2_body,
       {"SP0;", "\033E"}},
      {"hpgl2", kLandscape, {"IN;IP;IW;VS20;SP1", "RO90"}, hpgl2_body, {"SP0;"}},
      {"hpgl2", kPortrait, {"IN;IP;IW;VS20;SP1"}, hpgl2_body, {"SP0;"}},
      {"hp7475a", kLandscape, {"PS4;", "IN;IP;IW;VS20;SP1;"}, hpgl1_body, {"SP0;"}},
      {"hp7475a:a3", kPortrait, {"PS0;", "IN;IP;IW;VS20;SP1;", "RO90;"}, hpgl1_body, {"SP0;"}},
      {"hp7550a",
       kLandscape,
       {"IN;IP;IW;VS20;SP1;"},
       {"SP7;", "PD;PA1,2;", "SI0.09,0.2;", "LBab\x03"},
       {"SP0;"}},
      {"hpgl1",
       kLandscape,
       {"IN;IP;VS20;SP1;"},
       {"SP7;", "PD;PA1,2;", "SI0.09,0.2;", "LBab\x03"},
       {"SP0;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    DeviceChoice choice{};
    ASSERT_TRUE(FindDevice(c.device, choice));
    SetPlotterDevice(choice, false);
    Int16 paper = 0;
    Int16 width = 0;
    Int16 height = 0;
    writes.clear();
    StartPlotter(channel, true, c.orientation, paper, width, height);
    EXPECT_EQ(writes, c.start);
    writes.clear();
    PlotterThinPen(channel);
    PlotterLineTo(channel, {1, 2}, 15);
    PlotterCharacterSize(channel);
    PlotterLabel(channel, "ab");
    PlotterDefaultPenWidth(channel);
    EXPECT_EQ(writes, c.body);
    writes.clear();
    PlotterEnd(channel);
    EXPECT_EQ(writes, c.end);
  }
}

TEST_F(HpglTest, NothingIsSentWithPlotterOutputOff) {
  Int16 paper = 3;
  Int16 width = 0;
  Int16 height = 0;
  StartPlotter(channel, false, 0, paper, width, height);
  PlotterSetup(channel, false, 0, paper, width, height);
  EXPECT_EQ(writes, Units{});
  EXPECT_EQ(paper, 3);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace

}  // namespace rose
