#include "tests/support/fake_plotter.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace rose {

namespace {

constexpr char kEscape = 27;
constexpr char kXon = 17;
constexpr char kXoff = 19;
// The escape sequences that take parameters up to a ":".
constexpr std::string_view kEscapesWithParameters = "@HIMNPST";
// How long the line may go on after an XOFF before it stops: a real line
// stops within a character or two, a pseudo-terminal tells a little later
// that it has (packet mode). Data is not read meanwhile; a line that does
// not stop in this time does not obey XOFF at all. Short beside the time
// the buffer takes to draw, so that a line which ignores XOFF still
// overruns it.
constexpr int kStopPatienceMs = 5;
// The longest step of the clock the plotter takes at once: a test machine
// that is slow to schedule it does not make it draw (or its line carry)
// more in one go than in many.
constexpr double kLongestStepSeconds = 0.005;

// The most the line carries between two looks at the buffer: the plotter
// sends its XOFF within this many bytes of its threshold.
constexpr double kLongestRead = 32;

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FakePlotter::FakePlotter(const FakePlotterConfig& config) : config_(config) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return;
  int packet = 1;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ioctl(master, TIOCPKT, &packet) != 0) {
    ::close(master);
    return;
  }
  char name[128] = {};
  if (::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return;
  }
  port_ = name;
  own_slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  master_ = master;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

FakePlotter::~FakePlotter() {
  SwitchOff();
  if (own_slave_ >= 0) ::close(own_slave_);
}

void FakePlotter::SwitchOff() {
  if (running_.exchange(false)) thread_.join();
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
}

std::string FakePlotter::Kept() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return kept_;
}

std::size_t FakePlotter::Dropped() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

std::size_t FakePlotter::Answered() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

bool FakePlotter::Idle(int quiet_ms) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto now = static_cast<long long>(NowSeconds() * 1000);
  return level_ < 1 && now - last_arrival_ms_ >= quiet_ms;
}

void FakePlotter::Answer(const std::string& text) {
  if (!config_.answers) return;
  const std::string line = text + "\r";
  if (::write(master_, line.data(), line.size()) > 0) ++answered_;
}

// One byte off the line: an escape sequence of the line's, or a byte of the
// plot for the buffer.
void FakePlotter::Take(char byte) {
  last_arrival_ms_ = static_cast<long long>(NowSeconds() * 1000);
  auto keep = [this](char c) {
    if (level_ + 1 > static_cast<double>(config_.buffer)) {
      ++dropped_;
      return;
    }
    kept_ += c;
    level_ += 1;
    recent_ += c;
    if (recent_.size() > 3) recent_.erase(0, recent_.size() - 3);
    if (recent_ == "OI;") Answer(config_.model);
    if (recent_ == "OS;") Answer("8");
    if (recent_ == "OE;") Answer("0");
  };
  const auto free = static_cast<long>(std::floor(static_cast<double>(config_.buffer) - level_));
  switch (parse_) {
    case Parse::kPlot:
      if (byte == kEscape) {
        parse_ = Parse::kEscape;
      } else {
        keep(byte);
      }
      break;
    case Parse::kEscape:
      if (byte == '.') {
        parse_ = Parse::kEscapeDot;
      } else {
        // The printer's own escapes (ESC E, ESC %0B) are the plot's.
        keep(kEscape);
        keep(byte);
        parse_ = Parse::kPlot;
      }
      break;
    case Parse::kEscapeDot:
      parse_ = Parse::kPlot;
      if (kEscapesWithParameters.find(byte) != std::string_view::npos) {
        parse_ = Parse::kEscapeParameters;
      } else if (byte == 'B') {
        Answer(std::to_string(std::max(free, 0L)));
      } else if (byte == 'L') {
        Answer(std::to_string(config_.buffer));
      } else if (byte == 'A') {
        Answer(config_.model + ",A");
      } else if (byte == 'O') {
        Answer(level_ < 1 ? "8" : "0");
      } else if (byte == 'E') {
        Answer("0");
      }
      break;
    case Parse::kEscapeParameters:
      if (byte == ':') parse_ = Parse::kPlot;
      break;
  }
}

