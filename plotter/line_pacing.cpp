#include "plotter/line_pacing.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "plotter/line_system.h"
#include "system/ending_signals.h"
#include "system/io_error.h"
#include "system/run_end.h"
#include "system/run_error.h"

namespace rose {

namespace {

constexpr std::string_view kAskFreeSpace = "\033.B";
constexpr std::string_view kAskBufferSize = "\033.L";
// The end of a plot that is cut short: the pen up, then put away.
constexpr std::string_view kPenUp = "PU;";
constexpr std::string_view kPenAway = "SP0;";
// The normal end sequence's first unit: after it the pen is away already.
constexpr std::string_view kEndSequenceStart = "SP0;";
// How long the end of a cut-short run waits for the line, for each part.
constexpr int kEndWaitMs = 2000;
// The waits while the plotter is full, shortest first, then growing.
constexpr int kFirstFullWaitMs = 1;
constexpr int kLongestFullWaitMs = 50;
// Bits on the line for each byte (start, 8 data, stop) for the time a
// question waits behind what is on its way.
constexpr long kBitsPerByte = 10;
// What SendAll gives when the line took nothing in time: no errno, and
// only the end's bounded waits see it.
constexpr int kTimedOut = -1;
// The longest unit is a label of 84 bytes; the end's copy has room to spare.
constexpr std::size_t kLongestUnit = 128;

struct PacedLine {
  bool active;
  int fd;
  int answers;  // the fd the answers are read on; -1 without queries
  Handshake handshake;
  long speed;                   // bits per second, for the wait of an answer
  std::int64_t capacity;        // the plotter's buffer, as it told
  std::int64_t room;            // free space as last told, less what went since
  std::int64_t since_question;  // bytes sent since the last question
  std::uint64_t taken;          // the plot's bytes that went out
  bool plotting;                // a unit of the plot has gone out
  bool ended;                   // the pen is away: the end sequence, or the end's
  char name[kMaxPlotNameLength + 1];
  // The unit on its way, for an end that cuts it short. unit_done is
  // changed with the ending signals held, so that a handler sees it true.
  char unit[kLongestUnit];
  std::size_t unit_size;
  volatile std::size_t unit_done;
  // Whether the unit on its way is counted off room yet: an end that cuts
  // it short counts it before it asks for room for its own.
  volatile bool unit_counted;
};

PacedLine line{};
LineProgress progress = nullptr;

// Writes data whole, waiting up to timeout_ms for each byte the line takes
// (-1: as long as it takes). Counts what went in *done. 0 or the errno.
// Async-signal-safe.
int SendAll(const char* data, std::size_t size, int timeout_ms, volatile std::size_t* done) {
  std::size_t sent = 0;
  const std::int64_t give_up = timeout_ms < 0 ? 0 : line_system::NowMs() + timeout_ms;
  while (sent < size) {
    const int ready = line_system::WaitToWrite(line.fd, timeout_ms);
    if (ready < 0) return -ready;
    if (ready == 0 || (timeout_ms >= 0 && line_system::NowMs() > give_up)) return kTimedOut;
    long n = 0;
    {
      const EndingSignalsHeld held;
      n = line_system::WriteNow(line.fd, data + sent, size - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        if (done != nullptr) *done = sent;
      }
    }
    if (n < 0) return static_cast<int>(-n);
  }
  return 0;
}

// The wait for an answer: kAnswerWaitMs, and the time the line needs to
// carry what is before the question.
int AnswerWaitMs() {
  const long speed = line.speed > 0 ? line.speed : 9600;
  return kAnswerWaitMs + static_cast<int>(line.since_question * kBitsPerByte * 1000 / speed);
}

// What Ask gives when no answer came in time.
constexpr long kNoAnswer = -1;
// What it gives when the line failed, its errno in failed.
constexpr long kLineFailed = -2;

// Sends question and reads the plotter's answer, a decimal number ended by
// CR: the number, kNoAnswer or kLineFailed. Async-signal-safe.
long Ask(std::string_view question, int timeout_ms, int& failed) {
  failed = SendAll(question.data(), question.size(), timeout_ms, nullptr);
  if (failed == kTimedOut) return kNoAnswer;
  if (failed != 0) return kLineFailed;
  line.since_question = 0;
  const std::int64_t deadline = line_system::NowMs() + timeout_ms;
  long number = 0;
  bool digits = false;
  for (;;) {
    const std::int64_t left = deadline - line_system::NowMs();
    if (left <= 0) return kNoAnswer;
    char bytes[32];
    const long n = line_system::ReadSome(line.answers, bytes, sizeof bytes, static_cast<int>(left));
    if (n < 0) {
      failed = static_cast<int>(-n);
      return kLineFailed;
    }
    for (long i = 0; i < n; ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        digits = true;
        if (number < 1000000000) number = number * 10 + (c - '0');
      } else if ((c == '\r' || c == '\n') && digits) {
        return number;
      }
    }
  }
}

// Ends the run: the plotter did not answer.
[[noreturn]] void NoAnswer(std::string_view question) {
  const std::string what =
      question == kAskBufferSize ? "its buffer's size (ESC.L)" : "its free space (ESC.B)";
  const std::string note = "the plotter on " + std::string(line.name) + " did not answer for " +
                           what + " within " + std::to_string(AnswerWaitMs() / 1000) +
                           " s: check that it is switched on, its cable, and that its speed is "
                           "the line's (--line)";
  RunError(kDeviceReadFault, note);
}

// Waits until the plotter has room for need bytes, asking it: 0, or the
// errno of a line that failed.
int MakeRoom(std::int64_t need) {
  // A unit longer than the whole buffer waits for it to be empty.
  if (line.capacity > 0) need = std::min(need, line.capacity);
  int wait_ms = kFirstFullWaitMs;
  while (line.room < need) {
    int failed = 0;
    const long free = Ask(kAskFreeSpace, AnswerWaitMs(), failed);
    if (free == kLineFailed) return failed;
    if (free == kNoAnswer) NoAnswer(kAskFreeSpace);
    line.room = free;
    if (line.room >= need) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    wait_ms = std::min(wait_ms * 2, kLongestFullWaitMs);
  }
  return 0;
}

// The end's hook: a plot cut short by a signal, a run-time error or the
// window closed leaves the pen up and put away. The unit on its way is
// completed first, so that the plotter reads whole commands. Each part waits
// at most kEndWaitMs. Async-signal-safe; nothing more once done.
void FinishCutShort() {
  if (!line.active || !line.plotting || line.ended) return;
  line.ended = true;
  const std::size_t done = line.unit_done;
  if (done < line.unit_size) {
    if (SendAll(line.unit + done, line.unit_size - done, kEndWaitMs, nullptr) != 0) return;
  }
  // The plotter's room as told held that unit too.
  if (!line.unit_counted) {
    line.room -= static_cast<std::int64_t>(line.unit_size);
    line.unit_counted = true;
  }
  if (line.handshake == Handshake::kQuery) {
    const auto need = static_cast<std::int64_t>(kPenUp.size() + kPenAway.size());
    const std::int64_t give_up = line_system::NowMs() + kEndWaitMs;
    while (line.room < need && line_system::NowMs() < give_up) {
      int failed = 0;
      const long free = Ask(kAskFreeSpace, kEndWaitMs, failed);
      if (free < 0) break;
      line.room = free;
    }
  }
  if (SendAll(kPenUp.data(), kPenUp.size(), kEndWaitMs, nullptr) != 0) return;
  SendAll(kPenAway.data(), kPenAway.size(), kEndWaitMs, nullptr);
}

// Ends the program before the plot: the channel is no line for the settings.
[[noreturn]] void Refuse(const LineRequest& request, const std::string& why) {
  const std::string option = request.framing_given ? "--line" : "--handshake";
  const std::string text = "roseplot: " + option + ": " + why + "\n";
  EndWithMessage({}, 2, text);
}

}  // namespace

