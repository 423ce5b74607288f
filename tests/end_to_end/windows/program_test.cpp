// The program of the Windows build (roseplot.exe, cross-built with
// mingw-w64) run under Wine, against this machine's program: the picture
// and the plots it writes, its run-time errors with their places, and its
// answers to bad command lines. The commands that start it come in
// ROSEPLOT_WINDOWS_COMMAND and ROSEPLOT_WINDOWS_ZERO_SCALE_COMMAND (the
// build with centimetres per unit 0), their words apart by "|", as the
// Windows build's suite gives them (scripts/test-windows.sh); without them
// the tests skip.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fake_plotter.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

// The words of a command given in the environment variable, or none. A
// command that CMake's env starts ("cmake|-E|env|WINEPREFIX=…|wine64|…")
// is started here without it, its settings made in this process, so that
// a signal sent to the command reaches Wine itself.
std::vector<std::string> CommandFrom(const char* variable) {
  std::vector<std::string> words;
  const char* command = std::getenv(variable);
  if (command == nullptr || *command == '\0') return words;
  for (std::string rest = command;;) {
    const std::size_t bar = rest.find('|');
    words.push_back(rest.substr(0, bar));
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  if (words.size() > 2 && words[1] == "-E" && words[2] == "env") {
    words.erase(words.begin(), words.begin() + 3);
    while (!words.empty() && words.front().find('=') != std::string::npos) {
      const std::size_t equals = words.front().find('=');
      ::setenv(words.front().substr(0, equals).c_str(), words.front().substr(equals + 1).c_str(),
               1);
      words.erase(words.begin());
    }
  }
  return words;
}

// A path of this machine as the Windows program names it: Wine's drive Z:
// is the root of this machine's file system.
std::string WindowsName(const std::string& path) {
  std::string name = "Z:" + path;
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

class WindowsProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (windows_.empty() || zero_scale_.empty()) {
      GTEST_SKIP() << "ROSEPLOT_WINDOWS_COMMAND is not set: the Windows build's suite sets it "
                      "(scripts/test-windows.sh)";
    }
  }

  // Wine's session of the prefix (its server and the desktop process,
  // which has no display for these runs) ends before the next tests, which
  // show windows, start theirs: a session lingers a few seconds after its
  // last program.
  static void TearDownTestSuite() {
    const std::vector<std::string> command = CommandFrom("ROSEPLOT_WINDOWS_COMMAND");
    if (command.empty()) return;
    const std::string wine = command.front();
    RunProgram({wine.substr(0, wine.rfind('/') + 1) + "wineserver", "-w"});
  }

  // A run of the Windows program, or of its build with scale 0.
  ChildResult RunWindows(const std::vector<std::string>& arguments, bool zero_scale = false) {
    std::vector<std::string> argv = zero_scale ? zero_scale_ : windows_;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
  }
  static ChildResult RunNative(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
  }

  TempDir dir;
  const std::vector<std::string> windows_ = CommandFrom("ROSEPLOT_WINDOWS_COMMAND");
  const std::vector<std::string> zero_scale_ = CommandFrom("ROSEPLOT_WINDOWS_ZERO_SCALE_COMMAND");
};

