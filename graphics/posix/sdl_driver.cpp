// The window driver: an SDL window on the X11 or the Wayland desktop that
// shows the framebuffer (see graphics/drivers/window_driver.h).
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "graphics/drivers/paced_window_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/posix/sdl_library.h"
#include "graphics/posix/start_environment.h"
#include "graphics/posix/wayland_probe.h"
#include "graphics/posix/window_keys.h"
#include "graphics/posix/x11_errors.h"
#include "graphics/posix/x11_probe.h"
#include "graphics/render.h"
#include "system/fpu_traps.h"
#include "system/run_error.h"

namespace rose {

namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;

// The drivers of SDL that show nothing: a window there could never be seen,
// nor get a key.
bool ShowsNothing(const char* video_driver) {
  if (video_driver == nullptr) return true;
  for (const char* invisible : {"dummy", "evdev", "offscreen"}) {
    if (std::strcmp(video_driver, invisible) == 0) return true;
  }
  return false;
}

StartEnvironment* start_environment = nullptr;

// A setting of the environment, or nothing when it is not set or empty.
std::string_view Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Why the window library could not be loaded.
std::string LibraryMissing() {
  if (const char* function = SdlMissingFunction(); function != nullptr) {
    return NoWindow(std::string(kSdlLibraryName) + " has no " + function +
                    " (install a newer libsdl2-2.0-0)");
  }
  return NoWindow(std::string(kSdlLibraryName) + " cannot be loaded (install libsdl2-2.0-0)");
}

// Why none of the displays tried could be opened: the X display of DISPLAY
// and the Wayland display of WAYLAND_DISPLAY, those that were tried and
// are named.
std::string DisplaysNotOpened(bool x11, bool wayland) {
  const std::string_view x11_name = x11 ? Setting("DISPLAY") : "";
  const std::string_view wayland_name = wayland ? Setting("WAYLAND_DISPLAY") : "";
  if (x11_name.empty() && wayland_name.empty()) {
    return NoWindow(x11 && wayland ? "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"
                    : x11          ? "there is no display (DISPLAY is not set)"
                                   : "there is no Wayland display");
  }
  if (wayland_name.empty()) {
    return NoWindow("the display " + std::string(x11_name) + " cannot be opened");
  }
  if (x11_name.empty()) {
    return NoWindow("the Wayland display " + std::string(wayland_name) + " cannot be opened");
  }
  return NoWindow("the displays " + std::string(x11_name) + " and " + std::string(wayland_name) +
                  " cannot be opened");
}

// How the start of the window library's video went.
enum class VideoStart { kStarted, kFailed, kSilent };

// Starts the window library's video, on the display it connects to itself,
// waiting for it at most two seconds: Xlib, and the Wayland library, wait
// without end for a display that takes the connection and never answers
// (a dead `ssh -X` forwarding, a server that has stopped). The start runs
// in a thread of its own, the caught signals held there, and the program
// goes on with the library once that thread is done. A display asked on a
// connection of the program's own would be no better: an X server whose
// last client leaves resets itself, and a probe that left just before the
// library came would have it cut off the library's connection. Silent, the
// thread is left waiting: the run ends without a window.
VideoStart StartVideoWithin(std::chrono::milliseconds within) {
  struct Start {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    bool started = false;
  };
  const auto start = std::make_shared<Start>();
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread;
  try {
    thread = std::thread([start] {
      const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      if (SDL_TLSCleanup != nullptr) SDL_TLSCleanup();
      const std::lock_guard lock(start->mutex);
      start->started = started;
      start->done = true;
      start->done_changed.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the start is waited for here.
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? VideoStart::kStarted : VideoStart::kFailed;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  std::unique_lock lock(start->mutex);
  if (!start->done_changed.wait_for(lock, within, [&] { return start->done; })) {
    lock.unlock();
    thread.detach();
    return VideoStart::kSilent;
  }
  const bool started = start->started;
  lock.unlock();
  thread.join();
  return started ? VideoStart::kStarted : VideoStart::kFailed;
}

class SdlDriver : public PacedWindowDriver {
 public:
  bool Detect() override;
  bool Open() override;
  bool DetectDisplay();
  void Close() override;
  Int16 DriverNumber() const override { return kWindowDriver; }
  std::string_view Unavailable() const override { return unavailable_; }
  void WaitEvents(int timeout_ms) override;
  int EventDescriptor() const override;

 protected:
  void Drawn() override;
  bool HasWindow() const override { return window_ != nullptr; }
  bool TakeEvents() override;
  void ShowPicture() override;
  void ShowTitle(const char* title) override;

 private:
  void HandleEvent(const SDL_Event& event);
  void Closed();

  SDL_Window* window_ = nullptr;
  SDL_Surface* staging_ = nullptr;  // for a window whose pixels are not 32 bits wide
  int connection_ = -1;             // the X11 connection's descriptor, if on X11
  std::string unavailable_;         // why the last Detect or Open failed
  bool silent_ = false;             // a display was silent: the library's start still waits
};

bool SdlDriver::Detect() {
  if (!LoadSdl()) {
    unavailable_ = LibraryMissing();
    return false;
  }
  FpuTrapsMasked masked;
  unavailable_.clear();
  if (silent_) {
    unavailable_ = DisplaysNotOpened(true, true);
    return false;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  static StartEnvironment environment;  // until the window is open
  start_environment = &environment;
  bool detected = DetectDisplay();
  // The start that still waits may read the environment yet.
  if (!detected && !silent_) environment.End();
  return detected;
}

bool SdlDriver::DetectDisplay() {
  // Ctrl+C and SIGTERM are the console's to handle, not window events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The screen is a window on the desktop: the X11 or the Wayland desktop,
  // never the text console's own frame buffer. A user's SDL_VIDEODRIVER wins,
  // unless it names a driver that shows nothing.
  // What fails is said in unavailable_.
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  // Without a session directory there is no Wayland desktop, and asking for
  // one only puts the Wayland library's complaint on standard error.
  const auto wayland_answers = [&] {
    return runtime_dir != nullptr && WaylandCompositorAnswers(runtime_dir);
  };
  const auto start = [&] {
    const VideoStart started = StartVideoWithin(kDisplayAnswerTime);
    silent_ = started == VideoStart::kSilent;
    return started == VideoStart::kStarted;
  };
  if (const char* forced = SDL_GetHint(SDL_HINT_VIDEODRIVER); forced != nullptr) {
    const bool x11 = std::strcmp(forced, "x11") == 0;
    const bool wayland = std::strcmp(forced, "wayland") == 0;
    const std::string setting = "SDL_VIDEODRIVER=" + std::string(forced);
    if ((wayland && !wayland_answers()) || !start()) {
      unavailable_ = x11 || wayland ? DisplaysNotOpened(x11, wayland)
                                    : NoWindow(setting + " cannot be started");
      return false;
    }
    if (!ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unavailable_ = NoWindow(setting + " shows no window");
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!Setting("DISPLAY").empty() && start()) return true;
  unavailable_ = DisplaysNotOpened(true, true);
  // The library's start may still wait for the X display: no second start.
  if (silent_ || !wayland_answers()) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  if (!start()) return false;
  unavailable_.clear();
  return true;
}

bool SdlDriver::Open() {
  if (window_ != nullptr) Close();  // never two windows
  Reset();
  if (!LoadSdl()) {
    unavailable_ = LibraryMissing();
    return false;
  }
  FpuTrapsMasked masked;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !Detect()) return false;
  // On X11 the window's pixels go to the server directly; the default would
  // build them through software OpenGL, at 50 ms and 87 MiB more.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  window_ = SDL_CreateWindow(kDrawingTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             kWidth, kHeight, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view video_driver = current != nullptr ? current : "";
    unavailable_ = DisplaysNotOpened(video_driver == "x11", video_driver == "wayland");
    if (start_environment != nullptr) start_environment->End();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kWidth, kHeight);
  SDL_StartTextInput();
  if (start_environment != nullptr) start_environment->End();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  connection_ = -1;
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    connection_ = ConnectionNumber(info.info.x11.display);
    WatchX11Connection(info.info.x11.window);
    // The window's own events come along, its destruction among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  Opened();
  return true;
}

void SdlDriver::Close() {
  if (!SdlLoaded()) return;  // no window library: nothing to close
  // Closing the window is a round trip to the X server: one that has
  // stopped answering (stopped, or a forwarding that has died) would hold
  // the run there for good, with the terminal still raw. It is asked first,
  // on a connection of its own; silent, it is the display lost.
  if (window_ != nullptr && connection_ >= 0 && X11DisplaySilent()) DisplayLost();
  FpuTrapsMasked masked;
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  connection_ = -1;
  ForgetX11Window();  // gone, and rightly so
  shown_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlDriver::Drawn() {
  if (window_ == nullptr) return;  // drawn before Open, which clears it, or after Close
  PresentDrawn();
}

void SdlDriver::WaitEvents(int timeout_ms) {
  if (window_ == nullptr) return GraphicsDriver::WaitEvents(timeout_ms);
  FpuTrapsMasked masked;
  const bool arrived = ShowForWait();
  if (timeout_ms > 0 && !arrived) {
    if (connection_ >= 0) {
      // On X11 the wait is ours, on the connection: SDL's own wait would
      // send the window a wake-up message over a second connection, which
      // can reach the display after the window is gone at the end of the
      // run, and Xlib ends the program for that.
      pollfd fd{connection_, POLLIN, 0};
      ::poll(&fd, 1, timeout_ms);
    } else {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, timeout_ms)) HandleEvent(event);
    }
  }
  // Presenting reads the display's answers, and events with them: the last
  // step is always to take the events, so that none waits unseen while the
  // console watches the connection.
  do {
    if (dirty_) Present();  // uncovered or resized while waiting
    TakeEvents();
  } while (dirty_);
}

int SdlDriver::EventDescriptor() const { return connection_; }

bool SdlDriver::TakeEvents() {
  SDL_PumpEvents();
  SDL_Event event;
  bool any = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(event);
    any = true;
  }
  return any;
}

void SdlDriver::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Closed();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Closed();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT: {
      const SDL_SysWMmsg* message = event.syswm.msg;
      if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
          message->msg.x11.event.type == DestroyNotify &&
          IsWatchedX11Window(message->msg.x11.event.xdestroywindow.window)) {
        DisplayLost();
      }
      break;
    }
    case SDL_KEYDOWN: {
      PushKeys(WindowKeyCodes(event.key.keysym.sym, event.key.keysym.mod));
      break;
    }
    case SDL_TEXTINPUT: {
      std::string_view text(event.text.text);
      while (!text.empty()) {
        std::size_t used = 0;
        char32_t c = DecodeUtf8(text, used);
        PushKey(CharacterCode(c));
        text.remove_prefix(std::max<std::size_t>(used, 1));
      }
      break;
    }
    default:
      break;
  }
}

void SdlDriver::Closed() {
  if (!shown_) return;
  shown_ = false;
  SDL_HideWindow(window_);
  RequestClose();  // ends the run unless the picture is complete
}

void SdlDriver::ShowTitle(const char* title) { SDL_SetWindowTitle(window_, title); }

void SdlDriver::ShowPicture() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  SDL_Surface* target = surface;
  if (surface->format->BytesPerPixel != 4) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (staging_ == nullptr) return;
    }
    target = staging_;
  }
  PixelColours colours;
  for (int i = 0; i < 16; ++i) {
    colours[i] = SDL_MapRGB(target->format, kPalette[i].red, kPalette[i].green, kPalette[i].blue);
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  Render(Picture(), colours, static_cast<std::uint32_t*>(target->pixels), target->pitch / 4,
         target->w, target->h);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace

GraphicsDriver& WindowDriver() {
  static SdlDriver driver;
  return driver;
}

}  // namespace rose
