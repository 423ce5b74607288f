// The serial line on Linux: termios, and poll(2) for the bounded waits.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "plotter/line_system.h"

namespace rose::line_system {

namespace {

struct Speed {
  long bits_per_second;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {110, B110},     {150, B150},     {300, B300},       {600, B600},       {1200, B1200},
    {1800, B1800},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

speed_t SpeedCode(long bits_per_second) {
  for (const Speed& speed : kSpeeds) {
    if (speed.bits_per_second == bits_per_second) return speed.code;
  }
  return B9600;  // not reached: the command line takes known speeds only
}

tcflag_t DataBits(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// The flags that make the settings, compared when they are read back.
constexpr tcflag_t kFramingFlags = CSIZE | PARENB | PARODD | CSTOPB;

int Poll(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, timeout_ms);
    if (n > 0) {
      if (p.revents & POLLNVAL) return -EBADF;
      return 1;  // ready, or an error or hang-up that the call then reports
    }
    if (n == 0) return 0;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace

SetUp SetUpLine(int fd, const char*, const LineFraming* framing, Handshake handshake, int& err) {
  err = 0;
  termios settings{};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &settings) != 0) return SetUp::kNotALine;
  // Raw both ways: nothing added to the plot (no CR before LF), nothing of
  // the plotter's answers echoed back into it or held for a line's end.
  ::cfmakeraw(&settings);
  // CLOCAL: a plotter holds no carrier up; without it the line may wait for
  // one at every write.
  settings.c_cflag |= CREAD | CLOCAL;
  if (framing != nullptr) {
    settings.c_cflag &= ~kFramingFlags;
    settings.c_cflag |= DataBits(framing->data_bits);
    if (framing->parity != 'N') settings.c_cflag |= PARENB;
    if (framing->parity == 'O') settings.c_cflag |= PARODD;
    if (framing->stop_bits == 2) settings.c_cflag |= CSTOPB;
    ::cfsetispeed(&settings, SpeedCode(framing->speed));
    ::cfsetospeed(&settings, SpeedCode(framing->speed));
  }
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  settings.c_cflag &= ~CRTSCTS;
  if (handshake == Handshake::kXon) settings.c_iflag |= IXON;
  if (handshake == Handshake::kRts) settings.c_cflag |= CRTSCTS;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    err = errno;
    return SetUp::kRefused;
  }
  // tcsetattr succeeds when the device took any one of the settings: what
  // it holds now tells.
  termios now{};
  if (::tcgetattr(fd, &now) != 0) {
    err = errno;
    return SetUp::kRefused;
  }
  const bool taken =
      (now.c_cflag & (kFramingFlags | CRTSCTS)) == (settings.c_cflag & (kFramingFlags | CRTSCTS)) &&
      (now.c_iflag & IXON) == (settings.c_iflag & IXON) && (now.c_lflag & (ICANON | ECHO)) == 0 &&
      (now.c_oflag & OPOST) == 0 && ::cfgetospeed(&now) == ::cfgetospeed(&settings);
  if (!taken) return SetUp::kRefused;
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    err = errno;
    return SetUp::kRefused;
  }
  return SetUp::kDone;
}

long LineSpeed(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return 0;
  const speed_t code = ::cfgetospeed(&settings);
  for (const Speed& speed : kSpeeds) {
    if (speed.code == code) return speed.bits_per_second;
  }
  return 0;
}

int OpenAnswers(int fd) {
  char path[PATH_MAX] = {};
  if (::ttyname_r(fd, path, sizeof path) != 0) return -ENOTTY;
  const int answers = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (answers < 0) return -errno;
  ::tcflush(answers, TCIFLUSH);
  return answers;
}

void CloseAnswers(int answers, int) { ::close(answers); }

long ReadSome(int fd, char* data, std::size_t size, int timeout_ms) {
  for (;;) {
    const int ready = Poll(fd, POLLIN, timeout_ms);
    if (ready <= 0) return ready;
    const ssize_t n = ::read(fd, data, size);
    if (n > 0) return n;
    // The end of the input, where a raw line without VMIN has none: the
    // line hung up (a plotter switched off, an adapter pulled out).
    if (n == 0) return -EIO;
    if (errno == EAGAIN) return 0;
    if (errno != EINTR) return -errno;
  }
}

int WaitToWrite(int fd, int timeout_ms) { return Poll(fd, POLLOUT, timeout_ms); }

long WriteNow(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n >= 0) return n;
    if (errno == EAGAIN) return 0;
    if (errno != EINTR) return -errno;
  }
}

std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace rose::line_system
