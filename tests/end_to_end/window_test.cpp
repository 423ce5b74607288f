// The real program in the real window, on a virtual display of the test's
// own: what the window shows, and every way the run ends. The question put
// to an X display before the window: how its name is read, what counts as
// its answer.
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "console/keyboard.h"
#include "console/text.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/graph.h"
#include "graphics/posix/x11_probe.h"
#include "plotunit/graphics_start.h"
#include "system/start.h"
#include "tests/support/background_program.h"
#include "tests/support/child_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/opaque.h"
#include "tests/support/program_texts.h"
#include "tests/support/rgb_image.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kPatience(10000);

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display.Running()) << "Xvfb did not start"; }

  std::string DisplaySetting() const { return "DISPLAY=" + display.Name(); }

  // The program's picture as the capture driver draws it, with options.
  RgbImage CapturedPicture(const std::vector<std::string>& options = {}) {
    std::string path = testing::TempDir() + "capture-" + std::to_string(::getpid()) + ".png";
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--png", path};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildResult capture = RunProgram(argv);
    EXPECT_EQ(capture.exit_code, 0) << capture.output;
    RgbImage picture = ReadPng(path);
    ::unlink(path.c_str());
    return picture;
  }

  // The program on the virtual display, standard input at its end.
  BackgroundProgram StartProgram(const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    return BackgroundProgram(argv, {DisplaySetting(), kLeakSuppressions}, Input::kEndOfFile);
  }

  // Presses a key in the window as a user does: the window gets the input
  // focus, the key goes through the X server's keyboard.
  void PressKey(unsigned long window, const char* key) {
    ChildResult xdotool = RunProgram(
        {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}, {},
        {DisplaySetting()});
    EXPECT_EQ(xdotool.exit_code, 0);
  }

  // Looks at the window until it shows expected, or patience runs out.
  std::string DifferenceSettling(unsigned long window, const RgbImage& expected) {
    std::string difference;
    WaitUntil(
        DeadlineIn(kPatience),
        [&] {
          difference = Difference(display.Screen().Capture(window), expected);
          return difference.empty();
        },
        milliseconds(20));
    return difference;
  }

  VirtualDisplay display;
};

// The window shows what --png draws, and its title says the picture is
// complete; the title of another rose than the program's own names it,
// with a and m as the legend shows them.
TEST_F(WindowTest, TheWindowShowsThePictureAndAKeyEndsTheRun) {
  struct Case {
    std::vector<std::string> options;
    std::string title;
  };
  const Case cases[] = {
      {{}, kWaitingTitle},
      {{"--amplitude", "-2.25", "--frequency", "2.5"},
       "roseplot: R = -2.3 cos(2.5 t) - press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RgbImage picture = CapturedPicture(c.options);
    ASSERT_EQ(picture.width, 640);
    BackgroundProgram program = StartProgram(c.options);
    unsigned long window = display.Screen().WaitForWindow(c.title, kPatience);
    ASSERT_NE(window, 0u) << "no window titled \"" << c.title << "\"";
    EXPECT_EQ(Difference(display.Screen().Capture(window), picture), "");
    PressKey(window, "space");
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Output(), "");
  }
}

