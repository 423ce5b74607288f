// The plot for each device (--device), with and without joined strokes
// (--join), from the real binary: each stream holds only its device's
// commands, as the program's own reader reads them; hp2xx draws the same
// picture from every one; the pen's lifts, lengths and bytes that
// --plot-info tells are those of the stream; and a sheet that cannot hold
// the plot is refused before the plot file is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "plotter/device_profiles.h"
#include "plotter/hpgl.h"
#include "plotter/pen_interpreter.h"
#include "plotter/plot_summary.h"
#include "tests/support/child_process.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

// The commands of a stream, as the program's reader reads them.
class CommandList final : public PlotDrawing {
 public:
  void Line(const PenState&, PlotNumber, PlotNumber) override {}
  void RunEnds(const PenState&) override {}
  void Label(const PenState&, std::string_view, PlotNumber) override {}
  void Read(std::string_view command) override { commands.emplace(command); }
  std::set<std::string> commands;
};

// The first sheet of the profile that holds a landscape plot: "NAME:PAPER".
std::string DeviceThatHoldsThePlot(const DeviceProfile& profile) {
  for (int i = 0; i < profile.paper_count; ++i) {
    if (PlotOverflowMessage({&profile, i}, kLandscape).empty()) {
      return std::string(profile.name) + ":" +
             std::string(profile.papers[static_cast<std::size_t>(i)].name);
    }
  }
  return {};
}

class DeviceProfileTest : public testing::Test {
 protected:
  // The plot of a run, or empty when the run failed.
  std::string Plot(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--plot", dir / "plot.hgl", "--svg",
                                     "/dev/null"};
    argv.insert(argv.end(), options.begin(), options.end());
    const ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    return run.exit_code == 0 ? FileContent(dir / "plot.hgl") : std::string();
  }
  TempDir dir;
};

TEST_F(DeviceProfileTest, EachStreamHoldsOnlyTheCommandsOfItsDevice) {
  const std::vector<std::vector<std::string>> settings = {
      {},
      {"--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin", "-5.125"},
      {"--amplitude", "-2.5", "--frequency", "2.5", "--turns", "2", "--cm-per-unit", "0.5"},
  };
  for (const DeviceProfile& profile : DeviceProfiles()) {
    const std::string device = DeviceThatHoldsThePlot(profile);
    ASSERT_FALSE(device.empty()) << profile.name << " holds the plot on no sheet";
    for (const std::vector<std::string>& setting : settings) {
      for (const bool join : {false, true}) {
        SCOPED_TRACE(device + (join ? " --join " : " ") + std::to_string(setting.size()));
        std::vector<std::string> options = setting;
        options.insert(options.end(), {"--device", device});
        if (join) options.push_back("--join");
        const std::string plot = Plot(options);
        ASSERT_FALSE(plot.empty());
        CommandList list;
        PenInterpreter reader(list);
        reader.Add(plot);
        for (const std::string& command : list.commands) {
          EXPECT_TRUE(DeviceSends(profile, command)) << command << " is no command of it";
        }
        // Drawing, labels and the pen: every device is sent them.
        for (const char* command : {"SP", "PU", "PD", "PA", "LB"}) {
          EXPECT_EQ(list.commands.count(command), 1u) << command;
        }
      }
    }
  }
  // The program's own device is the stream without the option.
  EXPECT_EQ(Plot({"--device", "default"}), Plot({}));
}

