#include "graphics/drivers/window_driver.h"
#include "system/fpu_traps.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "graphics/drivers/framebuffer_driver.h"
#include "system/run_error.h"

namespace rose {

namespace {

// The window library is loaded when a window is first asked for, not with
// the program: a run without a window (the picture saved as a PNG, or no
// display at all) does not pay for loading SDL and the fifty libraries
// behind it. Each function the driver calls is a pointer of the same name
// here, which the driver's calls find before SDL's own declaration.
// clang-format off
#define ROSE_SDL_FUNCTIONS(X)                                                      \
  X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateWindow) X(SDL_DestroyWindow)       \
  X(SDL_EventState)                                                                \
  X(SDL_FreeSurface) X(SDL_GetCurrentVideoDriver) X(SDL_GetHint)                   \
  X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_HideWindow)                 \
  X(SDL_InitSubSystem) X(SDL_LockSurface) X(SDL_MapRGB) X(SDL_PeepEvents)          \
  X(SDL_PumpEvents) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_SetHint)                \
  X(SDL_SetWindowMinimumSize) X(SDL_SetWindowTitle) X(SDL_StartTextInput)          \
  X(SDL_StopTextInput) X(SDL_UnlockSurface) X(SDL_UpdateWindowSurface)             \
  X(SDL_UpperBlit) X(SDL_WaitEventTimeout) X(SDL_WasInit)
// clang-format on

#define ROSE_SDL_POINTER(name) decltype(&::name) name = nullptr;
ROSE_SDL_FUNCTIONS(ROSE_SDL_POINTER)
#undef ROSE_SDL_POINTER

