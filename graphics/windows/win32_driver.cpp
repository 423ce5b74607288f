// The window driver on Windows: a window of the desktop whose client area
// shows the framebuffer (see graphics/drivers/window_driver.h). The picture
// is an 8-bit DIB over the framebuffer's own pixels, which are the palette's
// colour numbers, painted with StretchDIBits at a whole factor.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "console/virtual_keys.h"
#include "graphics/drivers/paced_window_driver.h"
#include "graphics/drivers/window_driver.h"
#include "graphics/render.h"
#include "system/fpu_traps.h"
#include "system/run_error.h"

namespace rose {

namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;
constexpr wchar_t kWindowClass[] = L"roseplot";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

// Whether this process's window station shows its windows: a service's, or
// a session without a desktop, does not, and no key could come there.
bool DesktopVisible() {
  USEROBJECTFLAGS flags{};
  HWINSTA station = ::GetProcessWindowStation();
  if (station == nullptr) return false;
  if (!::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) return true;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

// The window's pixels are the screen's: a desktop that is scaled would
// otherwise stretch and blur them. Windows 10's per-monitor awareness where
// there is one, the whole system's before that.
void ScreenPixels() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (user32 != nullptr) {
    auto set_context = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (set_context != nullptr && set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  }
  ::SetProcessDPIAware();
}

// The modifier keys held now, as the PC's.
unsigned HeldModifiers() {
  unsigned modifiers = kNoModifier;
  if (::GetKeyState(VK_SHIFT) < 0) modifiers |= kShift;
  if (::GetKeyState(VK_CONTROL) < 0) modifiers |= kCtrl;
  if (::GetKeyState(VK_MENU) < 0) modifiers |= kAlt;
  return modifiers;
}

// How many times a key message says its key was pressed (held down, it
// repeats).
int RepeatCount(LPARAM lparam) { return std::max(1, static_cast<int>(lparam & 0xFFFF)); }

// The DIB header and the 16 colours of the palette.
struct PaletteBitmap {
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
};

PaletteBitmap MakeBitmap() {
  PaletteBitmap bitmap{};
  bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.header.biWidth = kWidth;
  bitmap.header.biHeight = -kHeight;  // top row first, as the framebuffer has it
  bitmap.header.biPlanes = 1;
  bitmap.header.biBitCount = 8;
  bitmap.header.biCompression = BI_RGB;
  bitmap.header.biClrUsed = 16;
  for (int i = 0; i < 16; ++i) {
    bitmap.colours[i] = RGBQUAD{kPalette[i].blue, kPalette[i].green, kPalette[i].red, 0};
  }
  return bitmap;
}

class Win32Driver : public PacedWindowDriver {
 public:
  bool Detect() override;
  bool Open() override;
  void Close() override;
  Int16 DriverNumber() const override { return kWindowDriver; }
  std::string_view Unavailable() const override { return unavailable_; }
  void WaitEvents(int timeout_ms) override;
  // The window's events are this thread's messages: 0 while there is a
  // window, for the console's wait to watch the message queue.
  int EventDescriptor() const override { return window_ != nullptr ? 0 : -1; }

 protected:
  void Drawn() override;
  bool HasWindow() const override { return window_ != nullptr; }
  // Hands the window's pending messages on; true if there were any.
  bool TakeEvents() override;
  void ShowPicture() override;
  void ShowTitle(const char* title) override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Closed();
  void Paint(HDC dc);

  HWND window_ = nullptr;
  bool destroying_ = false;  // the window is being destroyed by Close
  RECT outer_{};             // the window's size for a client area of 640 x 480
  std::string unavailable_;
};

Win32Driver* the_driver = nullptr;

bool Win32Driver::Detect() {
  FpuTrapsMasked masked;
  unavailable_.clear();
  if (window_ != nullptr) return true;
  if (!DesktopVisible()) {
    unavailable_ = NoWindow("this session has no desktop to show a window on");
    return false;
  }
  static bool registered = false;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!registered) {
    ScreenPixels();
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.lpszClassName = kWindowClass;
    registered = ::RegisterClassExW(&window_class) != 0;
    if (!registered) {
      unavailable_ = NoWindow("the window class cannot be registered");
      return false;
    }
  }
  // The window is made here, hidden, so that a desktop that cannot take one
  // is found before graphics start; Open shows it.
  outer_ = RECT{0, 0, kWidth, kHeight};
  ::AdjustWindowRectEx(&outer_, kStyle, FALSE, 0);
  the_driver = this;
  window_ = ::CreateWindowExW(0, kWindowClass, L"roseplot", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              outer_.right - outer_.left, outer_.bottom - outer_.top, nullptr,
                              nullptr, instance, nullptr);
  if (window_ == nullptr) {
    unavailable_ = NoWindow("the desktop cannot be reached (is there a display?)");
    return false;
  }
  // The frame of a window on a monitor whose scale is not the system's is
  // not the one AdjustWindowRectEx gives: the client area is made 640 x 480
  // from the frame the window has.
  RECT frame;
  RECT client;
  if (::GetWindowRect(window_, &frame) && ::GetClientRect(window_, &client)) {
    outer_ = RECT{0, 0, kWidth + (frame.right - frame.left) - (client.right - client.left),
                  kHeight + (frame.bottom - frame.top) - (client.bottom - client.top)};
    ::SetWindowPos(window_, nullptr, 0, 0, outer_.right, outer_.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  shown_ = false;
  return true;
}

bool Win32Driver::Open() {
  if (shown_) Close();  // never two windows
  Reset();
  if (window_ == nullptr && !Detect()) return false;
  FpuTrapsMasked masked;
  ::SetWindowTextA(window_, kDrawingTitle);
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
  Opened();
  return true;
}

void Win32Driver::Close() {
  if (window_ == nullptr) return;
  FpuTrapsMasked masked;
  destroying_ = true;
  ::DestroyWindow(window_);
  destroying_ = false;
  window_ = nullptr;
  shown_ = false;
  // Messages left for the window that has gone go with it.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void Win32Driver::Drawn() {
  if (!shown_) return;  // drawn before Open, which clears it, or after Close
  PresentDrawn();
}

void Win32Driver::WaitEvents(int timeout_ms) {
  if (window_ == nullptr) return GraphicsDriver::WaitEvents(timeout_ms);
  FpuTrapsMasked masked;
  const bool arrived = ShowForWait();
  if (timeout_ms > 0 && !arrived) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    TakeEvents();
  }
}

bool Win32Driver::TakeEvents() {
  MSG message;
  bool any = false;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    any = true;
  }
  return any;
}

LRESULT CALLBACK Win32Driver::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  // Until CreateWindowExW has returned, the window's first messages come
  // before window_ is known.
  if (the_driver != nullptr && (the_driver->window_ == window || the_driver->window_ == nullptr)) {
    return the_driver->Handle(window, message, wparam, lparam);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Driver::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      Closed();
      return 0;
    case WM_DESTROY:
      // Only Close destroys the window; gone otherwise, the desktop has
      // taken it away.
      if (!destroying_ && window_ != nullptr) DisplayLost();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize.x = outer_.right - outer_.left;
      limits->ptMinTrackSize.y = outer_.bottom - outer_.top;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the painting covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      if (dc != nullptr) {
        Paint(dc);
        ::EndPaint(window, &paint);
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, as the desktop's own key does on Linux.
      if (wparam == VK_F4) break;
      [[fallthrough]];
    case WM_KEYDOWN:
      PushKeys(VirtualKeyCodes(static_cast<unsigned>(wparam), HeldModifiers()),
               RepeatCount(lparam));
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      PushKeys(TypedCharacterCodes(static_cast<char16_t>(wparam), HeldModifiers()),
               RepeatCount(lparam));
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void Win32Driver::Closed() {
  if (!shown_) return;
  shown_ = false;
  // Ends the run unless the picture is complete: the window goes with the
  // process, and nothing of it is asked before.
  RequestClose();
  ::ShowWindow(window_, SW_HIDE);
}

void Win32Driver::ShowTitle(const char* title) { ::SetWindowTextA(window_, title); }

void Win32Driver::ShowPicture() {
  HDC dc = ::GetDC(window_);
  if (dc == nullptr) return;
  Paint(dc);
  ::ReleaseDC(window_, dc);
}

// The picture at the largest whole factor that fits the client area,
// centred (an odd pixel left over to the right and the bottom), black all
// around; a client area smaller than the picture shows its top left part.
void Win32Driver::Paint(HDC dc) {
  static const PaletteBitmap bitmap = MakeBitmap();
  RECT client;
  ::GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const auto [scale, left, top] = PicturePlace(width, height);
  const int right = left + kWidth * scale;
  const int bottom = top + kHeight * scale;
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, left, top, kWidth * scale, kHeight * scale, 0, 0, kWidth, kHeight,
                  Picture().Data(), reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS,
                  SRCCOPY);
  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  const RECT margins[] = {
      {0, 0, width, top},
      {0, bottom, width, height},
      {0, top, left, bottom},
      {right, top, width, bottom},
  };
  for (const RECT& margin : margins) {
    if (margin.right > margin.left && margin.bottom > margin.top) ::FillRect(dc, &margin, black);
  }
}

}  // namespace

GraphicsDriver& WindowDriver() {
  static Win32Driver driver;
  return driver;
}

}  // namespace rose