std::string_view PacingSetUp(Handshake handshake) {
  switch (handshake) {
    case Handshake::kQuery:
      return "\033.@;0:";
    case Handshake::kXon:
      return "\033.I81;;17:\033.N;19:";
    case Handshake::kRts:
    case Handshake::kNone:
      break;
  }
  return {};
}

std::string DeviceOfChannel(const PlotChannel& channel) {
  const ChannelTarget target = ChannelTargetOf(channel.name.View());
  switch (target.kind) {
    case ChannelKind::kPort: {
      const char* device = PortDevice(target);
      return device != nullptr ? device : "";
    }
    case ChannelKind::kDevice:
      return target.devices[0];
    case ChannelKind::kFile:
      return std::string(channel.name.View());
    case ChannelKind::kStandardOutput:
      break;
  }
  return {};
}

void SetUpPlotLine(PlotChannel& channel, const LineRequest& request) {
  if (!request.given || !channel.open || channel.fd < 0) return;
  const std::string name(channel.name.View());
  const std::string device = DeviceOfChannel(channel);
  int err = 0;
  const line_system::SetUp set_up = line_system::SetUpLine(
      channel.fd, device.empty() ? nullptr : device.c_str(),
      request.framing_given ? &request.framing : nullptr, request.handshake, err);
  if (set_up == line_system::SetUp::kNotALine) {
    Refuse(request,
           QuotedText(name) + " is not a serial line (a terminal device such as /dev/ttyUSB0)");
  }
  if (set_up == line_system::SetUp::kRefused) {
    std::string asked = "handshake " + std::string(HandshakeName(request.handshake));
    if (request.framing_given) asked = FramingText(request.framing) + " with " + asked;
    Refuse(request, QuotedText(name) + " does not take " + asked +
                        (err != 0 ? std::string(": ") + IoErrorText(err) : std::string()));
  }
  line = PacedLine{};
  line.fd = channel.fd;
  line.answers = -1;
  line.handshake = request.handshake;
  line.speed = request.framing_given ? request.framing.speed : line_system::LineSpeed(channel.fd);
  name.copy(line.name, sizeof line.name - 1);
  if (request.handshake == Handshake::kQuery) {
    line.answers = line_system::OpenAnswers(channel.fd);
    if (line.answers < 0) {
      Refuse(request, "the plotter's answers cannot be read on " + QuotedText(name) + ": " +
                          IoErrorText(-line.answers));
    }
  }
  channel.paced = true;
  line.active = true;
  // The signals that end the run end it through the hook.
  CatchEndingSignals();
  OnEveryEnd(FinishCutShort);
  const std::string_view set_up_sequence = PacingSetUp(request.handshake);
  // A line that fails here fails the plot's first unit, which reports it
  // as on any device.
  if (SendAll(set_up_sequence.data(), set_up_sequence.size(), -1, nullptr) != 0) return;
  if (request.handshake == Handshake::kQuery) {
    int failed = 0;
    const long capacity = Ask(kAskBufferSize, AnswerWaitMs(), failed);
    if (capacity == kNoAnswer) NoAnswer(kAskBufferSize);
    // A line that failed fails the first unit.
    line.capacity = capacity;
  }
}

int WritePacedUnit(const PlotChannel&, std::string_view unit, std::size_t& written) {
  written = 0;
  const auto size = static_cast<std::int64_t>(unit.size());
  if (line.handshake == Handshake::kQuery) {
    if (const int err = MakeRoom(size)) return err;
  }
  {
    const EndingSignalsHeld held;
    const std::size_t kept = std::min(unit.size(), sizeof line.unit);
    std::memcpy(line.unit, unit.data(), kept);
    line.unit_size = kept;
    line.unit_done = 0;
    line.unit_counted = false;
    line.plotting = true;
  }
  const int err = SendAll(unit.data(), unit.size(), -1, &line.unit_done);
  written = line.unit_done;
  if (err != 0) return err;
  if (!line.unit_counted) line.room -= size;
  line.unit_counted = true;
  line.since_question += size;
  line.taken += unit.size();
  if (unit == kEndSequenceStart) line.ended = true;
  if (progress != nullptr) progress(line.taken);
  return 0;
}

void SetLineProgress(LineProgress each) { progress = each; }

void ResetLinePacingForTesting() {
  if (line.answers >= 0) line_system::CloseAnswers(line.answers, line.fd);
  line = PacedLine{};
  progress = nullptr;
}

}  // namespace rose