TEST_F(WindowTest, AnEnlargedWindowShowsThePictureScaledByAWholeFactor) {
  RgbImage picture = CapturedPicture();
  ASSERT_EQ(picture.width, 640);
  BackgroundProgram program = StartProgram();
  unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
  ASSERT_NE(window, 0u);
  // 1300 x 1000 holds the picture twice enlarged, 10 and 20 pixels from the
  // edges; the rest is black.
  display.Screen().Resize(window, 1300, 1000);
  RgbImage expected{1300, 1000, std::vector<std::uint8_t>(1300 * 1000 * 3, 0)};
  RgbImage twice = Enlarged(picture, 2);
  for (int y = 0; y < twice.height; ++y) {
    std::copy_n(&twice.rgb[static_cast<std::size_t>(y) * twice.width * 3], twice.width * 3,
                &expected.rgb[(static_cast<std::size_t>(y + 20) * 1300 + 10) * 3]);
  }
  EXPECT_EQ(DifferenceSettling(window, expected), "");
  display.Screen().Resize(window, 640, 480);
  EXPECT_EQ(DifferenceSettling(window, picture), "");
  PressKey(window, "Return");
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(WindowTest, LettersSpaceEnterUmlautsAndDeadKeysEndTheRun) {
  // xdotool gives a key that the keyboard map lacks a key code of its own.
  for (const char* keys : {"a", "space", "Return", "adiaeresis", "dead_acute e"}) {
    SCOPED_TRACE(keys);
    BackgroundProgram program = StartProgram();
    unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
    ASSERT_NE(window, 0u);
    std::vector<std::string> argv = {"/usr/bin/xdotool", "windowfocus", "--sync",
                                     std::to_string(window), "key"};
    for (std::string rest = keys; !rest.empty();) {
      std::size_t space = rest.find(' ');
      argv.push_back(rest.substr(0, space));
      rest = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    EXPECT_EQ(RunProgram(argv, {}, {DisplaySetting()}).exit_code, 0);
    ASSERT_TRUE(program.WaitForExit(kPatience));
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
  BackgroundProgram program = StartProgram();
  unsigned long window = display.Screen().WaitForWindow(kWaitingTitle, kPatience);
  ASSERT_NE(window, 0u);
  display.Screen().Close(window);
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Output(), "");
}

// A drawing that would take hours (billions of ticks at a scale of 1e-9 cm
// per unit) can still be ended at once: closing the window before the
// picture is complete, or Ctrl+C on the terminal, interrupts the run. The
// process ends by SIGINT, the terminal has its settings back.
TEST_F(WindowTest, AHugeDrawingIsInterruptedAtOnceByClosingTheWindowOrCtrlC) {
  const char* ways[] = {"closing the window", "Ctrl+C"};
  std::string setting = DisplaySetting();
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    TerminalChild child([&] {
      ::putenv(const_cast<char*>(setting.c_str()));
      ::putenv(const_cast<char*>(kLeakSuppressions));
      ::execl(ROSEPLOT_BINARY, ROSEPLOT_BINARY, "--cm-per-unit", "1e-9",
              static_cast<char*>(nullptr));
      ::_exit(127);
    });
    unsigned long window = display.Screen().WaitForWindow(kDrawingTitle, kPatience);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(milliseconds(200));  // well into the ticks
    if (way == ways[0]) {
      display.Screen().Close(window);
    } else {
      child.Type("\x03");
    }
    ASSERT_TRUE(child.WaitForExit(milliseconds(1000)));
    EXPECT_EQ(child.Signal(), SIGINT);
    EXPECT_TRUE(IsCooked(child.Settings()));
  }
}

TEST_F(WindowTest, ADivisionByZeroInTheProgramStopsItWith200AndNoneArisesInTheWindow) {
  std::string display_name = display.Name();
  TerminalChild child([&] {
    ::setenv("DISPLAY", display_name.c_str(), 1);
    StartSystem();  // the floating-point traps are on from here
    SelectGraphicsDriver(&WindowDriver());
    Int16 driver = kDetect;
    Int16 mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    if (driver != kWindowDriver) ::_exit(10);
    for (int i = 0; i < 200; ++i) Line(0, static_cast<Int16>(i), 639, static_cast<Int16>(479 - i));
    OutTextXY(8, 8, "Rose");
    while (KeyPressed()) ReadKey();
    // Presents, sets the title, waits a while on the window's events (the
    // console's own wait would wait for as long as none comes).
    CurrentGraphicsDriver().WaitEvents(100);
    Write("drawn\n");
    const Extended zero = Opaque(0.0_ext);
    const Extended quotient = Opaque(1.0_ext / zero);
    (void)quotient;
    ::_exit(0);
  });
  ASSERT_TRUE(child.WaitForExit(kPatience));
  EXPECT_EQ(child.ExitCode(), 200) << child.Output();
  EXPECT_TRUE(TerminalShowsStopMessage(child.Output(), 200));
  EXPECT_NE(child.Output().find("drawn\r\nRuntime error 200 at "), std::string::npos)
      << child.Output();
  EXPECT_TRUE(IsCooked(child.Settings()));
}

TEST_F(WindowTest, AKeyOrASignalOnTheProgramsTerminalEndsTheRunWithTheTerminalRestored) {
  struct Case {
    const char* name;
    int signal;  // 0: a key instead
    int exit_code;
  };
  // Every signal that ends the process gives the terminal back first; the
  // process still dies of it.
  const Case cases[] = {{"a key", 0, 0},          {"SIGTERM", SIGTERM, -1},
                        {"SIGUSR1", SIGUSR1, -1}, {"SIGUSR2", SIGUSR2, -1},
                        {"SIGALRM", SIGALRM, -1}, {"SIGABRT", SIGABRT, -1},
                        {"SIGXCPU", SIGXCPU, -1}};
  std::string setting = DisplaySetting();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalChild child([&] {
      ::putenv(const_cast<char*>(setting.c_str()));
      ::putenv(const_cast<char*>(kLeakSuppressions));
      ::execl(ROSEPLOT_BINARY, ROSEPLOT_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    });
    ASSERT_NE(display.Screen().WaitForWindow(kWaitingTitle, kPatience), 0u);
    if (c.signal == 0) {
      child.Type("q");
    } else {
      ::kill(child.Pid(), c.signal);
    }
    ASSERT_TRUE(child.WaitForExit(kPatience));
    EXPECT_EQ(child.ExitCode(), c.exit_code);
    EXPECT_EQ(child.Signal(), c.signal);
    EXPECT_TRUE(IsCooked(child.Settings()));
  }
}

TEST(NoDisplayTest, WithoutADisplayTheProgramEndsWithTheGraphicsError) {
  BackgroundProgram program({ROSEPLOT_BINARY}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                            Input::kEndOfFile);
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 1);
  EXPECT_EQ(program.Output(), kGraphicsError);
}

