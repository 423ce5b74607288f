// The real binary driven by its command line on a machine without any
// display: the picture as a PNG, the plot as a file or on the standard
// output, portrait plots, and settings given for one run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_texts.h"
#include "tests/support/rgb_image.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

// argv without any display to find: the program must not need one.
std::vector<std::string> Headless(std::vector<std::string> argv) {
  std::vector<std::string> command = {"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                      "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

class CommandRunTest : public testing::Test {
 protected:
  TempDir dir;
  const std::string golden_plot = FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl");
  const RgbImage readme_picture = ReadPng(ROSEPLOT_SOURCE_DIR "/docs/roseplot.png");
};

TEST_F(CommandRunTest, ThePictureAndThePlotAreWrittenWithoutADisplay) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // "@" stands for the test's directory
    bool plot_file;
  };
  const Case cases[] = {
      {"the picture alone", {"--png", "@/rose.png"}, false},
      {"the plot and the picture", {"--plot", "@/rose.hgl", "--png", "@/rose.png"}, true},
      {"the same with --opt=value", {"--plot=@/rose.hgl", "--png=@/rose.png"}, true},
      {"the default settings given",
       {"--cm-per-unit", "2", "--xmin", "-7", "--ymin", "-5.0", "--plot", "@/rose.hgl", "--png",
        "@/rose.png"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    for (std::string option : c.options) {
      if (std::size_t at = option.find('@'); at != std::string::npos) {
        option.replace(at, 1, dir.Path());
      }
      argv.push_back(option);
    }
    ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Difference(ReadPng(dir / "rose.png"), readme_picture), "");
    if (c.plot_file) {
      EXPECT_TRUE(FileContent(dir / "rose.hgl") == golden_plot);
    }
    ::unlink((dir / "rose.png").c_str());
    ::unlink((dir / "rose.hgl").c_str());
  }
}

TEST_F(CommandRunTest, ThePlotOnTheStandardOutputIsThePlotAlone) {
  ChildResult run = RunProgram(Headless({ROSEPLOT_BINARY, "--plot", "-", "--png", dir / "a.png"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.output == golden_plot) << "the standard output is not the golden plot";
  // Messages then go to the standard error, never into the plot.
  ChildResult no_picture = RunProgram(Headless({ROSEPLOT_BINARY, "--plot", "-"}));
  EXPECT_EQ(no_picture.exit_code, 1);
  EXPECT_EQ(no_picture.output, kStartSequence);
}

TEST_F(CommandRunTest, EachUnitIsOneWrite) {
  // LeakSanitizer cannot run under the tracer: a sanitized build leaves
  // the leak check out of this run.
  std::optional<WriteTrace> trace =
      TraceWrites(Headless({"ASAN_OPTIONS=detect_leaks=0", ROSEPLOT_BINARY, "--plot",
                            dir / "rose.hgl", "--png", dir / "rose.png"}));
  if (!trace) GTEST_SKIP() << "strace may not trace on this machine";
  EXPECT_EQ(trace->run.exit_code, 0);
  int plot_fd = -1;
  for (const TracedWrite& w : trace->writes) {
    if (w.fd > STDERR_FILENO && w.bytes == "\033E") {
      plot_fd = w.fd;
      break;
    }
  }
  ASSERT_GE(plot_fd, 0);
  const std::vector<std::string> units = WritesTo(*trace, plot_fd);
  EXPECT_EQ(units.size(), 1077u);
  std::string joined;
  for (const std::string& unit : units) joined += unit;
  EXPECT_TRUE(joined == golden_plot);
}

// Portrait: no rotation after the set-up, and the picture fitted to the
// upright page, 7910 wide and 10860 high: the frame spans the width and is
// centred in the height.
TEST_F(CommandRunTest, PortraitPlotsAreUpright) {
  ChildResult run =
      RunProgram(Headless({ROSEPLOT_BINARY, "--portrait", "--plot", "-", "--png", dir / "a.png"}));
  EXPECT_EQ(run.exit_code, 0);
  const std::string portrait = FileContent(ROSEPLOT_TEST_DATA "/rose_plot_portrait.hgl");
  EXPECT_TRUE(run.output == portrait) << "the portrait plot differs from the reviewed one";
  const std::string start = "\033E\033%0BIN;IP;IW;VS20;SP1PW0.1PU;PA0,2548;";
  EXPECT_EQ(run.output.substr(0, start.size()), start);
  EXPECT_NE(run.output.find("SP8;PD;PA7909,8309;"), std::string::npos);
}

// Settings given on the command line are the settings built in with the
// same decimals: the same plot and the same picture, byte for byte.
TEST_F(CommandRunTest, SettingsOfTheCommandLineEqualTheSameBuiltInSettings) {
  ChildResult given =
      RunProgram(Headless({ROSEPLOT_BINARY, "--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin",
                           "-5.125", "--plot", dir / "a.hgl", "--png", dir / "a.png"}));
  ChildResult built = RunProgram(
      Headless({ROSEPLOT_SETTINGS_BINARY, "--plot", dir / "b.hgl", "--png", dir / "b.png"}));
  EXPECT_EQ(given.exit_code, 0);
  EXPECT_EQ(built.exit_code, 0);
  const std::string plot = FileContent(dir / "a.hgl");
  EXPECT_FALSE(plot.empty());
  EXPECT_FALSE(plot == golden_plot);
  EXPECT_TRUE(plot == FileContent(dir / "b.hgl"));
  EXPECT_EQ(Difference(ReadPng(dir / "a.png"), ReadPng(dir / "b.png")), "");
  EXPECT_NE(Difference(ReadPng(dir / "a.png"), readme_picture), "");
}

TEST_F(CommandRunTest, AnEnlargedPictureRepeatsEachPixel) {
  ChildResult run =
      RunProgram(Headless({ROSEPLOT_BINARY, "--png", dir / "big.png", "--scale", "3"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Difference(ReadPng(dir / "big.png"), Enlarged(readme_picture, 3)), "");
}

TEST_F(CommandRunTest, APictureThatCannotBeWrittenIsARunTimeError) {
  struct Case {
    const char* what;
    std::string path;
    int code;
  };
  const Case cases[] = {
      {"a directory that does not exist", dir / "missing/rose.png", 3},
      {"a directory", dir.Path(), 5},
      {"a full disk", "/dev/full", 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult run =
        RunProgram(Headless({ROSEPLOT_BINARY, "--plot", dir / "rose.hgl", "--png", c.path}));
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.code));
  }
}

// A bad command line ends the real program before anything is opened: no
// plot file, no picture, no window, nothing on the standard output.
TEST_F(CommandRunTest, ABadCommandLineOpensAndWritesNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--plot", dir / "rose.hgl", "--png", dir / "rose.png", "--scale", "9"},
      {"--png", dir / "rose.png", "--plot", dir / "rose.hgl", "--cm-per-unit", "0"},
      {"--plot", dir / "rose.hgl", "--png", dir / "rose.png", "stray"},
      {"--png", dir / "rose.png", "--xmin", "nan", "--plot", dir / "rose.hgl"},
  };
  for (const std::vector<std::string>& options : cases) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    // With a display at hand, which a bad command line must not open.
    ChildResult run = RunProgram(argv);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(::access((dir / "rose.hgl").c_str(), F_OK), 0);
    EXPECT_NE(::access((dir / "rose.png").c_str(), F_OK), 0);
  }
}

}  // namespace

}  // namespace rose