// Loads SDL 2 and finds its functions, once; false when it is not there.
bool LoadSdl() {
  static const bool loaded = [] {
    FpuTrapsMasked masked;  // the libraries' constructors run here
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool all = true;
#define ROSE_SDL_LOAD(name) \
  all = all && (name = reinterpret_cast<decltype(name)>(::dlsym(library, #name))) != nullptr;
    ROSE_SDL_FUNCTIONS(ROSE_SDL_LOAD)
#undef ROSE_SDL_LOAD
    return all;
  }();
  return loaded;
}

using Clock = std::chrono::steady_clock;

constexpr auto kPresentInterval = std::chrono::milliseconds(16);
constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;

unsigned Modifiers(std::uint16_t sdl_modifiers) {
  unsigned modifiers = kNoModifier;
  if (sdl_modifiers & KMOD_SHIFT) modifiers |= kShift;
  if (sdl_modifiers & KMOD_CTRL) modifiers |= kCtrl;
  if (sdl_modifiers & KMOD_ALT) modifiers |= kAlt;
  return modifiers;
}

using WindowKey = KeyOf<SDL_Keycode>;

// The grey keys and the function keys.
constexpr WindowKey kExtendedKeys[] = {
    {SDLK_F1, ExtendedKey::kF1},         {SDLK_F2, ExtendedKey::kF2},
    {SDLK_F3, ExtendedKey::kF3},         {SDLK_F4, ExtendedKey::kF4},
    {SDLK_F5, ExtendedKey::kF5},         {SDLK_F6, ExtendedKey::kF6},
    {SDLK_F7, ExtendedKey::kF7},         {SDLK_F8, ExtendedKey::kF8},
    {SDLK_F9, ExtendedKey::kF9},         {SDLK_F10, ExtendedKey::kF10},
    {SDLK_F11, ExtendedKey::kF11},       {SDLK_F12, ExtendedKey::kF12},
    {SDLK_UP, ExtendedKey::kUp},         {SDLK_DOWN, ExtendedKey::kDown},
    {SDLK_LEFT, ExtendedKey::kLeft},     {SDLK_RIGHT, ExtendedKey::kRight},
    {SDLK_HOME, ExtendedKey::kHome},     {SDLK_END, ExtendedKey::kEnd},
    {SDLK_PAGEUP, ExtendedKey::kPageUp}, {SDLK_PAGEDOWN, ExtendedKey::kPageDown},
    {SDLK_INSERT, ExtendedKey::kInsert}, {SDLK_DELETE, ExtendedKey::kDelete},
};

// The keypad while Num Lock is off; with it on, the keypad types digits,
// which come as text.
constexpr WindowKey kKeypadKeys[] = {
    {SDLK_KP_8, ExtendedKey::kUp},     {SDLK_KP_2, ExtendedKey::kDown},
    {SDLK_KP_4, ExtendedKey::kLeft},   {SDLK_KP_6, ExtendedKey::kRight},
    {SDLK_KP_7, ExtendedKey::kHome},   {SDLK_KP_1, ExtendedKey::kEnd},
    {SDLK_KP_9, ExtendedKey::kPageUp}, {SDLK_KP_3, ExtendedKey::kPageDown},
    {SDLK_KP_0, ExtendedKey::kInsert}, {SDLK_KP_PERIOD, ExtendedKey::kDelete},
};

bool ExtendedKeyOf(SDL_Keycode keycode, bool num_lock, ExtendedKey& key) {
  return FindKey(kExtendedKeys, keycode, key) || (!num_lock && FindKey(kKeypadKeys, keycode, key));
}

// The drivers of SDL that show nothing: a window there could never be seen,
// nor get a key.
bool ShowsNothing(const char* video_driver) {
  if (video_driver == nullptr) return true;
  for (const char* invisible : {"dummy", "evdev", "offscreen"}) {
    if (std::strcmp(video_driver, invisible) == 0) return true;
  }
  return false;
}

// Whether a Wayland compositor answers on its socket: a round trip of the
// display's sync request, the first request every client makes, answered by
// the callback's done event. SDL's own start on a socket that closes at once
// does not survive it.
bool WaylandCompositorAnswers(const char* runtime_dir) {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;  // handed over, not ours to try
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') name = "wayland-0";
  std::string path = name[0] == '/' ? std::string(name) : std::string(runtime_dir) + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  // wl_display (object 1) sync, opcode 0, 12 bytes, the new callback object 2.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync)) {
    // Events: object, size and opcode, arguments. The answer is an event of
    // object 2; anything else before it (an error) is skipped.
    std::uint32_t message[256];
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!answered && Clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      ssize_t n = ::recv(fd, message, 8, MSG_WAITALL);
      if (n != 8) break;
      const std::uint32_t size = message[1] >> 16;
      if (size < 8 || size > sizeof message) break;
      if (size > 8 && ::recv(fd, message + 2, size - 8, MSG_WAITALL) != ssize_t(size - 8)) break;
      answered = message[0] == 2;
    }
  }
  ::close(fd);
  return answered;
}

// The X connection's failures. Xlib reports a connection that has broken
// (the server ended, the client was killed) to its I/O error handler, which
// must not return; a request on a window destroyed from outside comes back
// as an error naming that window. Either is the display lost. Xlib is
// reached through the library that SDL has loaded, never loaded anew.
Window x11_window = 0;
XErrorHandler x11_previous_errors = nullptr;

int OnX11Error(Display* display, XErrorEvent* error) {
  if (x11_window != 0 && error->resourceid == x11_window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    DisplayLost();
  }
  return x11_previous_errors != nullptr ? x11_previous_errors(display, error) : 0;
}

int OnX11ConnectionLost(Display*) { DisplayLost(); }

void WatchX11Connection(Window window) {
  x11_window = window;
  static bool installed = false;
  if (installed) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  auto set_io = reinterpret_cast<SetIoHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
  auto set_errors = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"));
  if (set_io != nullptr) set_io(OnX11ConnectionLost);
  if (set_errors != nullptr) x11_previous_errors = set_errors(OnX11Error);
  installed = true;
  ::dlclose(xlib);  // SDL keeps it loaded
}

// Settings of the environment that only the window library's start needs,
// and only as long as it starts: what the user has set stays.
//
// XCOMPOSEFILE: the X input method reads the locale's Compose table (half a
// megabyte, a third of the time to the first picture) for sequences that no
// key wait needs; with an empty table every key still types its character,
// and a dead key the one of the key after it.
// DBUS_SESSION_BUS_ADDRESS: without a session bus, D-Bus would launch one
// (dbus-launch) for an input method that it cannot hold; with none, the
// window's keys come through the X input method all the same.
class StartEnvironment {
 public:
  StartEnvironment() {
    Set("XCOMPOSEFILE", "/dev/null", compose_set_);
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string bus = runtime_dir != nullptr ? std::string(runtime_dir) + "/bus" : "";
    if (bus.empty() || ::access(bus.c_str(), F_OK) != 0) {
      Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", bus_set_);
    }
  }
  void End() {
    if (compose_set_) ::unsetenv("XCOMPOSEFILE");
    if (bus_set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    compose_set_ = bus_set_ = false;
  }

 private:
  static void Set(const char* name, const char* value, bool& set) {
    set = std::getenv(name) == nullptr && ::setenv(name, value, 0) == 0;
  }
  bool compose_set_ = false;
  bool bus_set_ = false;
};

StartEnvironment* start_environment = nullptr;

class SdlDriver : public FramebufferDriver {
 public:
  bool Detect() override;
  bool Open() override;
  bool DetectDisplay();
  void Close() override;
  Int16 DriverNumber() const override { return kWindowDriver; }
  void PumpEvents() override;
  void WaitEvents(int timeout_ms) override;
  int EventDescriptor() const override;

 protected:
  void Drawn() override;

 private:
  // Hands the window's pending events on; true if there were any.
  bool TakeEvents();
  void HandleEvent(const SDL_Event& event);
  void Closed();
  void SetTitle(const char* title);
  void Present();
  bool PresentDue() const { return Clock::now() - last_present_ >= kPresentInterval; }

  SDL_Window* window_ = nullptr;
  SDL_Surface* staging_ = nullptr;  // for a window whose pixels are not 32 bits wide
  int connection_ = -1;             // the X11 connection's descriptor, if on X11
  bool shown_ = false;              // false once the user has closed the window
  bool dirty_ = false;              // something changed since the last present
  const char* title_ = kDrawingTitle;
  Clock::time_point last_present_;
};

bool SdlDriver::Detect() {
  if (!LoadSdl()) return false;
  FpuTrapsMasked masked;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  static StartEnvironment environment;  // until the window is open
  start_environment = &environment;
  bool detected = DetectDisplay();
  if (!detected) environment.End();
  return detected;
}

bool SdlDriver::DetectDisplay() {
  // Ctrl+C and SIGTERM are the console's to handle, not window events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The screen is a window on the desktop: the X11 or the Wayland desktop,
  // never the text console's own frame buffer. A user's SDL_VIDEODRIVER wins,
  // unless it names a driver that shows nothing.
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (const char* forced = SDL_GetHint(SDL_HINT_VIDEODRIVER); forced != nullptr) {
    if (std::strcmp(forced, "wayland") == 0 &&
        (runtime_dir == nullptr || !WaylandCompositorAnswers(runtime_dir))) {
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // Without a session directory there is no Wayland desktop, and asking for
  // one only puts the Wayland library's complaint on standard error.
  if (runtime_dir == nullptr || !WaylandCompositorAnswers(runtime_dir)) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool SdlDriver::Open() {
  Reset();
  if (!LoadSdl()) return false;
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
  shown_ = true;
  title_ = kDrawingTitle;
  // The first picture goes to the screen at the bounded rate, like all that
  // follow, or before the first wait, whichever comes first.
  dirty_ = true;
  last_present_ = Clock::now();
  return true;
}

void SdlDriver::Close() {
  FpuTrapsMasked masked;
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  connection_ = -1;
  x11_window = 0;  // gone, and rightly so
  shown_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlDriver::Drawn() {
  dirty_ = true;
  if (!PresentDue()) return;
  FpuTrapsMasked masked;
  if (title_ != kDrawingTitle) SetTitle(kDrawingTitle);
  // Presenting first: its round trip reads the events that have come, which
  // are then taken without another look at the connection.
  Present();
  TakeEvents();
}

void SdlDriver::PumpEvents() {
  if (window_ == nullptr) return;
  FpuTrapsMasked masked;
  TakeEvents();
  if (dirty_ && PresentDue()) Present();
}

void SdlDriver::WaitEvents(int timeout_ms) {
  if (window_ == nullptr) return GraphicsDriver::WaitEvents(timeout_ms);
  FpuTrapsMasked masked;
  bool arrived = TakeEvents();
  if (dirty_) Present();
  // The title tells the user (and a script) that the picture is complete.
  if (shown_ && title_ != kWaitingTitle) SetTitle(kWaitingTitle);
  arrived = TakeEvents() || arrived;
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
          message->msg.x11.event.xdestroywindow.window == x11_window && x11_window != 0) {
        DisplayLost();
      }
      break;
    }
    case SDL_KEYDOWN: {
      KeyCodes key = WindowKeyCodes(event.key.keysym.sym, event.key.keysym.mod);
      for (int i = 0; i < key.count; ++i) PushKey(key.code[i]);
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

void SdlDriver::SetTitle(const char* title) {
  title_ = title;
  SDL_SetWindowTitle(window_, title);
}

// Writes the picture, scaled by a whole factor and centred on black, into 32-
// bit pixels of the given size.
void Render(const Framebuffer& picture, const Uint32 (&colours)[16], Uint32* pixels, int pitch,
            int width, int height) {
  int scale = std::max(1, std::min(width / kWidth, height / kHeight));
  int left = std::max(0, (width - kWidth * scale) / 2);
  int top = std::max(0, (height - kHeight * scale) / 2);
  int shown_width = std::min(width - left, kWidth * scale);
  const Byte* source = picture.Data();
  for (int y = 0; y < height; ++y) {
    Uint32* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    int source_y = (y - top) / scale;
    if (y < top || source_y >= kHeight) {
      std::fill(row, row + width, colours[0]);
      continue;
    }
    const Byte* source_row = source + source_y * kWidth;
    std::fill(row, row + left, colours[0]);
    if (scale == 1) {
      for (int x = 0; x < shown_width; ++x) row[left + x] = colours[source_row[x]];
    } else {
      Uint32* out = row + left;
      for (int x = 0; x < shown_width; x += scale) {
        std::fill_n(out + x, std::min(scale, shown_width - x), colours[source_row[x / scale]]);
      }
    }
    std::fill(row + left + shown_width, row + width, colours[0]);
  }
}

void SdlDriver::Present() {
  dirty_ = false;
  last_present_ = Clock::now();
  if (!shown_) return;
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
  Uint32 colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = SDL_MapRGB(target->format, kPalette[i].red, kPalette[i].green, kPalette[i].blue);
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  Render(Picture(), colours, static_cast<Uint32*>(target->pixels), target->pitch / 4, target->w,
         target->h);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace

GraphicsDriver& WindowDriver() {
  static SdlDriver driver;
  return driver;
}

KeyCodes WindowKeyCodes(std::int32_t sdl_keycode, std::uint16_t sdl_modifiers) {
  unsigned modifiers = Modifiers(sdl_modifiers);
  ExtendedKey extended;
  if (ExtendedKeyOf(sdl_keycode, (sdl_modifiers & KMOD_NUM) != 0, extended)) {
    return ExtendedKeyCodes(extended, modifiers);
  }
  switch (sdl_keycode) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return CharacterKey(13);
    case SDLK_ESCAPE:
      return CharacterKey(27);
    case SDLK_BACKSPACE:
      return CharacterKey(8);
    case SDLK_TAB:
      return (modifiers & kShift) ? KeyCodes{{0, 15}, 2} : CharacterKey(9);
    default:
      break;
  }
  // Ctrl with a letter types a control character, which comes as no text.
  if ((modifiers & kCtrl) && !(modifiers & kAlt) && sdl_keycode >= SDLK_a &&
      sdl_keycode <= SDLK_z) {
    return CharacterKey(static_cast<Byte>(sdl_keycode - SDLK_a + 1));
  }
  return {};
}

}  // namespace rose
