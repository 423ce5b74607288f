// The serial line's side that differs between the systems: termios on
// Linux (posix/serial_line.cpp), the comm port's DCB and timeouts on
// Windows (windows/serial_line.cpp). The fds are the plot channel's.
//
// The reads and writes here wait with a bound and never block in the
// system call itself, and call nothing but the system: the end of a run
// that a signal cuts short uses them from its handler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plotter/serial_line.h"

namespace rose::line_system {

enum class SetUp : std::uint8_t {
  kDone,      // the line has the settings
  kNotALine,  // fd is no serial line (no terminal device)
  kRefused,   // the device did not take them (read back otherwise)
};

// Makes the line at fd raw both ways, sets its speed and framing when
// framing is not null (else keeps them), and its handshake: IXON for kXon,
// CRTSCTS for kRts, neither otherwise. Writes to fd no longer wait in the
// system call. device: the file fd was opened on (Windows opens a comm port
// again there, to read and write: it sets up no port opened for writing
// alone). err: the system's error where one failed.
SetUp SetUpLine(int fd, const char* device, const LineFraming* framing, Handshake handshake,
                int& err);
// The speed the line at fd has, in bits per second; 0 when unknown.
long LineSpeed(int fd);
// An fd that reads the plotter's answers on the line at fd, its input
// emptied of anything that came before; -err when there is none.
int OpenAnswers(int fd);
void CloseAnswers(int answers, int fd);

// Reads what the line has, waiting up to timeout_ms for a first byte: the
// count, 0 when nothing came in time, -err on failure.
long ReadSome(int fd, char* data, std::size_t size, int timeout_ms);
// Waits up to timeout_ms (-1: as long as it takes) until the line at fd
// takes bytes: 1 when it does, 0 when it did not in time, -err on failure.
int WaitToWrite(int fd, int timeout_ms);
// Writes what the line takes at once of data: the count (0 when it takes
// nothing now), -err on failure.
long WriteNow(int fd, const char* data, std::size_t size);
// Milliseconds of a clock that only goes forward.
std::int64_t NowMs();

}  // namespace rose::line_system
