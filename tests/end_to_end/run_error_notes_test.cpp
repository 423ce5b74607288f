// The line that the real binary's run-time error stop adds on the standard
// error: the file, port or device that failed and the system's reason, or
// the option whose value the arithmetic could not carry. The stop's own
// line and exit code stay as they are.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

// The program with argv, without any display to find.
std::vector<std::string> HeadlessRun(std::vector<std::string> argv,
                                     const std::string& program = ROSEPLOT_BINARY) {
  argv.insert(argv.begin(), program);
  return Headless(std::move(argv));
}

class RunErrorNoteTest : public testing::Test {
 protected:
  TempDir dir;
};

TEST_F(RunErrorNoteTest, EveryStopNamesWhatFailedAndWhy) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const bool printer =
      std::filesystem::exists("/dev/lp0") || std::filesystem::exists("/dev/usb/lp0");
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int code;
    std::string note;
    // The plot or a picture on the standard output, which has it to
    // itself: the stop's line goes to the standard error, before the note.
    bool output_taken = false;
  };
  const std::string missing = dir / "missing/rose";
  const Case cases[] = {
      {"a picture into a folder that is not there",
       {"--png", missing + ".png"},
       3,
       "cannot write '" + missing + ".png': No such file or directory"},
      {"a picture into a folder",
       {"--png", dir.Path()},
       5,
       "cannot write '" + dir.Path() + "': Is a directory"},
      {"an SVG on a full disk",
       {"--svg", "/dev/full"},
       101,
       "cannot write '/dev/full': No space left on device"},
      {"a plot into a folder that is not there",
       {"--plot", missing + ".hgl", "--png", "/dev/null"},
       3,
       "cannot write '" + missing + ".hgl': No such file or directory"},
      {"a plot on a full disk",
       {"--plot", "/dev/full", "--png", "/dev/null"},
       101,
       "cannot write '/dev/full': No space left on device"},
      {"a plot into a FIFO without a reader",
       {"--plot", dir / "fifo", "--png", "/dev/null"},
       152,
       "cannot write '" + dir / "fifo" + "': No such device or address"},
      {"a plot on the standard output, its picture's folder not there",
       {"--plot", "-", "--png", missing + ".png"},
       3,
       "cannot write '" + missing + ".png': No such file or directory",
       true},
      {"a picture on the standard output, the plot's folder not there",
       {"--png", "-", "--plot", missing + ".hgl"},
       3,
       "cannot write '" + missing + ".hgl': No such file or directory",
       true},
      {"a name with a control character",
       {"--png", dir / "missing/\033[2J.png"},
       3,
       "cannot write '" + dir / "missing/\\x1B[2J.png" + "': No such file or directory"},
      {"the arithmetic's overflow",
       {"--amplitude", "1e4000", "--png", "/dev/null"},
       205,
       "--amplitude 1e4000 is likely at fault: too large for the drawing's arithmetic"},
      {"an invalid operation of a world window too small",
       {"--cm-per-unit=1e4900", "--png", "/dev/null"},
       207,
       "--cm-per-unit 1e4900 is likely at fault: too large for the drawing's arithmetic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildResult run = RunProgram(HeadlessRun(c.options));
    EXPECT_EQ(run.exit_code, c.code);
    const std::string note = "roseplot: " + c.note + "\n";
    if (c.output_taken) {
      EXPECT_EQ(WithoutPlace(run.errors), StopMessage(c.code) + note);
    } else {
      EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.code));
      EXPECT_EQ(run.errors, note);
    }
  }
  // A printer port with no printer opens, as a port does, and the first
  // unit says what is missing.
  if (!printer) {
    const ChildResult run = RunProgram(HeadlessRun({"--plot", "lpt1:", "--png", "/dev/null"}));
    EXPECT_EQ(run.exit_code, 160);
    EXPECT_EQ(WithoutPlace(run.output), StopMessage(160));
    EXPECT_EQ(run.errors, "roseplot: LPT1: no printer at /dev/lp0 or /dev/usb/lp0\n");
  }
  // The files as they were: no picture, no plot, the FIFO.
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"fifo"});
}

// A serial line's or a printer's device that the user may not open, while
// its group may: the note says which group to join. The run is nobody's,
// whom the device's permissions refuse, of a copy of the program in the
// test's folder, which nobody can reach from any checkout; the device is
// one of the test's own, with the null device's numbers, so that no port
// of the machine is ever opened.
TEST_F(RunErrorNoteTest, ADeviceThatItsGroupMayOpenSaysWhichGroupToJoin) {
  constexpr uid_t kNobody = 65534;
  const group* dialout = ::getgrnam("dialout");
  if (::geteuid() != 0 || dialout == nullptr) GTEST_SKIP() << "needs root and a dialout group";
  const std::string device = dir / "ttyUSB0";
  if (::mknod(device.c_str(), S_IFCHR | 0660, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device can be made here";
  }
  ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string program = dir / "roseplot";
  std::filesystem::copy_file(ROSEPLOT_BINARY, program);
  const std::vector<std::string> command =
      ProgramCommand(HeadlessRun({"--plot", device, "--png", "/dev/null"}, program));
  const ChildResult run = RunInChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(126);
    }
    ExecCommand(command);
  });
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(WithoutPlace(run.output), StopMessage(5));
  EXPECT_EQ(run.errors, "roseplot: cannot open '" + device +
                            "': Permission denied: add yourself to the dialout group\n");
}

}  // namespace

}  // namespace rose
