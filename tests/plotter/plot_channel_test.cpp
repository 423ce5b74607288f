#include "plotter/plot_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/reset_for_testing.h"
#include "console/text.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "system/system_calls.h"
#include "tests/support/child_process.h"
#include "tests/support/program_texts.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

// The program's own channel and file name, which the tests bind and open.
PlotterState& plotter = PlotterStateForTesting();

class PlotChannelTest : public testing::Test {
 protected:
  void TearDown() override {
    sys::SetWrite(nullptr);
    ResetConsoleForTesting();
    ResetPlotterStateForTesting();
  }
  TempDir dir;
};

TEST_F(PlotChannelTest, NamesReachTheSystemsPortsAndDevices) {
  using K = ChannelKind;
  struct Case {
    const char* name;
    ChannelKind kind;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"Lpt1", K::kPort, "/dev/lp0", "/dev/usb/lp0"},
      {"lpt2:", K::kPort, "/dev/lp1", "/dev/usb/lp1"},
      {"LPT3", K::kPort, "/dev/lp2", "/dev/usb/lp2"},
      {"prn", K::kPort, "/dev/lp0", "/dev/usb/lp0"},
      {"COM1", K::kPort, "/dev/ttyS0", nullptr},
      {"com4:", K::kPort, "/dev/ttyS3", nullptr},
      {"Aux:", K::kPort, "/dev/ttyS0", nullptr},
      {"NUL", K::kDevice, "/dev/null", nullptr},
      {"con:", K::kStandardOutput, nullptr, nullptr},
      {"", K::kStandardOutput, nullptr, nullptr},
      // Everything else is a path, as typed.
      {"LPT4", K::kFile, nullptr, nullptr},
      {"COM0", K::kFile, nullptr, nullptr},
      {"LPT1::", K::kFile, nullptr, nullptr},
      {" LPT1", K::kFile, nullptr, nullptr},
      {"LPT1.DAT", K::kFile, nullptr, nullptr},
      {"dir/con", K::kFile, nullptr, nullptr},
      {":", K::kFile, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelTarget target = ChannelTargetOf(c.name);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_STREQ(target.devices[0], c.first);
    EXPECT_STREQ(target.devices[1], c.second);
  }
}

TEST_F(PlotChannelTest, ABoundNameIsCutTo79AndBeforeANul) {
  const std::string hundred(100, 'n');
  struct Case {
    std::string name;
    std::string bound;
  };
  const Case cases[] = {
      {hundred, hundred.substr(0, 79)},
      {std::string("plot\0.hgl", 9), "plot"},
      {std::string("\0x", 2), ""},
      {hundred.substr(0, 79), hundred.substr(0, 79)},
  };
  for (const Case& c : cases) {
    BindPlotChannel(plotter.PlotFile, c.name);
    EXPECT_EQ(plotter.PlotFile.name.View(), c.bound);
  }
}

// A device that answers each write of the plot channel as a script says.
enum class Reply { kWhole, kHalf, kInterrupted, kNothing, kFail };
struct ScriptedReply {
  Reply reply;
  int err = 0;
};
const std::vector<ScriptedReply>* script = nullptr;
std::size_t next_reply = 0;

ssize_t ScriptedWrite(int fd, const void* data, std::size_t size) {
  ScriptedReply r =
      next_reply < script->size() ? (*script)[next_reply] : ScriptedReply{Reply::kWhole};
  ++next_reply;
  switch (r.reply) {
    case Reply::kWhole:
      return ::write(fd, data, size);
    case Reply::kHalf:
      return ::write(fd, data, size / 2);
    case Reply::kInterrupted:
      errno = EINTR;
      return -1;
    case Reply::kNothing:
      return 0;
    case Reply::kFail:
      break;
  }
  errno = r.err;
  return -1;
}

