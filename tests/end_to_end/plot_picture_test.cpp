// The whole plot of a run built with plotter output on and the file channel,
// on a virtual display: the plot file byte for byte against a reviewed
// golden file, one write(2) per unit, and the file as an HP-GL viewer draws it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

#include "graphics/drivers/window_driver.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/golden_file.h"
#include "tests/support/program_texts.h"
#include "tests/support/rgb_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
constexpr milliseconds kPatience(10000);
// In the sanitize build: the leak check cannot run under the tracer.
constexpr char kNoLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0";

// Whether strace can trace here: a machine may forbid ptrace.
bool CanTrace() { return RunProgram(TracedCommand({"/bin/true"}, "/dev/null")).exit_code == 0; }

// One run of the plotting build: the file name typed at the console, the
// window closed once the picture is complete, every write(2) traced where
// tracing is allowed.
class PlotPictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(::access("/usr/bin/strace", X_OK), 0) << "strace is missing";
    dir = fs::temp_directory_path() / ("roseplot-plot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    VirtualDisplay display;
    ASSERT_TRUE(display.Running()) << "Xvfb did not start";
    const std::string log = (dir / "trace.log").string();
    traced = CanTrace();
    const std::vector<std::string> command =
        traced ? TracedCommand({ROSEPLOT_PLOTFILE_BINARY}, log)
               : std::vector<std::string>{ROSEPLOT_PLOTFILE_BINARY};
    BackgroundProgram program(command, {"DISPLAY=" + display.Name(), kNoLeakCheck},
                              Input::kOpenPipe);
    program.Type((dir / "rose.hgl").string() + "\n");
    unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u) << "no window titled \"" << kWaitingTitle << "\"";
    display.Screen().Close(window);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    exit_code = program.ExitCode();
    output = program.Output();
    plot = FileContent(dir / "rose.hgl");
    if (!traced) return;
    std::optional<std::vector<TracedWrite>> log_writes = ReadTraceLog(log);
    ASSERT_TRUE(log_writes.has_value()) << "strace did not trace the run to its end";
    writes = std::move(*log_writes);
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  static fs::path dir;
  static bool traced;
  static int exit_code;
  static std::string output;
  static std::string plot;
  static std::vector<TracedWrite> writes;
};

fs::path PlotPictureTest::dir;
bool PlotPictureTest::traced = false;
int PlotPictureTest::exit_code = -1;
std::string PlotPictureTest::output;
std::string PlotPictureTest::plot;
std::vector<TracedWrite> PlotPictureTest::writes;

TEST_F(PlotPictureTest, TheRunAsksForTheFileAndEndsNormally) {
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(output, kPlotFilePrompt);
}

TEST_F(PlotPictureTest, ThePlotFileIsTheReviewedStream) {
  const std::string start =
      "\x1b"
      "E"
      "\x1b"
      "%0B"
      "IN;IP;IW;VS20;SP1"
      "RO90";
  const std::string frame_and_axes =
      "PW0.1PU;PA0,0;SP8;PD;PA10859,0;SP8;PD;PA10859,7909;SP8;PD;PA0,7909;SP8;PD;PA0,0;PUPW"
      "PW0.1PU;PA0,4015;SP8;PD;PA10859,4015;PU;PA5621,0;SP8;PD;PA5621,7909;PW"
      "PW0.1";
  const std::string end =
      "SP0;"
      "\x1b"
      "E";
  EXPECT_EQ(plot.substr(0, start.size() + frame_and_axes.size()), start + frame_and_axes);
  ASSERT_GE(plot.size(), end.size());
  EXPECT_EQ(plot.substr(plot.size() - end.size()), end);

  EXPECT_TRUE(MatchesGolden(Golden(ROSEPLOT_TEST_DATA "/rose_plot.hgl"), plot));
}

TEST_F(PlotPictureTest, EachUnitLeavesTheProgramAsOneWrite) {
  if (!traced) GTEST_SKIP() << "strace may not trace on this machine";
  // The plot channel's fd is the one the printer reset goes to.
  int plot_fd = -1;
  for (const TracedWrite& w : writes) {
    if (w.fd > STDERR_FILENO && w.bytes ==
                                    "\x1b"
                                    "E") {
      plot_fd = w.fd;
      break;
    }
  }
  ASSERT_GE(plot_fd, 0) << "no write of the printer reset";
  std::vector<std::string> units = WritesTo({ChildResult{}, writes}, plot_fd);
  // 4 start, 12 frame, 8 axes, 30 ticks of 3 and 2 widths, one move and 315
  // segments of 3, 13 legend units, 2 end.
  EXPECT_EQ(units.size(), 4u + 12u + 8u + 92u + 1u + 945u + 13u + 2u);
  std::string joined;
  for (const std::string& unit : units) joined += unit;
  EXPECT_TRUE(joined == plot) << "the writes are not the file's bytes";
  for (const TracedWrite& w : writes) {
    if (w.fd == plot_fd) {
      EXPECT_EQ(w.result, static_cast<long>(w.bytes.size()));
    }
  }
}