void FakePlotter::Run() {
  double last = NowSeconds();
  double line_budget = 0;
  double xoff_at = -1;  // when the XOFF went that the line has not yet obeyed
  while (running_) {
    const bool awaiting_stop = xoff_at >= 0 && NowSeconds() - xoff_at < kStopPatienceMs / 1000.0;
    const bool carries = !stopped_ && !awaiting_stop && line_budget >= 1;
    pollfd p{master_, static_cast<short>(carries ? POLLIN | POLLPRI : POLLPRI), 0};
    // A fifth of a millisecond: the line carries its rate in small reads.
    const timespec wait{0, 200000};
    ::ppoll(&p, 1, &wait, nullptr);
    const double now = NowSeconds();
    const double step = std::min(now - last, kLongestStepSeconds);
    last = now;
    const std::lock_guard<std::mutex> lock(mutex_);
    level_ = std::max(0.0, level_ - config_.draw_rate * step);
    // A stopped line carries nothing, and saves nothing up for later.
    if (!stopped_ && !awaiting_stop) {
      line_budget = std::min(line_budget + config_.line_rate * step, kLongestRead);
    }
    if (xoff_at >= 0 && !awaiting_stop) xoff_at = -1;  // the line went on: it ignores XOFF
    const double free = static_cast<double>(config_.buffer) - level_;
    if (config_.xon_xoff) {
      if (!sent_xoff_ && free < static_cast<double>(config_.xoff_below)) {
        if (::write(master_, &kXoff, 1) == 1) {
          sent_xoff_ = true;
          xoff_at = now;
        }
      } else if (sent_xoff_ && free > static_cast<double>(config_.xon_above)) {
        if (::write(master_, &kXon, 1) == 1) sent_xoff_ = false;
        xoff_at = -1;
      }
    }
    if (!(p.revents & (POLLIN | POLLPRI))) continue;
    // Packet mode: a first byte 0 is data, any other the slave's flow.
    char bytes[1 + 4096];
    const std::size_t want = p.revents & POLLPRI ? 1 : 1 + static_cast<std::size_t>(line_budget);
    const ssize_t n = ::read(master_, bytes, std::min(want, sizeof bytes));
    if (n <= 0) continue;
    if (bytes[0] != TIOCPKT_DATA) {
      if (bytes[0] & TIOCPKT_STOP) {
        stopped_ = true;
        xoff_at = -1;
      }
      if (bytes[0] & TIOCPKT_START) stopped_ = false;
      continue;
    }
    for (ssize_t i = 1; i < n; ++i) Take(bytes[i]);
    line_budget -= static_cast<double>(n - 1);
  }
}

// The unit boundaries of a plot stream: each unit as the program writes it
// (ESC E, ESC %0B, "IN;IP;IW;VS20;SP1", "RO90", "PW0.1", "PW", "PU;PA..;",
// "SP..;", "PD;PA..;", "PU", "SI,0.09,0.2", "LB..ETX;").
std::vector<std::size_t> PlotUnitEnds(const std::string& plot) {
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  auto starts = [&](std::string_view text) { return plot.compare(at, text.size(), text) == 0; };
  auto through = [&](char c, std::size_t from) { return plot.find(c, from) + 1; };
  while (at < plot.size()) {
    std::size_t end = at + 2;
    if (starts("\033%0B")) {
      end = at + 4;
    } else if (starts("IN;IP;IW;VS20;SP1")) {
      end = at + 17;
    } else if (starts("RO90")) {
      end = at + 4;
    } else if (starts("PW0.1")) {
      end = at + 5;
    } else if (starts("PU;PA") || starts("PD;PA")) {
      end = through(';', at + 5);
    } else if (starts("SP")) {
      end = through(';', at);
    } else if (starts("SI,0.09,0.2")) {
      end = at + 11;
    } else if (starts("LB")) {
      end = through('\003', at) + 1;
    }
    at = end;
    ends.push_back(at);
  }
  return ends;
}

}  // namespace rose