TEST_F(PlotChannelTest, AUnitIsWrittenWholeOrTheProgramStops) {
  using R = Reply;
  struct Case {
    const char* what;
    std::vector<ScriptedReply> replies;
    bool printer;
    int exit_code;
    std::string stored;
  };
  const std::string both = "PU;PA-5,12;PU";
  const Case cases[] = {
      {"an interrupted write is made again",
       {{R::kInterrupted}, {R::kInterrupted}},
       false,
       0,
       both},
      {"a short write's rest follows", {{R::kHalf}, {R::kWhole}, {R::kHalf}}, false, 0, both},
      {"disk full", {{R::kWhole}, {R::kFail, ENOSPC}}, false, 101, "PU;PA-5,12;"},
      {"quota exceeded", {{R::kFail, EDQUOT}}, false, 101, ""},
      {"a write that stores nothing", {{R::kWhole}, {R::kNothing}}, false, 101, "PU;PA-5,12;"},
      {"a unit cut by a full disk, cut off", {{R::kHalf}, {R::kFail, ENOSPC}}, false, 101, ""},
      {"the second unit cut, cut off",
       {{R::kWhole}, {R::kHalf}, {R::kFail, EFBIG}},
       false,
       101,
       "PU;PA-5,12;"},
      {"a printer out of paper", {{R::kFail, ENOSPC}}, true, 159, ""},
      {"a printer's write fault", {{R::kWhole}, {R::kFail, EIO}}, true, 160, "PU;PA-5,12;"},
      {"an input/output error", {{R::kFail, EIO}}, false, 160, ""},
      {"a closed pipe", {{R::kFail, EPIPE}}, false, 160, ""},
      {"a device not ready", {{R::kFail, ENXIO}}, false, 152, ""},
      {"a read-only file system", {{R::kFail, EROFS}}, false, 150, ""},
      {"anything else", {{R::kFail, EINVAL}}, false, 162, ""},
  };
  const std::string path = dir / "plot.hgl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult result = RunInChild([&] {
      BindPlotChannel(plotter.PlotFile, path);
      OpenBoundPlotChannel(plotter.PlotFile);
      plotter.PlotFile.printer = c.printer;
      script = &c.replies;
      sys::SetWrite(ScriptedWrite);
      PlotterMoveTo(plotter.PlotFile, {-5, 12});
      PlotterCommand(plotter.PlotFile, "PU");
    });
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(WithoutPlace(result.output), c.exit_code == 0 ? "" : StopMessage(c.exit_code));
    EXPECT_EQ(FileContent(path), c.stored);
  }
}

