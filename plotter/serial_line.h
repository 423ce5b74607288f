// A plotter on a serial line: the line's speed, framing and handshake, as
// the user asks for them with --line and --handshake.
//
// Without either the line is used as the system has set it up, and the plot
// goes out as it does to any device. With them the line is made raw both
// ways (no CR added before LF, no echo, no line editing of the plotter's
// answers), set to the asked speed and framing, and the plot is paced by
// the handshake so that the plotter is never sent more than its buffer
// holds (plotter/line_pacing.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rose {

// How the plot is kept from overrunning the plotter's buffer.
enum class Handshake : std::uint8_t {
  kNone,   // not at all: the line as fast as it goes
  kQuery,  // the plotter is asked for its free space (ESC.B) before each block
  kXon,    // the plotter sends XOFF and XON, the line stops for them (IXON)
  kRts,    // the plotter holds CTS low while it is full (RTS/CTS)
};

// Speed and framing: "9600,8N1".
struct LineFraming {
  long speed = 9600;  // bits per second
  int data_bits = 8;  // 5 to 8
  char parity = 'N';  // N none, E even, O odd
  int stop_bits = 1;  // 1 or 2
};

// What the command line asks of the line. given: --line or --handshake was
// given at all; framing_given: --line was.
struct LineRequest {
  bool given = false;
  bool framing_given = false;
  LineFraming framing;
  Handshake handshake = Handshake::kNone;
};

// The speeds a line is set to: those every system's serial driver knows.
bool KnownLineSpeed(long speed);

// Reads --line's "SPEED" or "SPEED,DPS" (D data bits, P parity N/E/O, S stop
// bits; "9600,8N1"). Empty when it is good, else the message that names the
// first fault, without the option's name.
std::string ParseLineFraming(std::string_view text, LineFraming& framing);
// Reads --handshake's query, xon, rts or none. The same kind of message.
std::string ParseHandshake(std::string_view text, Handshake& handshake);
// "9600,8N1", "query": the settings as the messages name them.
std::string FramingText(const LineFraming& framing);
std::string_view HandshakeName(Handshake handshake);

}  // namespace rose
