#include "program/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "graphics/graph.h"
#include "system/system_calls.h"

namespace rose {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kShowInterval = std::chrono::milliseconds(100);

ProgressSink progress_sink = nullptr;
Clock::time_point began;
Clock::time_point last_shown;
bool shown = false;
bool on_terminal = false;  // the standard error shows it
std::string detail;        // shown after the percent

void Show(std::string_view text) {
  if (progress_sink != nullptr) {
    progress_sink(text);
    return;
  }
  if (GraphicsHaveKeyboard()) {
    CurrentGraphicsDriver().ShowProgress(text);
  } else if (on_terminal) {
    // One line, written over and over; cleared at the end.
    const std::string line = text.empty() ? std::string("\r\033[K")
                                          : "\rroseplot: drawing " + std::string(text) + "\033[K";
    sys::WriteAll(STDERR_FILENO, line.data(), line.size());
  }
}

}  // namespace

void SetProgressSink(ProgressSink sink) { progress_sink = sink; }

void BeginProgress() {
  began = Clock::now();
  shown = false;
  on_terminal = ::isatty(STDERR_FILENO) == 1;
}

void ReportProgress(std::string_view part, int percent) {
  const Clock::time_point now = Clock::now();
  if (now - began < kQuietTime || (shown && now - last_shown < kShowInterval)) return;
  shown = true;
  last_shown = now;
  Show(std::string(part) + ", " + std::to_string(percent) + " %" +
       (detail.empty() ? std::string() : ", " + detail));
}

void SetProgressDetail(std::string_view text) { detail = text; }

void EndProgress() {
  if (shown) Show({});
  shown = false;
}

}  // namespace rose