// The X display names that Xlib reads, and where it goes for each.
TEST(X11ProbeTest, DisplayNamesAreReadAsXlibReadsThem) {
  using Family = X11Address::Family;
  struct Case {
    const char* name;
    std::optional<X11Address> address;
  };
  const Case cases[] = {
      {":0", X11Address{true, true, "localhost", Family::kAny, 0}},
      {":12.1", X11Address{true, true, "localhost", Family::kAny, 12}},
      {"unix:3", X11Address{true, false, "", Family::kAny, 3}},
      {"unix/:4", X11Address{true, false, "", Family::kAny, 4}},
      {"unix/far:4", X11Address{true, false, "", Family::kAny, 4}},
      {"localhost:10.0", X11Address{false, true, "localhost", Family::kAny, 10}},
      {"127.0.0.1:7", X11Address{false, true, "127.0.0.1", Family::kAny, 7}},
      {"tcp/far.example:5", X11Address{false, true, "far.example", Family::kAny, 5}},
      {"inet/far:5", X11Address{false, true, "far", Family::kIPv4, 5}},
      {"inet6/far:5", X11Address{false, true, "far", Family::kIPv6, 5}},
      {"[::1]:2", X11Address{false, true, "::1", Family::kIPv6, 2}},
      {"::1:2", X11Address{false, true, "::1", Family::kAny, 2}},
      {":59535", X11Address{true, true, "localhost", Family::kAny, 59535}},
      {"", std::nullopt},
      {"0", std::nullopt},
      {":", std::nullopt},
      {":x", std::nullopt},
      {":1.", std::nullopt},
      {":1.x", std::nullopt},
      {":-1", std::nullopt},
      {":59536", std::nullopt},
      {"far", std::nullopt},
      {"decnet/far:1", std::nullopt},
      {"tcp/:1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseX11Display(c.name), c.address);
  }
}

// A server on the TCP port of an X display on 127.0.0.1 (display N is port
// 6000 + N): it takes one connection, reads the set-up request, and then
// answers, closes the connection or says nothing until the other side
// closes it.
class FakeX11Server {
 public:
  enum class Reply { kFailed, kClose, kNothing };

  explicit FakeX11Server(Reply reply) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (number_ = 100; number_ < 1000; ++number_) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number_));
      if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    }
    if (::listen(listener_, 1) != 0) return;
    thread_ = std::thread([this, reply] {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      if (reply != Reply::kClose) {
        request_ = ReadRequest(client);
        if (reply == Reply::kFailed) ::send(client, "\0", 1, MSG_NOSIGNAL);
        char rest;
        while (::recv(client, &rest, 1, 0) > 0) {
        }
      }
      ::close(client);
    });
  }
  ~FakeX11Server() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  FakeX11Server(const FakeX11Server&) = delete;
  FakeX11Server& operator=(const FakeX11Server&) = delete;

  X11Address Address() const {
    return {false, true, "127.0.0.1", X11Address::Family::kAny, number_};
  }
  unsigned Number() const { return number_; }
  // What came, once the connection has ended: the authorization's method
  // and data, or "not a set-up of protocol 11.0".
  std::string Request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  static std::string ReadRequest(int client) {
    unsigned char head[12];
    if (::recv(client, head, sizeof head, MSG_WAITALL) != sizeof head) return "no request";
    if (head[0] != 'l' || head[2] != 11 || head[3] != 0 || head[4] != 0 || head[5] != 0) {
      return "not a set-up of protocol 11.0";
    }
    const std::size_t name_size = head[6] + 256u * head[7];
    const std::size_t data_size = head[8] + 256u * head[9];
    auto padded = [](std::size_t size) { return (size + 3) / 4 * 4; };
    std::string rest(padded(name_size) + padded(data_size), '\0');
    if (!rest.empty() && ::recv(client, rest.data(), rest.size(), MSG_WAITALL) !=
                             static_cast<ssize_t>(rest.size())) {
      return "a short request";
    }
    return rest.substr(0, name_size) + " " + rest.substr(padded(name_size), data_size);
  }

  int listener_ = -1;
  unsigned number_ = 0;
  std::thread thread_;
  std::string request_;
};

