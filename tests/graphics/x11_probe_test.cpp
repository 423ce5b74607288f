// The question put to an X display before the window: how its name is
// read, what counts as its answer. A server of the test's own on the
// loopback device plays the display.
#include <netinet/in.h>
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
#include <string_view>
#include <thread>

#include "graphics/posix/x11_probe.h"
#include "tests/support/temp_dir.h"

namespace rose {

namespace {

using std::chrono::milliseconds;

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
