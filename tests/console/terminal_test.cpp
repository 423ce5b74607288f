#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/terminal.h"
#include "console/text.h"
#include "numbers/extended.h"
#include "system/start.h"
#include "tests/support/child_process.h"
#include "tests/support/opaque.h"
#include "tests/support/stop_message.h"
#include "tests/support/terminal.h"

namespace rose {

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kPatience(10000);

// The codes of the next count keys, as "0 72 27".
std::string ReadKeys(int count) {
  std::string codes;
  for (int i = 0; i < count; ++i) {
    codes += (i ? " " : "") + std::to_string(static_cast<unsigned char>(ReadKey()));
  }
  return codes;
}

// Puts the terminal on standard input into keyboard mode, as graphics do
// when they start with a keyboard; RestoreTerminal is then what closing
// them does.
void StartGraphicsOnTerminal() {
  StartSystem();
  EnterKeyboardMode();
}

// The terminal's state as the program sees it.
bool TerminalIsRaw() {
  termios settings{};
  ::tcgetattr(STDIN_FILENO, &settings);
  return !(settings.c_lflag & (ICANON | ECHO)) && (settings.c_lflag & ISIG);
}

TEST(KeyboardTest, KeysFromAPipeArriveAndItsEndIsNoKey) {
  ChildResult result = RunInChild(
      [] {
        StartSystem();
        std::string codes = ReadKeys(5);
        // The end of the input is there: no key is waiting, and none comes.
        for (int i = 0; i < 3; ++i) AwaitInput();
        Write(codes + (KeyPressed() ? " and more" : ""));
      },
      "\x1b[Ax\n\x1b");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "0 72 120 13 27");
}

// A key's sequence that the first read cuts at the end of the input
// buffer (4096 bytes) is completed by the next read: the up arrow, not
// Esc and '['. Focus reports, which are no keys, fill the buffer without
// filling the key queue.
TEST(KeyboardTest, ASequenceCutAtTheEndOfAFullBufferIsOneKey) {
  std::string typed;
  for (int i = 0; i < 1364; ++i) typed += "\x1b[I";
  typed += "ab\x1b[A";  // the first read ends after "\x1b["
  ChildResult result = RunInChild(
      [] {
        StartSystem();
        Write(ReadKeys(4));
      },
      typed);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "97 98 0 72");
}

TEST(KeyboardTest, KeysTypedOnTheTerminalArriveWithoutEcho) {
  TerminalChild child([] {
    StartGraphicsOnTerminal();
    if (!TerminalIsRaw()) ::_exit(9);
    Write("ready\n");
    // Each code as it comes, so that the test can wait for a key to be taken.
    Write("keys");
    for (int i = 0; i < 6; ++i) Write(" " + ReadKeys(1));
    Write("\n");
    RestoreTerminal();
  });
  ASSERT_TRUE(child.WaitForOutput("ready", kPatience)) << child.Output();
  child.Type("\x1b[A");
  ASSERT_TRUE(child.WaitForOutput("keys 0 72", kPatience)) << child.Output();
  // Esc alone: nothing follows it until the console has taken it for the
  // Esc key, however long the console takes to get to it.
  child.Type("\x1b");
  ASSERT_TRUE(child.WaitForOutput("keys 0 72 27", kPatience)) << child.Output();
  child.Type("\xc3\xa4\r\x7f");
  ASSERT_TRUE(child.WaitForExit(kPatience));
  EXPECT_EQ(child.ExitCode(), 0);
  EXPECT_NE(child.Output().find("keys 0 72 27 132 13 8"), std::string::npos) << child.Output();
  EXPECT_EQ(child.Output().find("[A"), std::string::npos) << "echoed: " << child.Output();
  EXPECT_TRUE(IsCooked(child.Settings()));
}

TEST(KeyboardTest, EveryWayOutGivesTheTerminalBackItsSettings) {
  enum class Way { kKey, kErrorStop, kTerminate, kInterrupt, kHangUp };
  struct Case {
    const char* name;
    Way way;
    int exit_code;
    int signal;
  };
  const Case cases[] = {
      {"a key, graphics closed", Way::kKey, 0, 0},
      {"division by zero after the key", Way::kErrorStop, 200, 0},
      {"SIGTERM", Way::kTerminate, -1, SIGTERM},
      {"Ctrl+C", Way::kInterrupt, -1, SIGINT},
      {"SIGHUP", Way::kHangUp, -1, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalChild child([&] {
      StartGraphicsOnTerminal();
      if (!TerminalIsRaw()) ::_exit(9);
      Write("ready\n");
      ReadKey();
      if (c.way == Way::kErrorStop) {
        const Extended zero = Opaque(0.0_ext);
        const Extended quotient = Opaque(1.0_ext / zero);
        (void)quotient;
      }
      RestoreTerminal();
    });
    ASSERT_TRUE(child.WaitForOutput("ready", kPatience)) << child.Output();
    switch (c.way) {
      case Way::kKey:
      case Way::kErrorStop:
        child.Type("k");
        break;
      case Way::kTerminate:
        ::kill(child.Pid(), SIGTERM);
        break;
      case Way::kInterrupt:
        child.Type("\x03");
        break;
      case Way::kHangUp:
        ::kill(child.Pid(), SIGHUP);
        break;
    }
    ASSERT_TRUE(child.WaitForExit(kPatience));
    EXPECT_EQ(child.ExitCode(), c.exit_code);
    EXPECT_EQ(child.Signal(), c.signal);
    EXPECT_TRUE(IsCooked(child.Settings()));
    if (c.way == Way::kErrorStop) {
      EXPECT_TRUE(TerminalShowsStopMessage(child.Output(), 200));
    }
  }
}

TEST(KeyboardTest, AProgramInTheBackgroundLeavesTheTerminalAlone) {
  TerminalChild child([] {
    pid_t background = ::fork();
    if (background == 0) {
      ::setpgid(0, 0);  // not the terminal's foreground group
      StartGraphicsOnTerminal();
      Write(TerminalIsRaw() ? "raw\n" : "untouched\n");
      RestoreTerminal();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(background, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      ::kill(background, SIGKILL);
      ::_exit(8);  // stopped for touching the terminal
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 7);
  });
  ASSERT_TRUE(child.WaitForExit(kPatience));
  EXPECT_EQ(child.ExitCode(), 0);
  EXPECT_NE(child.Output().find("untouched"), std::string::npos) << child.Output();
  EXPECT_TRUE(IsCooked(child.Settings()));
}

}  // namespace

}  // namespace rose
