// Standard input on Windows (see console/standard_input.h and
// console/windows/console_input.h). The console's line, as ReadLine asks
// for it, is read in UTF-16 and kept as UTF-8, the bytes of a terminal's
// line on Linux.
#include "console/standard_input.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "console/key_codes.h"
#include "console/key_queue.h"
#include "console/private/input_buffer.h"
#include "console/terminal.h"
#include "console/virtual_keys.h"
#include "console/windows/console_input.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose::console_detail {

namespace {

// What standard input is, once it has been asked.
struct InputKindKnown {
  bool known = false;
  InputKind kind = InputKind::kNone;
} input_kind;

constexpr char16_t kCtrlZ = 0x1A;  // the console's end of input, as Ctrl+D on a terminal

// Whether a read's error says that standard input can never be read: the
// handle is not there, not open for reading, or a directory.
bool CannotBeRead(DWORD err) {
  return err == ERROR_INVALID_HANDLE || err == ERROR_ACCESS_DENIED ||
         err == ERROR_INVALID_FUNCTION || err == ERROR_DIRECTORY;
}

// Whether a read's error is the end of what standard input has.
bool IsEnd(DWORD err) {
  return err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF || err == ERROR_NO_DATA ||
         err == ERROR_PIPE_NOT_CONNECTED;
}

Filled Unreadable(DWORD err) {
  input.unreadable = static_cast<int>(err);
  input.at_end = true;
  return Filled::kEnd;
}

// A failed read: the end, unreadable, or the run-time error stop.
Filled ReadFailed(DWORD err) {
  if (IsEnd(err)) {
    input.at_end = true;
    return Filled::kEnd;
  }
  if (CannotBeRead(err)) return Unreadable(err);
  RunError(IoErrorNumber(static_cast<int>(err)), CannotReadNote(static_cast<int>(err)));
}

unsigned Modifiers(DWORD state) {
  unsigned modifiers = kNoModifier;
  if (state & SHIFT_PRESSED) modifiers |= kShift;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) modifiers |= kCtrl;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) modifiers |= kAlt;
  return modifiers;
}

// The console's line: UTF-16 units read as the console gives them, kept as
// UTF-8. Ctrl+Z at the start of a read is the end of input (once: the
// console's input goes on after it); within a line it cuts the read there.
Filled ReadConsoleLine(std::size_t space) {
  std::array<wchar_t, 1024> units;
  DWORD count = 0;
  const DWORD most = static_cast<DWORD>(std::min(units.size(), space / 3));
  if (!::ReadConsoleW(InputHandle(), units.data(), most, &count, nullptr)) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_OPERATION_ABORTED) return Filled::kNothing;  // Ctrl+C, handled elsewhere
    if (CannotBeRead(err)) return Unreadable(err);
    TerminalGone();
    return Filled::kEnd;
  }
  if (count == 0) return Filled::kNothing;
  if (units[0] == kCtrlZ) return Filled::kEnd;
  count = static_cast<DWORD>(std::find(units.data(), units.data() + count, kCtrlZ) - units.data());
  int n = ::WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(count),
                                input.bytes.data() + input.end, static_cast<int>(space), nullptr,
                                nullptr);
  if (n <= 0) return Filled::kNothing;
  input.end += static_cast<std::size_t>(n);
  return Filled::kBytes;
}

// A pipe is read by a thread of its own: a pipe's handle cannot be waited
// on, nor always asked how much it holds (Wine's pipe to a Unix pipe), and a
// read of it waits until its writer writes. The thread keeps what it has
// read for FillInput, up to as much as the keyboard discards at most before
// a wait, and signals arrived while any of it, or the end, waits there.
class PipeReader {
 public:
  // Starts the thread, once; false when it cannot be started.
  bool Start() {
    if (started_) return thread_ != nullptr;
    started_ = true;
    ::InitializeCriticalSection(&lock_);
    arrived_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    room_ = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (arrived_ == nullptr || room_ == nullptr) return false;
    thread_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    return thread_ != nullptr;
  }
  HANDLE Arrived() const { return arrived_; }

  // Takes up to size of the bytes read, waiting up to timeout_ms for some
  // or the end. count is how many were taken; err the read's error once the
  // thread has stopped at the end or at a failure (0 at the end).
  Filled Take(char* bytes, std::size_t size, int timeout_ms, std::size_t& count, DWORD& err) {
    count = 0;
    ::WaitForSingleObject(arrived_, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
    ::EnterCriticalSection(&lock_);
    count = std::min(size, end_ - start_);
    std::copy_n(kept_.data() + start_, count, bytes);
    start_ += count;
    if (start_ == end_) {
      start_ = end_ = 0;
      if (!stopped_) ::ResetEvent(arrived_);
    }
    ::SetEvent(room_);
    const bool stopped = stopped_ && start_ == end_;
    err = error_;
    ::LeaveCriticalSection(&lock_);
    if (count > 0) return Filled::kBytes;
    return stopped ? Filled::kEnd : Filled::kNothing;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<PipeReader*>(self)->Read();
    return 0;
  }

  void Read() {
    HANDLE pipe = InputHandle();
    std::array<char, 4096> chunk;
    for (;;) {
      DWORD n = 0;
      DWORD err = 0;
      if (!::ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr)) {
        err = ::GetLastError();
      }
      if (n == 0) {  // the end, or a failure
        ::EnterCriticalSection(&lock_);
        stopped_ = true;
        error_ = err;
        ::SetEvent(arrived_);
        ::LeaveCriticalSection(&lock_);
        return;
      }
      for (std::size_t put = 0; put < n;) {
        ::WaitForSingleObject(room_, INFINITE);
        ::EnterCriticalSection(&lock_);
        if (start_ > 0) {  // what is left to the front
          std::copy(kept_.data() + start_, kept_.data() + end_, kept_.data());
          end_ -= start_;
          start_ = 0;
        }
        const std::size_t part = std::min<std::size_t>(n - put, kept_.size() - end_);
        std::copy_n(chunk.data() + put, part, kept_.data() + end_);
        end_ += part;
        put += part;
        if (end_ == kept_.size()) ::ResetEvent(room_);
        ::SetEvent(arrived_);
        ::LeaveCriticalSection(&lock_);
      }
    }
  }