// A port tells what failed in the line after the stop: at its first unit
// what kept it from opening (no device, no hardware behind the device, or
// the device's refusal), and of a failed write its device and why. The
// channels are set up as an opening leaves them: no port is ever opened.
TEST_F(PlotChannelTest, APortSaysWhatFailedAfterTheStop) {
  const std::string refused = dir / "ttyS1";  // not there: no group to name
  struct Case {
    const char* name;
    const char* device;  // as the opening found it
    int open_err;        // the opening's error; 0: opened, onto /dev/null
    int write_err;       // the write's, once opened
    bool printer;
    int code;
    std::string note;
  };
  const Case cases[] = {
      {"COM1", nullptr, ENOENT, 0, false, 160, "COM1: no serial port at /dev/ttyS0"},
      {"lpt3:", nullptr, ENOENT, 0, false, 160, "LPT3: no printer at /dev/lp2 or /dev/usb/lp2"},
      {"Lpt2", "/dev/lp1", ENXIO, 0, false, 160,
       "LPT2: no printer at /dev/lp1 (No such device or address)"},
      {"COM2", refused.c_str(), EACCES, 0, false, 5,
       "COM2: cannot open '" + refused + "': Permission denied"},
      {"PRN", "/dev/lp0", 0, ENOSPC, true, 159, "PRN: the printer at /dev/lp0 is out of paper"},
      {"aux", "/dev/ttyS0", 0, EIO, false, 160,
       "AUX: cannot write '/dev/ttyS0': Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScriptedReply> replies = {{Reply::kFail, c.write_err}};
    ChildResult result = RunInChild([&] {
      PlotChannel& channel = plotter.PlotFile;
      BindPlotChannel(channel, c.name);
      channel.open = true;
      channel.device = c.device;
      channel.printer = c.printer;
      if (c.open_err == 0) {
        channel.fd = ::open("/dev/null", O_WRONLY);
      } else {
        channel.fd = -1;
        channel.port_err = c.device != nullptr ? c.open_err : 0;
        channel.absent_error = c.code;
      }
      script = &replies;
      sys::SetWrite(ScriptedWrite);
      PlotterCommand(channel, "IN;");
    });
    EXPECT_EQ(result.exit_code, c.code);
    EXPECT_EQ(WithoutPlace(result.output), StopMessage(c.code));
    EXPECT_EQ(result.errors, "roseplot: " + c.note + "\n");
  }
}

TEST_F(PlotChannelTest, AChannelNeverBoundOrNeverOpenedStops) {
  struct Case {
    const char* what;
    void (*body)();
    int exit_code;
  };
  const Case cases[] = {
      {"another kind on the first call",
       [] { OpenPlotChannel(plotter.PlotFile, plotter.PlotFileName, 7); }, 102},
      {"a unit before any opening", [] { PlotterCommand(plotter.PlotFile, "PU"); }, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult result = RunInChild(c.body);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(WithoutPlace(result.output), StopMessage(c.exit_code));
  }
}

TEST_F(PlotChannelTest, AnotherKindOpensTheBoundNameAgain) {
  const std::string path = dir / "again.hgl";
  BindPlotChannel(plotter.PlotFile, path);
  OpenBoundPlotChannel(plotter.PlotFile);
  PlotterCommand(plotter.PlotFile, "IN;");
  ASSERT_EQ(FileContent(path), "IN;");
  OpenPlotChannel(plotter.PlotFile, plotter.PlotFileName, -1);
  EXPECT_EQ(plotter.PlotFile.name.View(), path);
  EXPECT_EQ(FileContent(path), "");  // emptied again
  PlotterCommand(plotter.PlotFile, "PU");
  EXPECT_EQ(FileContent(path), "PU");
}

TEST_F(PlotChannelTest, TheFileDialogueReadsTheNameAsTyped) {
  const std::string& prompt = kPlotFilePrompt;
  struct Case {
    const char* what;
    std::string typed;
    int dialogues;
    std::string name;   // PlotFileName
    std::string bound;  // the channel's name
    bool standard_output;
  };
  const std::string long_line(300, 'a');
  const Case cases[] = {
      {"a name", "plot.hgl\nnext", 1, "plot.hgl", "plot.hgl", false},
      {"spaces kept, the CR before the line end dropped", "  two words \r\n", 1, "  two words ",
       "  two words ", false},
      {"a CR inside the line kept", "a\rb\n", 1, "a\rb", "a\rb", false},
      {"255 characters kept, 79 used", long_line + "\nrest", 1, long_line.substr(0, 255),
       long_line.substr(0, 79), false},
      {"the end of input ends the line", "last", 1, "last", "last", false},
      {"an empty line", "\n", 1, "", "", true},
      {"no input at all", "", 1, "", "", true},
      {"each call asks again", "first\nsecond\n", 2, "second", "second", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult result = RunInChild(
        [&] {
          if (::chdir(dir.Path().c_str()) != 0) ::_exit(90);
          for (int i = 0; i < c.dialogues; ++i)
            OpenPlotChannel(plotter.PlotFile, plotter.PlotFileName, kPlotFile);
          if ((plotter.PlotFile.fd == STDOUT_FILENO) != c.standard_output) ::_exit(91);
          Write("|");
          Write(plotter.PlotFileName);
          Write("|");
          Write(plotter.PlotFile.name);
        },
        c.typed);
    EXPECT_EQ(result.exit_code, 0);
    std::string expected;
    for (int i = 0; i < c.dialogues; ++i) expected += prompt;
    EXPECT_EQ(result.output, expected + "|" + c.name + "|" + c.bound);
    if (!c.standard_output) {
      EXPECT_TRUE(std::filesystem::exists(dir / c.bound));
    }
  }
}

}  // namespace

}  // namespace rose
