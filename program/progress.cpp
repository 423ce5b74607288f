#include "program/progress.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include "console/status_line.h"
#include "graphics/graph.h"

namespace rose {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kShowInterval = std::chrono::milliseconds(100);
// How long a part must have run before its time left is told: before it,
// the pace is a guess.
constexpr auto kPaceTime = std::chrono::seconds(1);
// The width of a terminal that does not tell its own.
ProgressSink progress_sink = nullptr;
Clock::time_point began;
Clock::time_point last_shown;
bool shown = false;
bool on_terminal = false;  // the standard error shows it
std::string detail;        // shown after the percent

// The part being drawn: since when, and how many of its steps were done
// then.
std::string part_now;
Clock::time_point part_began;
std::uint64_t part_done_then = 0;

void Show(std::string_view part, int percent, std::string_view left) {
  if (progress_sink != nullptr) {
    progress_sink(part.empty() ? std::string()
                               : std::string(part) + ", " + std::to_string(percent) + " %");
    return;
  }
  std::string text;
  if (!part.empty()) {
    text = std::string(part) + ", " + std::to_string(percent) + " %";
    if (!detail.empty()) text += ", " + detail;
    if (!left.empty()) text += ", " + std::string(left) + " left";
  }
  if (GraphicsHaveKeyboard()) {
    CurrentGraphicsDriver().ShowProgress(text);
  } else if (on_terminal) {
    if (part.empty()) {
      ClearStatusLine();
      return;
    }
    ShowStatusLine(ProgressLine(part, percent, left, StatusLineRoom() + 1, detail));
  }
}

// The share done, in whole percent.
int Percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0 || done >= total) return total == 0 ? 0 : 100;
  // Without an overflow of done x 100.
  if (total > UINT64_MAX / 100) return static_cast<int>(done / (total / 100));
  return static_cast<int>(done * 100 / total);
}

// How long the rest of the part takes at its pace so far; empty while that
// cannot be told.
std::string TimeLeft(Clock::time_point now, std::uint64_t done, std::uint64_t total) {
  if (now - part_began < kPaceTime || done <= part_done_then || done >= total) return {};
  const auto elapsed = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now - part_began).count());
  // elapsed x (total - done) / (done - done then), in milliseconds, whole
  // as 128-bit numbers.
  __extension__ using Wide = unsigned __int128;
  const Wide left = Wide{elapsed} * (total - done) / (done - part_done_then) / 1000;
  return DurationText(left > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(left));
}

// The digits with a comma between each three.
std::string Grouped(std::uint64_t whole) {
  const std::string digits = std::to_string(whole);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// amount in units, to two figures: one place after the point below 10
// where that is not 0, and a thousands' comma.
std::string Figures(std::uint64_t amount, std::uint64_t unit) {
  const std::uint64_t tenths = amount / unit * 10 + (amount % unit * 10 + unit / 2) / unit;
  if (tenths < 100) {
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
  }
  std::uint64_t whole = tenths / 10 + (tenths % 10 >= 5 ? 1 : 0);
  std::uint64_t figure = 1;
  while (whole / figure >= 100) figure *= 10;
  return Grouped((whole + figure / 2) / figure * figure);
}

}  // namespace

std::string DurationText(std::uint64_t seconds) {
  constexpr std::uint64_t kMinute = 60;
  constexpr std::uint64_t kHour = 60 * kMinute;
  constexpr std::uint64_t kDay = 24 * kHour;
  constexpr std::uint64_t kYear = 365 * kDay + kDay / 4;
  // Each unit from one and a half of it, years from two.
  if (seconds < 90) return std::to_string(seconds) + " s";
  if (seconds < 90 * kMinute) return Figures(seconds, kMinute) + " min";
  if (seconds < 36 * kHour) return Figures(seconds, kHour) + " h";
  if (seconds < 2 * kYear) return Figures(seconds, kDay) + " days";
  return Figures(seconds, kYear) + " years";
}

std::string CountText(std::uint64_t count) {
  if (count < 10'000'000) return Grouped(count);
  // The first two figures, rounded, and the power of ten of the first.
  int exponent = 0;
  std::uint64_t power = 1;
  while (count / power >= 100) {
    power *= 10;
    ++exponent;
  }
  std::uint64_t figures = count / power + (count % power >= power / 2 ? 1 : 0);
  if (figures == 100) {
    figures = 10;
    ++exponent;
  }
  return std::to_string(figures / 10) + "." + std::to_string(figures % 10) + "e" +
         std::to_string(exponent + 1);
}

std::string ProgressLine(std::string_view part, int percent, std::string_view left, int columns,
                         std::string_view detail) {
  const std::string done = std::to_string(percent) + " %" +
                           (detail.empty() ? std::string() : ", " + std::string(detail)) +
                           (left.empty() ? std::string() : ", " + std::string(left) + " left");
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  for (const std::string& line :
       {"roseplot: drawing " + std::string(part) + ", " + done, "roseplot: " + done, done}) {
    if (line.size() <= room) return line;
  }
  return std::to_string(percent).append(" %").substr(0, room);
}

void SetProgressSink(ProgressSink sink) { progress_sink = sink; }

void BeginProgress() {
  began = Clock::now();
  shown = false;
  part_now.clear();
  on_terminal = ::isatty(STDERR_FILENO) == 1;
}

void ReportProgress(std::string_view part, int percent) {
  ReportProgress(part, static_cast<std::uint64_t>(percent < 0 ? 0 : percent), 100);
}

void ReportProgress(std::string_view part, std::uint64_t done, std::uint64_t total) {
  const Clock::time_point now = Clock::now();
  if (part != part_now) {
    part_now = part;
    part_began = now;
    part_done_then = done;
  }
  if (now - began < kQuietTime || (shown && now - last_shown < kShowInterval)) return;
  shown = true;
  last_shown = now;
  Show(part, Percent(done, total), TimeLeft(now, done, total));
}

void SetProgressDetail(std::string_view text) { detail = text; }

void EndProgress() {
  if (shown) Show({}, 0, {});
  shown = false;
}

}  // namespace rose
