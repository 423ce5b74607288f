#include "plotter/serial_line.h"

#include <algorithm>
#include <iterator>

#include "system/io_error.h"

namespace rose {

namespace {

// A character of a message: as it is, or a control character quoted as an
// escape, so that the message stays one line.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ? QuotedText(std::string_view(&c, 1)) : std::string(1, c);
}

// The speeds of the usual serial drivers (termios' B110 to B230400, the
// same as Windows' CBR_ values), from the slowest plotters up.
constexpr long kLineSpeeds[] = {110,  150,  300,   600,   1200,  1800,   2400,
                                4800, 9600, 19200, 38400, 57600, 115200, 230400};

std::string SpeedList() {
  std::string list;
  for (long speed : kLineSpeeds) {
    if (!list.empty()) list += ", ";
    list += std::to_string(speed);
  }
  return list;
}

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool KnownLineSpeed(long speed) {
  return std::find(std::begin(kLineSpeeds), std::end(kLineSpeeds), speed) != std::end(kLineSpeeds);
}

std::string ParseLineFraming(std::string_view text, LineFraming& framing) {
  const std::string quoted = QuotedText(text);
  const std::string not_a_line = quoted + " is not SPEED or SPEED,DPS (such as 9600,8N1)";
  const std::size_t comma = text.find(',');
  const std::string_view speed_text = text.substr(0, comma);
  long speed = 0;
  bool digits = !speed_text.empty() && speed_text.size() <= 7;
  for (char c : speed_text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) speed = speed * 10 + (c - '0');
  }
  if (!digits) return not_a_line;
  if (!KnownLineSpeed(speed)) {
    return quoted + ": the speed " + std::string(speed_text) + " is none of " + SpeedList();
  }
  LineFraming read;
  read.speed = speed;
  if (comma != std::string_view::npos) {
    const std::string_view dps = text.substr(comma + 1);
    if (dps.size() != 3) return not_a_line;
    if (dps[0] < '5' || dps[0] > '8') {
      return quoted + ": the data bits " + Shown(dps[0]) + " are not 5 to 8";
    }
    const char parity = UpperLetter(dps[1]);
    if (parity != 'N' && parity != 'E' && parity != 'O') {
      return quoted + ": the parity " + Shown(dps[1]) + " is not N, E or O";
    }
    if (dps[2] != '1' && dps[2] != '2') {
      return quoted + ": the stop bits " + Shown(dps[2]) + " are not 1 or 2";
    }
    read.data_bits = dps[0] - '0';
    read.parity = parity;
    read.stop_bits = dps[2] - '0';
  }
  framing = read;
  return {};
}

std::string ParseHandshake(std::string_view text, Handshake& handshake) {
  for (Handshake each : {Handshake::kQuery, Handshake::kXon, Handshake::kRts, Handshake::kNone}) {
    if (text == HandshakeName(each)) {
      handshake = each;
      return {};
    }
  }
  return QuotedText(text) + " is not query, xon, rts or none";
}

std::string FramingText(const LineFraming& framing) {
  return std::to_string(framing.speed) + "," + std::to_string(framing.data_bits) + framing.parity +
         std::to_string(framing.stop_bits);
}

std::string_view HandshakeName(Handshake handshake) {
  switch (handshake) {
    case Handshake::kQuery:
      return "query";
    case Handshake::kXon:
      return "xon";
    case Handshake::kRts:
      return "rts";
    case Handshake::kNone:
      break;
  }
  return "none";
}

}  // namespace rose
