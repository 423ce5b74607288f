// The window beside the terminal, as the console sees it: a source of
// keys and of the window's closing, which the console watches while it
// waits. The graphics library registers its active driver while graphics
// are on; without one, a wait on the window only lets the time pass.
#pragma once

namespace rose {

class WindowEvents {
 public:
  // Hands pending window events (keys, the window being closed) to the
  // console without waiting. Called by every look at the keyboard.
  virtual void PumpEvents() = 0;
  // Shows everything drawn so far, then waits up to timeout_ms (0: not at
  // all) for a window event and hands it to the console. A window without
  // events lets the time pass, so that a key wait never spins.
  virtual void WaitEvents(int timeout_ms) = 0;
  // A descriptor that becomes readable when window events arrive, so that a
  // wait can watch it together with standard input; -1 when there is none.
  // Valid after WaitEvents, which leaves no event half-read. On Windows a
  // window's events are the thread's messages: 0 or more says that there
  // is a window, whose messages the wait watches.
  virtual int EventDescriptor() const = 0;

 protected:
  ~WindowEvents() = default;
};

// The window whose events the console watches; nullptr: none.
void SetWindowEvents(WindowEvents* window);

namespace console_detail {

// For the keyboard's looks and waits: the window set, or one without events
// whose wait only lets the time pass.
WindowEvents& ActiveWindow();

}  // namespace console_detail

}  // namespace rose