// hp2xx draws every device's stream, joined or not, as it draws the
// program's own stream, pixel for pixel: turned back from RO90 where the
// stream turns the plot (an HP-GL/2 page), as it is where the device's x is
// the sheet's long side.
TEST_F(DeviceProfileTest, Hp2xxDrawsTheSamePictureFromEveryStream) {
  ASSERT_EQ(::access("/usr/bin/hp2xx", X_OK), 0) << "hp2xx is missing";
  auto draw = [&](const std::string& plot, bool turned, const std::string& name) {
    WriteFile(dir / (name + ".hgl"), plot);
    std::vector<std::string> argv = {"/usr/bin/hp2xx", "-q", "-m", "png", "-d", "75"};
    if (turned) argv.insert(argv.end(), {"-r", "270"});
    argv.insert(argv.end(), {"-f", dir / (name + ".png"), dir / (name + ".hgl")});
    const ChildResult hp2xx = RunTool(argv);
    EXPECT_EQ(hp2xx.exit_code, 0) << hp2xx.output;
    return ReadPng(dir / (name + ".png"));
  };
  const RgbImage own = draw(Plot({}), true, "own");
  ASSERT_FALSE(own.Empty());
  for (const DeviceProfile& profile : DeviceProfiles()) {
    for (const bool join : {false, true}) {
      const std::string device = DeviceThatHoldsThePlot(profile);
      SCOPED_TRACE(device + (join ? " --join" : ""));
      std::vector<std::string> options = {"--device", device};
      if (join) options.push_back("--join");
      const RgbImage picture = draw(Plot(options), !profile.long_side_x, "device");
      EXPECT_EQ(Difference(picture, own), "");
    }
  }
}

// The stream read by hand: the pen's lifts (PU where it was down), its
// length drawn, in plotter units, and the stream's bytes.
struct StreamCount {
  long lifts = 0;
  double down_units = 0;
};

StreamCount CountOf(const std::string& plot) {
  StreamCount count;
  bool down = false;
  long x = 0;
  long y = 0;
  for (std::size_t i = 0; i + 1 < plot.size(); ++i) {
    const std::string command = plot.substr(i, 2);
    if (command == "LB") {
      i = plot.find('\003', i);
    } else if (command == "PU") {
      count.lifts += down;
      down = false;
    } else if (command == "PD") {
      down = true;
    } else if (command == "PA") {
      char* end = nullptr;
      const long to_x = std::strtol(plot.c_str() + i + 2, &end, 10);
      const long to_y = std::strtol(end + 1, &end, 10);
      if (down) count.down_units += std::hypot(to_x - x, to_y - y);
      x = to_x;
      y = to_y;
    }
  }
  return count;
}

// A number that --plot-info tells after the label, as text.
std::string Told(const std::string& info, const std::string& label) {
  const std::size_t at = info.find(label + ": ");
  if (at == std::string::npos) return "(not told)";
  const std::size_t from = at + label.size() + 2;
  return info.substr(from, info.find_first_of(" \n", from) - from);
}

// The built-in rose lifts the pen 315 times for its curve alone; joined,
// the curve is one stroke, and the frame, the axes and each tick one each.
// --plot-info, alone, tells what the stream holds.
TEST_F(DeviceProfileTest, JoinedStrokesLiftThePenOnlyBetweenStrokes) {
  struct Case {
    std::vector<std::string> options;
    long lifts;  // 1 frame, 2 axes, 30 ticks, the curve's
  };
  const Case cases[] = {
      {{}, 1 + 2 + 30 + 315},
      {{"--join"}, 1 + 2 + 30 + 1},
      {{"--device", "hp7475a:a3", "--join"}, 1 + 2 + 30 + 1},
      // A pen plotter's strokes keep the pen down without --join.
      {{"--device", "hp7550a:a3"}, 1 + 2 + 30 + 1},
  };
  double drawn = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default" : c.options.back());
    const std::string plot = Plot(c.options);
    const StreamCount count = CountOf(plot);
    EXPECT_EQ(count.lifts, c.lifts);
    // Joined or not, the pen draws the same.
    if (drawn < 0) drawn = count.down_units;
    EXPECT_NEAR(count.down_units, drawn, 1e-6);

    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--plot-info"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ChildResult info = RunProgram(Headless(argv));
    ASSERT_EQ(info.exit_code, 0) << info.errors;
    EXPECT_EQ(info.errors, "");
    EXPECT_EQ(Told(info.output, "pen lifts"), std::to_string(c.lifts));
    EXPECT_EQ(Told(info.output, "bytes"), std::to_string(plot.size()));
    char down_cm[32];
    std::snprintf(down_cm, sizeof down_cm, "%.1f", count.down_units / kUnitsPerCm);
    EXPECT_EQ(Told(info.output, "pen down"), down_cm);
  }
  // Ahead of a run that plots, it is told on the standard error, and the
  // plot is sent as without it.
  const ChildResult run = RunProgram(
      Headless({ROSEPLOT_BINARY, "--plot-info", "--plot", dir / "told.hgl", "--svg", "/dev/null"}));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Told(run.errors, "pen lifts"), std::to_string(cases[0].lifts));
  EXPECT_EQ(FileContent(dir / "told.hgl"), Plot({}));
}