  bool started_ = false;
  HANDLE thread_ = nullptr;
  HANDLE arrived_ = nullptr;  // bytes, or the end, wait to be taken
  HANDLE room_ = nullptr;     // kept_ has room for more
  CRITICAL_SECTION lock_;
  std::array<char, 64 * 1024> kept_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool stopped_ = false;
  DWORD error_ = 0;
};

PipeReader pipe_reader;

// Bytes of a pipe: as many as have come, waiting up to timeout_ms for the
// first (-1: until they or the end arrive).
Filled ReadPipe(std::size_t space, int timeout_ms) {
  if (!pipe_reader.Start()) RunError(IoErrorNumber(static_cast<int>(::GetLastError())));
  std::size_t count = 0;
  DWORD err = 0;
  const Filled filled =
      pipe_reader.Take(input.bytes.data() + input.end, space, timeout_ms, count, err);
  input.end += count;
  if (filled != Filled::kEnd) return filled;
  if (err != 0) return ReadFailed(err);
  input.at_end = true;
  return Filled::kEnd;
}

// Bytes of a file or a device, which never keep a read waiting for long.
Filled ReadOther(std::size_t space) {
  DWORD n = 0;
  if (!::ReadFile(InputHandle(), input.bytes.data() + input.end, static_cast<DWORD>(space), &n,
                  nullptr)) {
    return ReadFailed(::GetLastError());
  }
  if (n == 0) {
    input.at_end = true;
    return Filled::kEnd;
  }
  input.end += n;
  return Filled::kBytes;
}

}  // namespace

InputKind StandardInputKind() {
  if (input_kind.known) return input_kind.kind;
  input_kind.known = true;
  HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    input_kind.kind = InputKind::kNone;
  } else if (::GetConsoleMode(handle, &mode)) {
    input_kind.kind = InputKind::kConsole;
  } else if (::GetFileType(handle) == FILE_TYPE_PIPE) {
    input_kind.kind = InputKind::kPipe;
  } else if (::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
    input_kind.kind = InputKind::kNone;  // a handle that is not there
  } else {
    input_kind.kind = InputKind::kOther;
  }
  return input_kind.kind;
}

void* InputHandle() {
  HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

Filled FillInput(int timeout_ms) {
  if (input.at_end) return Filled::kEnd;
  const std::size_t space = RoomForInput();
  if (space < 4) return Filled::kNothing;  // room for one character of UTF-8 at least
  switch (StandardInputKind()) {
    case InputKind::kNone:
      input.at_end = true;  // No standard input at all.
      return Filled::kEnd;
    case InputKind::kConsole:
      // The keyboard takes the console's keys as events (TakeConsoleKeys);
      // bytes are read from it only for a line, which is waited for.
      if (timeout_ms >= 0) return Filled::kNothing;
      return ReadConsoleLine(space);
    case InputKind::kPipe:
      return ReadPipe(space, timeout_ms);
    case InputKind::kOther:
      return ReadOther(space);
  }
  return Filled::kNothing;
}

void TakeConsoleKeys() {
  if (input.at_end) return;
  HANDLE handle = InputHandle();
  for (;;) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(handle, &waiting)) {
      const DWORD err = ::GetLastError();
      if (CannotBeRead(err)) {
        Unreadable(err);
        return;
      }
      TerminalGone();
      return;
    }
    if (waiting == 0) return;
    std::array<INPUT_RECORD, 64> records;
    DWORD count = 0;
    if (!::ReadConsoleInputW(handle, records.data(), static_cast<DWORD>(records.size()), &count)) {
      TerminalGone();
      return;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
      if (!event.bKeyDown) continue;
      const unsigned modifiers = Modifiers(event.dwControlKeyState);
      KeyCodes key = VirtualKeyCodes(event.wVirtualKeyCode, modifiers);
      if (key.count == 0 && event.uChar.UnicodeChar != 0) {
        key = TypedCharacterCodes(static_cast<char16_t>(event.uChar.UnicodeChar), modifiers);
      }
      PushKeys(key, std::max<int>(event.wRepeatCount, 1));
    }
  }
}

void StartReadingPipe() {
  if (StandardInputKind() == InputKind::kPipe) pipe_reader.Start();
}

void* PipeInputArrived() {
  if (StandardInputKind() != InputKind::kPipe || !pipe_reader.Start()) return nullptr;
  return pipe_reader.Arrived();
}

void DropConsoleInput() { ::FlushConsoleInputBuffer(InputHandle()); }

void ResetStandardInput() {
  input = InputBuffer{};
  input_kind = InputKindKnown{};
}

}  // namespace rose::console_detail
