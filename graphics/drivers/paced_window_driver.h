// What the window drivers of both systems share (graphics/posix/,
// graphics/windows/; see graphics/drivers/window_driver.h): while the program
// draws, the picture is brought to the screen at most every 16 ms; before
// every wait it is shown whole and the title becomes the waiting one. Each
// driver's window, its events and its painting are its own.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "graphics/drivers/framebuffer_driver.h"
#include "graphics/drivers/window_driver.h"

namespace rose {

// The line that tells the user why there is no window, and what to do: the
// window driver's Unavailable().
std::string NoWindow(std::string_view why);

class PacedWindowDriver : public FramebufferDriver {
 public:
  void PumpEvents() override;
  void ShowProgress(std::string_view text) override;
  void SetCaption(std::string_view caption) override;

 protected:
  using Clock = std::chrono::steady_clock;

  // Whether the window is there, shown or not.
  virtual bool HasWindow() const = 0;
  // Hands the window's pending events on; true if there were any.
  virtual bool TakeEvents() = 0;
  // Brings the whole picture to the shown window.
  virtual void ShowPicture() = 0;
  // Gives the window the title.
  virtual void ShowTitle(const char* title) = 0;

  // The picture to the screen while the window is shown; either way it
  // counts as presented now.
  void Present();
  void SetTitle(const char* title);
  // The titles while drawing and while waiting, with the caption if any.
  const char* DrawingTitle() const;
  const char* WaitingTitle() const;

  // The picture has changed: brought to the screen with the drawing title
  // once the last present is long enough ago, the events taken after it.
  void PresentDrawn();
  // The first step of a wait: the events taken, the whole picture shown,
  // the title the waiting one. True if events arrived.
  bool ShowForWait();
  bool PresentDue() const;
  // The window has just been opened and shown, with the drawing title: the
  // first picture goes to the screen at the bounded rate, like all that
  // follow, or before the first wait, whichever comes first.
  void Opened();

  bool shown_ = false;  // false once the user has closed the window
  bool dirty_ = false;  // something changed since the last present
  const char* title_ = kDrawingTitle;
  std::string progress_title_;  // the drawing title with the drawing's progress
  std::string drawing_title_;   // with the caption; empty: none
  std::string waiting_title_;
  Clock::time_point last_present_;
};

}  // namespace rose