// The estimate from the plot's measure, as the plotter layer gives it: the
// length drawn at the pen-down speed, the travel at the pen-up speed, and
// each lift.
TEST(PlotSummaryTest, TheEstimateIsTheLengthsAtTheSpeedsAndTheLifts) {
  // 400 units across and 300 up drawn, 500 back with the pen up.
  const PlotSummary summary = MeasurePlot("IN;SP1;PU;PA0,0;PD;PA400,0;PA400,300;PU;PA0,0;SP0;");
  EXPECT_DOUBLE_EQ(summary.pen_down_units, 700);
  EXPECT_DOUBLE_EQ(summary.pen_up_units, 500);
  EXPECT_EQ(summary.lifts, 1);
  EXPECT_EQ(summary.bytes, 50);
  DeviceProfile profile = DefaultDeviceProfile();
  profile.pen_down_cm_per_s = 7;
  profile.pen_up_cm_per_s = 5;
  profile.lift_ms = 250;
  EXPECT_DOUBLE_EQ(PlotSeconds(summary, profile), 0.25 + 0.25 + 0.25);
}

// A sheet that cannot hold the plot, a turn the device is not sent or a
// device the program does not know: one line that says why, exit 2, and
// the plot file as it was.
TEST_F(DeviceProfileTest, APlotTheSheetCannotHoldIsRefusedBeforeAnyByte) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"--device", "hp7475a"},
       "--device: the plot's 10860 x 7910 plotter units overflow hp7475a:a4's range of 11040 x "
       "7721 by 189 plotter units (4.7 mm) upwards; hp7475a:a3 holds it"},
      {{"--device", "HP7475A:Letter", "--portrait"},
       "--device: the plot's 7910 x 10860 plotter units overflow hp7475a:letter's range of 7962 x "
       "10365 by 495 plotter units (12.4 mm) upwards; hp7475a:a3 holds it"},
      {{"--device", "hp7550a:a4", "--portrait"},
       "--device: the plot's 7910 x 10860 plotter units overflow hp7550a:a4's range of 7721 x "
       "11040 by 189 plotter units (4.7 mm) across; hp7550a:a3 holds it"},
      {{"--device", "hpgl1", "--portrait"},
       "--device: hpgl1:a4 is sent no rotation (RO), which a portrait plot needs"},
      {{"--device", "hp7475a:a2"},
       "--device: 'hp7475a:a2' is no device of the program; roseplot --device help lists them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    WriteFile(dir / "plot.hgl", "keep");
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--plot", dir / "plot.hgl"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.errors, "roseplot: " + c.message + "\nTry 'roseplot --help'.\n");
    EXPECT_EQ(FileContent(dir / "plot.hgl"), "keep");
  }
  const ChildResult help = RunProgram({ROSEPLOT_BINARY, "--device", "help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const DeviceProfile& profile : DeviceProfiles()) {
    EXPECT_NE(help.output.find("  " + std::string(profile.name) + ": "), std::string::npos);
  }
}

}  // namespace

}  // namespace rose