// The picture and the plot of every machine, bit for bit: the README's
// picture and the reviewed plots where there are ones, and what this
// machine's program writes with settings of a run.
TEST_F(WindowsProgramTest, ThePictureAndThePlotAreThoseOfThisMachine) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    const char* picture;  // the reviewed files, where there are ones
    const char* plot;
  };
  const Case cases[] = {
      {"the settings built in",
       {},
       ROSEPLOT_SOURCE_DIR "/docs/roseplot.png",
       ROSEPLOT_TEST_DATA "/rose_plot.hgl"},
      {"portrait",
       {"--portrait"},
       ROSEPLOT_SOURCE_DIR "/docs/roseplot.png",
       ROSEPLOT_TEST_DATA "/rose_plot_portrait.hgl"},
      {"other settings",
       {"--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin", "-5.125"},
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> native = {"--png", dir / "native.png", "--plot", dir / "native.hgl"};
    native.insert(native.end(), c.settings.begin(), c.settings.end());
    const ChildResult native_run = RunNative(native);
    ASSERT_EQ(native_run.exit_code, 0) << native_run.errors;
    std::vector<std::string> windows = {"--png", WindowsName(dir / "rose.png"), "--plot",
                                        WindowsName(dir / "rose.hgl")};
    windows.insert(windows.end(), c.settings.begin(), c.settings.end());
    const ChildResult run = RunWindows(windows);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "");
    const std::string picture = FileContent(dir / "rose.png");
    const std::string plot = FileContent(dir / "rose.hgl");
    EXPECT_FALSE(picture.empty());
    EXPECT_FALSE(plot.empty());
    EXPECT_TRUE(picture == FileContent(dir / "native.png"));
    EXPECT_TRUE(plot == FileContent(dir / "native.hgl"));
    if (c.picture != nullptr) {
      EXPECT_TRUE(picture == FileContent(c.picture));
    }
    if (c.plot != nullptr) {
      EXPECT_TRUE(plot == FileContent(c.plot));
    }
    // The replaced files' temporaries are gone.
    EXPECT_EQ(FileNames(dir.Path()),
              (std::vector<std::string>{"native.hgl", "native.png", "rose.hgl", "rose.png"}));
  }
}

// A plotter on a serial line, through SetCommState and ReadFile with its
// timeouts: the tests' own plotter on a pseudo-terminal, which the Wine
// prefix's registry maps to COM8 (Wine maps every COM port to a serial
// device of this machine otherwise: the mapping is made first, and checked,
// so that no run reaches a port of the machine's own). Paced by query and
// by XON/XOFF the plotter keeps every byte of the plot, and --ask-plotter
// has its answers.
TEST_F(WindowsProgramTest, APlotterOnAComPortKeepsEveryByte) {
  const std::string wine = windows_.front();
  const std::string ports = "HKLM\\Software\\Wine\\Ports";
  for (const std::string handshake : {"query", "xon"}) {
    SCOPED_TRACE(handshake);
    FakePlotterConfig config;
    config.xon_xoff = handshake == "xon";
    FakePlotter plotter(config);
    ASSERT_TRUE(plotter.Ready());
    const ChildResult mapped =
        RunProgram({wine, "reg", "add", ports, "/v", "COM8", "/d", plotter.Port(), "/f"});
    ASSERT_EQ(mapped.exit_code, 0) << mapped.output << mapped.errors;
    // Wine reads its ports' mapping when its session starts: the session of
    // the runs before, which may still be there, ends first.
    RunProgram({wine.substr(0, wine.rfind('/') + 1) + "wineserver", "-w"});
    const ChildResult run = RunWindows(
        {"--png", "NUL", "--line", "9600,8N1", "--handshake", handshake, "--plot", "COM8"});
    EXPECT_TRUE(WaitUntil(DeadlineIn(std::chrono::seconds(20)), [&] { return plotter.Idle(100); }));
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(plotter.Dropped(), 0u);
    EXPECT_TRUE(plotter.Kept() == FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl"))
        << "kept " << plotter.Kept().size() << " bytes";
    if (handshake == "query") {
      const ChildResult asked = RunWindows({"--ask-plotter", "COM8"});
      EXPECT_EQ(asked.exit_code, 0) << asked.errors;
      EXPECT_EQ(asked.output,
                "Plotter on COM8: 7475A\nBuffer: 1024 bytes\nStatus: 8 (initialised)\n"
                "Error: 0 (none)\n");
    }
  }
  RunProgram({wine, "reg", "delete", ports, "/v", "COM8", "/f"});
}

// The plot on the standard output: the bytes as they are, no line end
// translated (the plot has CR LF of its own and lone LFs in none).
TEST_F(WindowsProgramTest, ThePlotOnTheStandardOutputIsTheFilesBytes) {
  const ChildResult run = RunWindows({"--plot", "-", "--png", WindowsName(dir / "rose.png")});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_TRUE(run.output == FileContent(ROSEPLOT_TEST_DATA "/rose_plot.hgl"));
}

// The run-time errors: the number, the exit code, a place that the
// program's debug information names (addr2line takes the image base, 0x140000000,
// plus the offset), and the note after it that names the file, in the
// system's words for why.
TEST_F(WindowsProgramTest, RunTimeErrorsEndTheRunWithTheirNumberAndPlace) {
  ::mkdir((dir / "folder").c_str(), 0755);
  // The software extended real stops in its own check of the division, the
  // x87 at the division itself.
  const char* extended = std::getenv("ROSEPLOT_WINDOWS_EXTENDED");
  const bool soft = extended != nullptr && std::string(extended) == "soft";
  struct Case {
    const char* what;
    bool zero_scale;
    std::vector<std::string> arguments;
    int code;
    const char* source;  // the file of the place
    std::string note;    // how the note begins; empty: none
  };
  const Case cases[] = {
      {"centimetres per unit 0: a division by zero",
       true,
       {"--png", WindowsName(dir / "z.png")},
       200,
       soft ? "numbers/soft_extended.h" : "plotunit/world_window.cpp",
       ""},
      {"the plot into a folder that is not there",
       false,
       {"--plot", WindowsName(dir / "missing/rose.hgl"), "--png", WindowsName(dir / "a.png")},
       3,
       "plotter/plot_channel.cpp",
       "roseplot: cannot write '" + WindowsName(dir / "missing/rose.hgl") + "': "},
      {"the plot into a folder",
       false,
       {"--plot", WindowsName(dir / "folder"), "--png", WindowsName(dir / "b.png")},
       5,
       "plotter/plot_channel.cpp",
       "roseplot: cannot write '" + WindowsName(dir / "folder") + "': "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildResult run = RunWindows(c.arguments, c.zero_scale);
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.code));
    if (!c.note.empty()) {
      EXPECT_EQ(run.errors.rfind(c.note, 0), 0u) << run.errors;
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    const std::size_t at = run.output.find(" at ");
    ASSERT_NE(at, std::string::npos);
    const std::string place = run.output.substr(at + 4, 4) + run.output.substr(at + 9, 4);
    const unsigned long long address = 0x140000000ULL + std::stoull(place, nullptr, 16);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", address);
    const std::vector<std::string>& command = c.zero_scale ? zero_scale_ : windows_;
    const ChildResult line = RunProgram({ROSEPLOT_MINGW_ADDR2LINE, "-e", command.back(), hex});
    EXPECT_NE(line.output.find(c.source), std::string::npos) << line.output << line.errors;
  }
  // Nothing was written where the runs failed.
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"folder"});
}

