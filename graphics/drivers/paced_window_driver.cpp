#include "graphics/drivers/paced_window_driver.h"

#include "system/fpu_traps.h"

namespace rose {

namespace {

constexpr auto kPresentInterval = std::chrono::milliseconds(16);

}  // namespace

void PacedWindowDriver::PumpEvents() {
  if (!HasWindow()) return;
  FpuTrapsMasked masked;
  TakeEvents();
  if (dirty_ && PresentDue()) Present();
}

void PacedWindowDriver::ShowProgress(std::string_view text) {
  if (!HasWindow()) return;
  FpuTrapsMasked masked;
  if (text.empty()) {
    SetTitle(DrawingTitle());
    return;
  }
  progress_title_ = std::string(DrawingTitle()) + " - drawing " + std::string(text);
  SetTitle(progress_title_.c_str());
}

void PacedWindowDriver::SetCaption(std::string_view caption) {
  drawing_title_.clear();
  waiting_title_.clear();
  if (!caption.empty()) {
    drawing_title_ = std::string(kDrawingTitle) + ": " + std::string(caption);
    waiting_title_ = drawing_title_ + (kWaitingTitle + std::string_view(kDrawingTitle).size());
  }
  if (!HasWindow()) return;
  FpuTrapsMasked masked;
  SetTitle(DrawingTitle());
}

const char* PacedWindowDriver::DrawingTitle() const {
  return drawing_title_.empty() ? kDrawingTitle : drawing_title_.c_str();
}

const char* PacedWindowDriver::WaitingTitle() const {
  return waiting_title_.empty() ? kWaitingTitle : waiting_title_.c_str();
}

void PacedWindowDriver::PresentDrawn() {
  dirty_ = true;
  if (!PresentDue()) return;
  FpuTrapsMasked masked;
  if (title_ == WaitingTitle()) SetTitle(DrawingTitle());
  // Presenting first: with SDL on X11 its round trip reads the events that
  // have come, which are then taken without another look at the connection;
  // a close interrupts the drawing.
  Present();
  TakeEvents();
}

bool PacedWindowDriver::ShowForWait() {
  bool arrived = TakeEvents();
  if (dirty_) Present();
  // The title tells the user (and a script) that the picture is complete.
  if (shown_ && title_ != WaitingTitle()) SetTitle(WaitingTitle());
  return TakeEvents() || arrived;
}

void PacedWindowDriver::Present() {
  dirty_ = false;
  last_present_ = Clock::now();
  if (shown_) ShowPicture();
}

void PacedWindowDriver::SetTitle(const char* title) {
  title_ = title;
  ShowTitle(title);
}

bool PacedWindowDriver::PresentDue() const {
  return Clock::now() - last_present_ >= kPresentInterval;
}

void PacedWindowDriver::Opened() {
  shown_ = true;
  title_ = kDrawingTitle;
  dirty_ = true;
  last_present_ = Clock::now();
}

std::string NoWindow(std::string_view why) {
  return "roseplot: no window: " + std::string(why) + "; --png works without it\n";
}

}  // namespace rose
