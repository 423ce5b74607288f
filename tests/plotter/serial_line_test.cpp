#include "plotter/serial_line.h"

#include <gtest/gtest.h>

#include "plotter/line_system.h"
#include "plotter/plotter_status.h"
#include "plotter/private/channel_system.h"
#include "system/output_files.h"

namespace rose {

namespace {

TEST(SerialLine, ReadsSpeedAndFraming) {
  struct Case {
    const char* text;
    long speed;
    int data_bits;
    char parity;
    int stop_bits;
  };
  const Case cases[] = {
      {"9600", 9600, 8, 'N', 1},       {"9600,8N1", 9600, 8, 'N', 1}, {"1200,7e2", 1200, 7, 'E', 2},
      {"19200,8O1", 19200, 8, 'O', 1}, {"110,5N2", 110, 5, 'N', 2},
  };
  for (const Case& c : cases) {
    LineFraming framing;
    EXPECT_EQ(ParseLineFraming(c.text, framing), "") << c.text;
    EXPECT_EQ(framing.speed, c.speed) << c.text;
    EXPECT_EQ(framing.data_bits, c.data_bits) << c.text;
    EXPECT_EQ(framing.parity, c.parity) << c.text;
    EXPECT_EQ(framing.stop_bits, c.stop_bits) << c.text;
  }
}

TEST(SerialLine, RefusesWhatNoLineHasNamingTheFirstFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"9601,9Z3", "'9601,9Z3': the speed 9601 is none of 110, 150,"},
      {"9600,9Z3", "'9600,9Z3': the data bits 9 are not 5 to 8"},
      {"9600,8Z3", "'9600,8Z3': the parity Z is not N, E or O"},
      {"9600,8N3", "'9600,8N3': the stop bits 3 are not 1 or 2"},
      {"", "'' is not SPEED or SPEED,DPS (such as 9600,8N1)"},
      {"fast", "'fast' is not SPEED or SPEED,DPS (such as 9600,8N1)"},
      {"9600,8N", "'9600,8N' is not SPEED or SPEED,DPS (such as 9600,8N1)"},
      {"99999999999", "'99999999999' is not SPEED or SPEED,DPS (such as 9600,8N1)"},
  };
  for (const auto& [text, message] : cases) {
    LineFraming framing;
    framing.speed = 1;
    const std::string got = ParseLineFraming(text, framing);
    EXPECT_EQ(got.substr(0, std::string(message).size()), message) << text;
    EXPECT_EQ(framing.speed, 1) << text << ": a refused text changes nothing";
  }
}

TEST(SerialLine, ReadsTheHandshakes) {
  for (Handshake each : {Handshake::kQuery, Handshake::kXon, Handshake::kRts, Handshake::kNone}) {
    Handshake read = each == Handshake::kNone ? Handshake::kQuery : Handshake::kNone;
    EXPECT_EQ(ParseHandshake(HandshakeName(each), read), "");
    EXPECT_EQ(read, each);
  }
  Handshake read = Handshake::kNone;
  EXPECT_EQ(ParseHandshake("XON", read), "'XON' is not query, xon, rts or none");
}

// The null device is a device, but no serial line: the set-up refuses it
// and leaves it as it was.
TEST(SerialLine, TheNullDeviceIsNoSerialLine) {
  const int fd = OpenOutput(channel_system::NullDevice(), false);
  ASSERT_GE(fd, 0);
  const LineFraming framing;
  int err = -1;
  EXPECT_EQ(line_system::SetUpLine(fd, nullptr, &framing, Handshake::kXon, err),
            line_system::SetUp::kNotALine);
  EXPECT_EQ(line_system::LineSpeed(fd), 0);
  CloseOutput(fd);
}

TEST(SerialLine, TellsStatusAndErrorInWords) {
  EXPECT_EQ(StatusWords(0), "ready");
  EXPECT_EQ(StatusWords(8), "initialised");
  EXPECT_EQ(StatusWords(1 | 8 | 32), "pen down, initialised, an error (see the error)");
  EXPECT_EQ(ErrorWords(0), "none");
  EXPECT_EQ(ErrorWords(3), "a parameter out of range");
  EXPECT_EQ(ErrorWords(42), "error 42");
}

}  // namespace

}  // namespace rose
