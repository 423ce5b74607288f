// Whether an X display answers, asked on a connection of its own: before
// the window library is called at the end of the run, while its own
// connection still holds the server. Xlib waits without end for a server
// that takes the connection and never answers (a dead `ssh -X` forwarding,
// a server that has stopped); here the wait is bounded.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rose {

// Where a display name ([protocol/][host]:number[.screen], as in DISPLAY)
// is reached, the way Xlib reaches it: the server's local socket for no host
// or the host "unix", then, for no protocol and no host, TCP to localhost;
// TCP to the host otherwise, at port 6000 + number.
struct X11Address {
  enum class Family { kAny, kIPv4, kIPv6 };

  bool local = false;  // the server's local socket, X<number>, the abstract one first
  bool tcp = false;    // TCP to host (after the local socket, when both)
  std::string host;    // for TCP: a name or an address, brackets off
  Family family = Family::kAny;
  unsigned number = 0;

  bool operator==(const X11Address&) const = default;
};

// The address of a display name; nothing for a name that is no display's
// (no colon, no number, a protocol other than tcp, inet, inet6 or unix).
std::optional<X11Address> ParseX11Display(std::string_view name);

// What a server said to the connection set-up (byte order, protocol 11.0,
// the user's MIT-MAGIC-COOKIE-1 for the display from XAUTHORITY or
// ~/.Xauthority, as Xlib picks it).
enum class X11Answer {
  kAnswers,  // a reply, whatever it says (Success, Failed, Authenticate)
  kRefuses,  // no server there, or it closed the connection without a word
  kSilent,   // connected, and no reply within the time
};
X11Answer AskX11Display(const X11Address& address, std::chrono::milliseconds within);

// How long a display may take to answer before the window driver takes it
// for silent: at the window library's start and at the end of the run.
inline constexpr std::chrono::seconds kDisplayAnswerTime{2};

// For the window driver, on DISPLAY, within kDisplayAnswerTime: whether the
// display, which answered before, is connected and silent now.
bool X11DisplaySilent();

}  // namespace rose
