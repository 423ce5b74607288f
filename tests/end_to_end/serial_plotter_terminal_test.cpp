// A paced plot on a real terminal (bash in tmux), cut short by Ctrl+C:
// its progress, and the tests' own plotter on a pseudo-terminal
// (tests/support/fake_plotter.h) ends with a whole command and then the pen
// up and put away.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fake_plotter.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_shell.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

bool SameSettings(const termios& before, const termios& after) {
  return before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
         before.c_cflag == after.c_cflag && before.c_lflag == after.c_lflag;
}

TEST(SerialPlotterOnTerminal, CtrlCLeavesThePenUpAndPutAway) {
  TempDir dir;
  const ChildResult file_run = RunProgram({"/usr/bin/env", "-u", "DISPLAY", ROSEPLOT_BINARY,
                                           "--png", "/dev/null", "--plot", dir / "plot.hgl"});
  ASSERT_EQ(file_run.exit_code, 0) << file_run.errors;
  const std::string wanted = FileContent(dir / "plot.hgl");

  // Slow: the plot takes some seconds to draw. Paced by query: by XON/XOFF
  // the whole of this plot fits in what the system buffers for a
  // pseudo-terminal, and the run is over before the plotter is half done.
  FakePlotterConfig config;
  config.draw_rate = 4000;
  config.line_rate = 8000;
  for (const std::string handshake : {"query"}) {
    FakePlotter plotter(config);
    ASSERT_TRUE(plotter.Ready());
    TmuxShell shell({"DISPLAY=", kLeakSuppressions});
    ASSERT_TRUE(shell.Running()) << "tmux did not start";
    const termios before = shell.Settings();
    shell.Run(std::string(ROSEPLOT_BINARY) + " --png " + (dir / "rose.png") +
              " --line 9600,8N1 --handshake " + handshake + " --plot " + plotter.Port());
    ASSERT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return plotter.Kept().size() > 3000; }));
    // The progress line tells the bytes taken of the plot's whole length,
    // and the time left.
    const std::string progress = " of " + std::to_string(wanted.size()) + " bytes taken, ";
    EXPECT_TRUE(shell.WaitForScreen(progress, kPatience)) << shell.Screen();
    shell.Press("C-c");
    // The shell's status of a job that SIGINT ended, once it is back.
    shell.Run("echo \"rc=$?\"");
    EXPECT_TRUE(shell.WaitForScreen("rc=130", kPatience)) << shell.Screen();
    EXPECT_TRUE(WaitUntil(DeadlineIn(kPatience), [&] { return plotter.Idle(200); }));

    const std::string kept = plotter.Kept();
    const std::string end = "PU;SP0;";
    ASSERT_GT(kept.size(), end.size());
    EXPECT_EQ(kept.substr(kept.size() - end.size()), end) << handshake;
    const std::string drawn = kept.substr(0, kept.size() - end.size());
    EXPECT_LT(drawn.size(), wanted.size()) << handshake << ": the plot was cut short";
    EXPECT_EQ(wanted.substr(0, drawn.size()), drawn) << handshake;
    const std::vector<std::size_t> ends = PlotUnitEnds(wanted);
    EXPECT_NE(std::find(ends.begin(), ends.end(), drawn.size()), ends.end())
        << handshake << ": the plot breaks off inside a unit, at byte " << drawn.size();
    EXPECT_EQ(plotter.Dropped(), 0u);
    EXPECT_TRUE(SameSettings(before, shell.Settings()));
  }
}

}  // namespace

}  // namespace rose