// Ctrl+C, which Wine gives the program as the console's Ctrl+C when it
// gets SIGINT, ends a drawing of hours as Ctrl+C ends a console program,
// with STATUS_CONTROL_C_EXIT (of which the shell sees the low 8 bits), and
// the half-written picture removed first.
TEST_F(WindowsProgramTest, CtrlCEndsTheRunWithTheHalfWrittenPictureRemoved) {
  std::vector<std::string> argv = windows_;
  for (const char* word : {"--turns", "1000", "--step", "1e-9", "--png"}) argv.push_back(word);
  argv.push_back(WindowsName(dir / "rose.png"));
  const SignalledRun run = SignalWhenBegun(
      argv, SIGINT, [&] { return !FileNames(dir.Path()).empty(); }, std::chrono::seconds(60));
  ASSERT_TRUE(run.begun) << "no temporary file";
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.result.exit_code, 0xC000013A & 0xFF);
  EXPECT_TRUE(FileNames(dir.Path()).empty());
}

// A bad command line: exit code 2 and the words of this machine's program,
// before anything is opened; the help and the version alike.
TEST_F(WindowsProgramTest, TheCommandLineIsAnsweredAsOnThisMachine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--scale", "9", "--png", "x.png"},
      {"--cm-per-unit", "0", "--png", "x.png"},
      {"--xmin", "nan", "--png", "x.png"},
      {"--plot"},
      {"--png", "-", "--plot", "-"},
      {"stray"},
      {"--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    const ChildResult native = RunNative(arguments);
    const ChildResult run = RunWindows(arguments);
    EXPECT_EQ(run.exit_code, native.exit_code);
    EXPECT_EQ(run.output, native.output);
    EXPECT_EQ(run.errors, native.errors);
  }
  EXPECT_TRUE(FileNames(dir.Path()).empty());
}

}  // namespace

}  // namespace rose