// Any reply within the time is an answer, a connection closed without one is
// none, and silence is told apart from both once the time is up.
TEST(X11ProbeTest, AnyReplyIsAnAnswerAndSilenceIsBoundedInTime) {
  struct Case {
    const char* name;
    FakeX11Server::Reply reply;
    X11Answer answer;
  };
  const Case cases[] = {
      {"a reply (Failed)", FakeX11Server::Reply::kFailed, X11Answer::kAnswers},
      {"the connection closed", FakeX11Server::Reply::kClose, X11Answer::kRefuses},
      {"nothing", FakeX11Server::Reply::kNothing, X11Answer::kSilent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeX11Server server(c.reply);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AskX11Display(server.Address(), milliseconds(300)), c.answer);
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.answer == X11Answer::kSilent) {
      EXPECT_GE(took, milliseconds(300));
    }
    EXPECT_LT(took, milliseconds(2000));
  }
  // A port that nobody listens on.
  X11Address nobody;
  {
    FakeX11Server gone(FakeX11Server::Reply::kClose);
    nobody = gone.Address();
  }
  EXPECT_EQ(AskX11Display(nobody, milliseconds(300)), X11Answer::kRefuses);
}

// The set-up carries the user's cookie for the display, chosen as Xlib
// chooses it: a connection to 127.0.0.1 is one to this machine, known by its
// host name in the authority file.
TEST(X11ProbeTest, TheSetUpCarriesTheCookieOfThisMachinesDisplay) {
  // An entry: the family (16 bits, most significant byte first) and four
  // counted strings.
  auto entry = [](unsigned family, std::string_view address, std::string_view number,
                  std::string_view method, std::string_view data) {
    std::string bytes = {static_cast<char>(family >> 8), static_cast<char>(family & 0xFF)};
    for (std::string_view text : {address, number, method, data}) {
      bytes += static_cast<char>(text.size() >> 8);
      bytes += static_cast<char>(text.size() & 0xFF);
      bytes += text;
    }
    return bytes;
  };
  constexpr unsigned kInternet = 0;
  constexpr unsigned kLocal = 256;
  constexpr unsigned kWild = 65535;
  const std::string cookie = "MIT-MAGIC-COOKIE-1";
  char host_name[256] = {};
  ASSERT_EQ(::gethostname(host_name, sizeof host_name - 1), 0);
  const std::string host = host_name;
  const std::string loopback("\x7f\0\0\x01", 4);
  struct Case {
    const char* name;
    std::function<std::string(const std::string& number, const std::string& other)> entries;
    std::string request;
  };
  const Case cases[] = {
      {"this machine's entry for the display",
       [&](const std::string& number, const std::string& other) {
         return entry(kLocal, host, other, cookie, "other display   ") +
                entry(kInternet, loopback, number, cookie, "as 127.0.0.1    ") +
                entry(kLocal, host, number, "XDM-AUTHORIZATION-1", "another method  ") +
                entry(kLocal, host, number, cookie, "this display    ");
       },
       cookie + " this display    "},
      {"an entry for every host and display",
       [&](const std::string&, const std::string&) {
         return entry(kWild, "", "", cookie, "everywhere      ");
       },
       cookie + " everywhere      "},
      {"another machine's alone",
       [&](const std::string& number, const std::string&) {
         return entry(kLocal, host + "-far", number, cookie, "far away        ");
       },
       " "},
  };
  TempDir dir;
  const std::string file = dir / "authority";
  const char* saved = std::getenv("XAUTHORITY");
  const std::string saved_value = saved != nullptr ? saved : "";
  ::setenv("XAUTHORITY", file.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeX11Server server(FakeX11Server::Reply::kFailed);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.entries(std::to_string(server.Number()), std::to_string(server.Number() + 1));
    }
    EXPECT_EQ(AskX11Display(server.Address(), milliseconds(2000)), X11Answer::kAnswers);
    EXPECT_EQ(server.Request(), c.request);
  }
  if (saved != nullptr) {
    ::setenv("XAUTHORITY", saved_value.c_str(), 1);
  } else {
    ::unsetenv("XAUTHORITY");
  }
}

}  // namespace

}  // namespace rose