// What a standard HP-GL viewer makes of the plot: hp2xx draws it as a PNG,
// turned back from the landscape rotation; frame, axes, ticks, curve and
// labels must stand where the plot puts them. hp2xx knows eight pens: it
// draws pen 15 (curve and labels) with pen 7, and says so.
TEST_F(PlotPictureTest, AnHpglViewerDrawsThePicture) {
  ASSERT_EQ(::access("/usr/bin/hp2xx", X_OK), 0) << "hp2xx is missing";
  const fs::path picture_path = dir / "rose-hp2xx.png";
  ChildResult hp2xx =
      RunTool({"/usr/bin/hp2xx", "-q", "-m", "png", "-r", "270", "-c", "12345674", "-d", "150",
               "-f", picture_path.string(), (dir / "rose.hgl").string()});
  ASSERT_EQ(hp2xx.exit_code, 0) << hp2xx.output;
  const RgbImage picture = ReadPng(picture_path.string());
  ASSERT_FALSE(picture.Empty());
  const int w = picture.width;
  const int h = picture.height;
  EXPECT_GT(w, h);  // landscape, as on the screen
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
    return std::array<int, 3>{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
  };
  const std::array<int, 3> paper = {255, 255, 255};
  // How many pixels of the box [x0, x1) x [y0, y1) are drawn on.
  auto inked = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) n += at(x, y) != paper;
    return n;
  };
  // A plot position (x across, y upwards, 0 to 10859 and 7909) in the picture.
  auto px = [&](int x) { return x * (w - 1) / 10859; };
  auto py = [&](int y) { return (h - 1) - y * (h - 1) / 7909; };

  // The frame: all four edges drawn along their whole length.
  EXPECT_GE(inked(0, 0, w, 2), w * 9 / 10);
  EXPECT_GE(inked(0, h - 2, w, h), w * 9 / 10);
  EXPECT_GE(inked(0, 0, 2, h), h * 9 / 10);
  EXPECT_GE(inked(w - 2, 0, w, h), h * 9 / 10);
  // The axes through world (0, 0) at plot (5621, 4015), in the frame's pen.
  const int axis_x = px(5621);
  const int axis_y = py(4015);
  EXPECT_GE(inked(0, axis_y - 2, w, axis_y + 3), w * 9 / 10);
  EXPECT_GE(inked(axis_x - 2, 0, axis_x + 3, h), h * 9 / 10);
  EXPECT_EQ(at(axis_x, py(7000)), at(px(1000), axis_y));
  // The major tick at x = 5 (plot x 9636) reaches 80 units above and below
  // the axis; between the ticks the axis has nothing across it.
  EXPECT_GT(inked(px(9636) - 2, py(4095), px(9636) + 3, py(4030)), 0);
  EXPECT_GT(inked(px(9636) - 2, py(4000), px(9636) + 3, py(3934)), 0);
  EXPECT_EQ(inked(px(9236) - 2, py(4095), px(9236) + 3, py(4030)), 0);
  // The curve: the petal on the positive x axis ends at plot x 8431, in
  // another pen than the axis; nothing of it reaches beyond 3.6 units.
  EXPECT_NE(at(px(8425), axis_y), at(px(1000), axis_y));
  EXPECT_GT(inked(px(8300), py(4200), px(8440), axis_y - 3), 0);
  EXPECT_EQ(inked(px(8540), py(4600), px(8900), axis_y - 3), 0);
  // The six labels from plot (20, 7770) downwards, 140 units apart, and
  // nothing further down in that corner.
  for (int line = 0; line < 6; ++line) {
    const int baseline = 7770 - 140 * line;
    SCOPED_TRACE(line);
    EXPECT_GT(inked(px(20), py(baseline + 100), px(1200), py(baseline) + 1), 20);
  }
  EXPECT_EQ(inked(px(20), py(6880), px(1200), py(6200)), 0);
}

}  // namespace

}  // namespace rose
