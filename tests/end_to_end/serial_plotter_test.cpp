// The real program with a plotter on a serial line: the tests' own plotter
// on a pseudo-terminal (tests/support/fake_plotter.h), whose slave side the
// program opens by name with --plot. Each run draws headless (--png
// /dev/null), so that the whole plot is sent. No run opens a port of the
// machine's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fake_plotter.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/write_trace.h"

namespace rose {

namespace {

using Clock = std::chrono::steady_clock;

// The program with arguments, its picture to nowhere, without any display.
std::vector<std::string> HeadlessRun(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Headless(argv);
}

// The plot file of the same settings: what the plotter must end up with.
std::string PlotFile(const std::vector<std::string>& settings) {
  TempDir dir;
  std::vector<std::string> arguments = settings;
  arguments.insert(arguments.end(), {"--plot", dir / "plot.hgl"});
  const ChildResult run = RunProgram(HeadlessRun(arguments));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  return FileContent(dir / "plot.hgl");
}

// Waits until the plotter has drawn all it was sent: nothing came for
// kQuietSeconds, and its buffer is empty.
constexpr double kQuietSeconds = 0.1;
void WaitUntilDrawn(FakePlotter& plotter) {
  EXPECT_TRUE(WaitUntil(DeadlineIn(std::chrono::seconds(20)),
                        [&] { return plotter.Idle(static_cast<int>(kQuietSeconds * 1000)); }));
}

struct PlottedRun {
  ChildResult run;
  double seconds;
};

PlottedRun PlotTo(FakePlotter& plotter, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = options;
  arguments.insert(arguments.end(), {"--plot", plotter.Port()});
  const Clock::time_point start = Clock::now();
  PlottedRun plotted{RunProgram(HeadlessRun(arguments)), 0};
  WaitUntilDrawn(plotter);
  // Less the quiet that tells the plotter is done.
  plotted.seconds = std::chrono::duration<double>(Clock::now() - start).count() - kQuietSeconds;
  return plotted;
}

termios LineSettings(const FakePlotter& plotter) {
  termios settings{};
  // On the master side, tcgetattr gives the slave's settings.
  EXPECT_EQ(::tcgetattr(plotter.Master(), &settings), 0);
  return settings;
}

FakePlotterConfig Plotter(std::size_t buffer, double draw_rate) {
  FakePlotterConfig config;
  config.buffer = buffer;
  config.draw_rate = draw_rate;
  config.line_rate = 2 * draw_rate;
  return config;
}

// A plotter that draws a quarter as fast as its line carries, and slower
// than the slowest build writes the plot on a busy machine: the controls'.
FakePlotterConfig SlowPlotter(std::size_t buffer) {
  FakePlotterConfig config = Plotter(buffer, 4000);
  config.line_rate = 16000;
  return config;
}

// Unpaced, as the program writes without --line and --handshake, a
// plotter that draws slower than its line carries loses bytes: the fault
// that pacing mends, kept as the control of the runs below.
TEST(SerialPlotter, WrittenUnpacedASlowPlotterLosesBytes) {
  const std::string wanted = PlotFile({});
  for (const std::size_t buffer : {1024u, 60u}) {
    FakePlotter plotter(SlowPlotter(buffer));
    ASSERT_TRUE(plotter.Ready());
    const termios before = LineSettings(plotter);
    const PlottedRun plotted = PlotTo(plotter, {});
    EXPECT_EQ(plotted.run.exit_code, 0) << plotted.run.errors;
    EXPECT_GT(plotter.Dropped(), 0u) << "buffer " << buffer;
    EXPECT_NE(plotter.Kept(), wanted);
    std::printf("unpaced, buffer %zu: %zu of %zu bytes lost\n", buffer, plotter.Dropped(),
                wanted.size());
    // Without the options the port is left as the system had it.
    const termios after = LineSettings(plotter);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

// A plotter that sends XOFF overruns all the same when the line does not
// obey it: the control of the runs paced by XON/XOFF below, which shows that
// what keeps their bytes is the line's setting.
TEST(SerialPlotter, XoffUnobeyedASlowPlotterLosesBytes) {
  FakePlotterConfig config = SlowPlotter(1024);
  config.xon_xoff = true;
  FakePlotter plotter(config);
  ASSERT_TRUE(plotter.Ready());
  const PlottedRun plotted = PlotTo(plotter, {"--line", "9600,8N1", "--handshake", "none"});
  EXPECT_EQ(plotted.run.exit_code, 0) << plotted.run.errors;
  EXPECT_GT(plotter.Dropped(), 0u);
  std::printf("XOFF not obeyed, buffer 1024: %zu bytes lost\n", plotter.Dropped());
}

// Paced by query at both buffer sizes and by XON/XOFF, the plotter keeps
// every byte: what it kept is the plot file of the same settings, byte for
// byte, for the program's rose and for a long one.
TEST(SerialPlotter, PacedThePlotterKeepsEveryByte) {
  struct Case {
    std::vector<std::string> settings;
    double draw_rate;  // the long plot is drawn faster, to keep the test short
  };
  const Case plots[] = {{{}, 20000}, {{"--turns", "20"}, 200000}};
  struct Pacing {
    std::string handshake;
    std::size_t buffer;
  };
  const Pacing pacings[] = {{"query", 1024}, {"query", 60}, {"xon", 1024}};
  for (const Case& plot : plots) {
    const std::string wanted = PlotFile(plot.settings);
    for (const Pacing& pacing : pacings) {
      FakePlotterConfig config = Plotter(pacing.buffer, plot.draw_rate);
      config.xon_xoff = pacing.handshake == "xon";
      FakePlotter plotter(config);
      ASSERT_TRUE(plotter.Ready());
      std::vector<std::string> options = plot.settings;
      options.insert(options.end(), {"--line", "9600,8N1", "--handshake", pacing.handshake});
      const PlottedRun plotted = PlotTo(plotter, options);
      const std::string what = pacing.handshake + ", buffer " + std::to_string(pacing.buffer) +
                               ", " + std::to_string(wanted.size()) + " bytes";
      EXPECT_EQ(plotted.run.exit_code, 0) << what << ": " << plotted.run.errors;
      EXPECT_EQ(plotter.Dropped(), 0u) << what;
      EXPECT_TRUE(plotter.Kept() == wanted) << what << ": kept " << plotter.Kept().size();
      const double drawing = static_cast<double>(wanted.size()) / plot.draw_rate;
      std::printf("%s: %.2f s against %.2f s of drawing, %.2f times\n", what.c_str(),
                  plotted.seconds, drawing, plotted.seconds / drawing);
    }
  }
}

// Paced by query, each unit still leaves the program as one write, and the
// only other writes on the line are the set-up and the questions.
TEST(SerialPlotter, PacedByQueryEachUnitIsOneWrite) {
  const std::string wanted = PlotFile({});
  FakePlotter plotter(Plotter(60, 20000));
  ASSERT_TRUE(plotter.Ready());
  const std::optional<WriteTrace> trace =
      // The leak checker of the sanitizers' build cannot run under a tracer.
      TraceWrites(Headless({"ASAN_OPTIONS=detect_leaks=0", ROSEPLOT_BINARY, "--png", "/dev/null",
                            "--line", "9600,8N1", "--plot", plotter.Port()}));
  if (!trace) GTEST_SKIP() << "strace is missing or may not trace here";
  WaitUntilDrawn(plotter);
  EXPECT_EQ(trace->run.exit_code, 0) << trace->run.errors;
  int line_fd = -1;
  for (const TracedWrite& write : trace->writes) {
    if (write.bytes == "\033.@;0:") line_fd = write.fd;
  }
  ASSERT_GE(line_fd, 0) << "no set-up on the line";
  std::vector<std::string> units;
  std::size_t questions = 0;
  for (const std::string& bytes : WritesTo(*trace, line_fd)) {
    if (bytes == "\033.B" || bytes == "\033.L") {
      ++questions;
    } else if (bytes != "\033.@;0:") {
      units.push_back(bytes);
    }
  }
  std::vector<std::string> wanted_units;
  std::size_t at = 0;
  for (const std::size_t end : PlotUnitEnds(wanted)) {
    wanted_units.push_back(wanted.substr(at, end - at));
    at = end;
  }
  EXPECT_TRUE(units == wanted_units)
      << units.size() << " writes, " << wanted_units.size() << " units";
  EXPECT_GT(questions, wanted.size() / 60);
  EXPECT_TRUE(plotter.Kept() == wanted);
}

// The line is set as asked and read back: speed, framing, raw both ways, and
// the handshake's flag (RTS/CTS cannot be shown on a pseudo-terminal: its
// flag is).
TEST(SerialPlotter, TheLineHasTheSettingsAsked) {
  struct Case {
    std::vector<std::string> options;
    speed_t speed;
    tcflag_t cflag_set, cflag_clear, iflag_set, iflag_clear;
  };
  const Case cases[] = {
      {{"--line", "4800,8N2", "--handshake", "rts"},
       B4800,
       CS8 | CSTOPB | CRTSCTS,
       PARENB,
       0,
       IXON},
      {{"--line", "19200", "--handshake", "xon"}, B19200, CS8, CSTOPB | CRTSCTS, IXON, 0},
      {{"--line", "9600,8N1", "--handshake", "none"},
       B9600,
       CS8,
       PARENB | CSTOPB | CRTSCTS,
       0,
       IXON},
  };
  for (const Case& c : cases) {
    FakePlotter plotter(Plotter(1 << 20, 1e6));
    ASSERT_TRUE(plotter.Ready());
    const PlottedRun plotted = PlotTo(plotter, c.options);
    EXPECT_EQ(plotted.run.exit_code, 0) << plotted.run.errors;
    const termios now = LineSettings(plotter);
    EXPECT_EQ(::cfgetospeed(&now), c.speed) << c.options[1];
    EXPECT_EQ(now.c_cflag & (c.cflag_set | CSIZE), c.cflag_set | (c.cflag_set & CSIZE))
        << c.options[1];
    EXPECT_EQ(now.c_cflag & c.cflag_clear, 0u) << c.options[1];
    EXPECT_EQ(now.c_iflag & c.iflag_set, c.iflag_set) << c.options[1];
    EXPECT_EQ(now.c_iflag & c.iflag_clear, 0u) << c.options[1];
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    EXPECT_EQ(plotter.Dropped(), 0u);
  }
  // A pseudo-terminal has 8 data bits and no parity, whatever it is told:
  // the settings read back show it, and the run ends before the plot.
  FakePlotter plotter(Plotter(1 << 20, 1e6));
  ASSERT_TRUE(plotter.Ready());
  const PlottedRun refused = PlotTo(plotter, {"--line", "4800,7E1"});
  EXPECT_EQ(refused.run.exit_code, 2);
  EXPECT_EQ(refused.run.errors, "roseplot: --line: '" + plotter.Port() +
                                    "' does not take 4800,7E1 with handshake query\n");
  EXPECT_EQ(plotter.Kept(), "");
}

// A plotter that never answers ends a paced run within the stated time,
// with the run-time error and the line that says what to check.
TEST(SerialPlotter, APlotterThatNeverAnswersEndsTheRun) {
  FakePlotterConfig config = Plotter(1024, 20000);
  config.answers = false;
  FakePlotter plotter(config);
  ASSERT_TRUE(plotter.Ready());
  const Clock::time_point start = Clock::now();
  const ChildResult run = RunProgram(HeadlessRun({"--line", "9600,8N1", "--plot", plotter.Port()}));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 161);
  EXPECT_NE(run.output.find("Runtime error 161 at "), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("the plotter on " + plotter.Port() + " did not answer"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("switched on, its cable"), std::string::npos);
  EXPECT_LT(seconds, 6.0);
  std::printf("a silent plotter ends the run after %.2f s\n", seconds);
}

// A plotter switched off in the middle of a paced plot (the master closed)
// fails the next write with its run-time error, and nothing hangs.
TEST(SerialPlotter, APlotterSwitchedOffMidPlotFailsTheWrite) {
  for (const std::string handshake : {"query", "xon"}) {
    FakePlotterConfig config = Plotter(1024, 4000);
    config.xon_xoff = handshake == "xon";
    FakePlotter plotter(config);
    ASSERT_TRUE(plotter.Ready());
    ChildResult run;
    std::thread program([&] {
      // A long plot: more than the line's buffers in the system hold.
      run = RunProgram(
          HeadlessRun({"--turns", "20", "--handshake", handshake, "--plot", plotter.Port()}));
    });
    EXPECT_TRUE(WaitUntil(DeadlineIn(std::chrono::seconds(20)),
                          [&] { return plotter.Kept().size() > 2000; }));
    const Clock::time_point off = Clock::now();
    plotter.SwitchOff();
    program.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - off).count();
    EXPECT_GT(run.exit_code, 0) << handshake;
    EXPECT_NE(run.exit_code, 161) << handshake << ": a failed write, not an unanswered query";
    EXPECT_NE(run.output.find("Runtime error " + std::to_string(run.exit_code)), std::string::npos)
        << run.output;
    EXPECT_LT(seconds, 5.0) << handshake;
  }
}

// SIGTERM in the middle of a paced plot: the plotter's last bytes are a
// whole unit, then the pen up and put away, and the run ends by the signal.
TEST(SerialPlotter, SigtermLeavesThePenUpAndPutAway) {
  const std::string wanted = PlotFile({});
  FakePlotter plotter(Plotter(1024, 4000));
  ASSERT_TRUE(plotter.Ready());
  const SignalledRun signalled = SignalWhenBegun(
      HeadlessRun({"--line", "9600,8N1", "--plot", plotter.Port()}), SIGTERM,
      [&] { return plotter.Kept().size() > 3000; }, std::chrono::seconds(20));
  EXPECT_TRUE(signalled.begun);
  EXPECT_TRUE(signalled.ended);
  EXPECT_EQ(signalled.result.signal, SIGTERM);
  WaitUntilDrawn(plotter);
  const std::string kept = plotter.Kept();
  const std::string end = "PU;SP0;";
  ASSERT_GT(kept.size(), end.size());
  EXPECT_EQ(kept.substr(kept.size() - end.size()), end);
  const std::string drawn = kept.substr(0, kept.size() - end.size());
  EXPECT_LT(drawn.size(), wanted.size());
  EXPECT_EQ(wanted.substr(0, drawn.size()), drawn);
  const std::vector<std::size_t> ends = PlotUnitEnds(wanted);
  EXPECT_NE(std::find(ends.begin(), ends.end(), drawn.size()), ends.end())
      << "the plot breaks off inside a unit, at byte " << drawn.size();
  EXPECT_EQ(plotter.Dropped(), 0u);
}

// Settings the line cannot have, or a plot that is no line, end the run with
// exit code 2 and a line that names the option, before anything is sent
// (a file named is left as it was).
TEST(SerialPlotter, BadSettingsExitWithTwo) {
  TempDir dir;
  const std::string file = dir / "rose.hgl";
  WriteFile(file, "keep");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--line", "9601,9Z3", "--plot", file}, "roseplot: --line: '9601,9Z3': the speed 9601"},
      {{"--line", "9600,9N1", "--plot", file}, "roseplot: --line: '9600,9N1': the data bits 9"},
      {{"--line", "9600,8Z1", "--plot", file}, "roseplot: --line: '9600,8Z1': the parity Z"},
      {{"--line", "9600,8N3", "--plot", file}, "roseplot: --line: '9600,8N3': the stop bits 3"},
      {{"--handshake", "cts", "--plot", file}, "roseplot: --handshake: 'cts' is not query"},
      {{"--handshake", "rts", "--plot", file}, "roseplot: --handshake: '" + file + "' is a file"},
      {{"--handshake", "rts", "--plot", dir / "none"}, "is no device"},
      {{"--line", "9600", "--plot", "/dev/null"}, "roseplot: --line: '/dev/null' is not a serial"},
      {{"--line", "9600"}, "roseplot: --line sets up the plot's serial line: it needs --plot"},
      {{"--ask-plotter", "/dev/null", "--plot", file}, "--ask-plotter asks the plotter"},
      {{"--ask-plotter", file}, "roseplot: --ask-plotter: '" + file + "' is a file, not a serial"},
      {{"--ask-plotter", "CON"}, "roseplot: --ask-plotter: 'CON' is the standard output"},
      {{"--ask-plotter", "/dev/null"}, "roseplot: --ask-plotter: '/dev/null' is not a serial line"},
  };
  for (const Case& c : cases) {
    // --ask-plotter runs alone: without the headless run's --png.
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const bool alone = c.arguments.size() == 2 && c.arguments[0] == "--ask-plotter";
    const ChildResult run = RunProgram(alone ? argv : HeadlessRun(c.arguments));
    EXPECT_EQ(run.exit_code, 2) << c.message;
    const std::string first = run.errors.substr(0, run.errors.find('\n'));
    EXPECT_NE(first.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(FileContent(file), "keep");
  }
}

// --ask-plotter asks the plotter what it is: against the fake plotter it
// prints the model, the buffer, status and error, and exits 0; against a
// line that stays silent it says so and exits 1.
TEST(SerialPlotter, PlotterStatusAsksThePlotter) {
  FakePlotter plotter(Plotter(1024, 20000));
  ASSERT_TRUE(plotter.Ready());
  const ChildResult answered = RunProgram({ROSEPLOT_BINARY, "--ask-plotter", plotter.Port()});
  EXPECT_EQ(answered.exit_code, 0) << answered.errors;
  EXPECT_EQ(answered.output, "Plotter on " + plotter.Port() +
                                 ": 7475A\n"
                                 "Buffer: 1024 bytes\n"
                                 "Status: 8 (initialised)\n"
                                 "Error: 0 (none)\n");

  FakePlotterConfig config = Plotter(1024, 20000);
  config.answers = false;
  FakePlotter silent(config);
  ASSERT_TRUE(silent.Ready());
  const Clock::time_point start = Clock::now();
  const ChildResult none = RunProgram({ROSEPLOT_BINARY, "--ask-plotter", silent.Port()});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.output, "");
  EXPECT_NE(none.errors.find("roseplot: no plotter answered on " + silent.Port()),
            std::string::npos)
      << none.errors;
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
}

}  // namespace

}  // namespace rose
