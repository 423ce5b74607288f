// The serial line on Windows: the comm port's DCB (SetCommState) for speed,
// framing and handshake, and its timeouts (SetCommTimeouts) for the bounded
// reads and writes. The fds are the C run-time's, on the port's handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "plotter/line_system.h"

namespace rose::line_system {

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

BYTE ParityCode(char parity) {
  switch (parity) {
    case 'E':
      return EVENPARITY;
    case 'O':
      return ODDPARITY;
    default:
      return NOPARITY;
  }
}

// Sets how long a read waits for its first byte and a write for the line.
bool SetWaits(HANDLE handle, int read_ms, int write_ms) {
  COMMTIMEOUTS timeouts{};
  // MAXDWORD, MAXDWORD, n: a read returns as soon as a byte is there, or
  // after n ms with none.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(read_ms < 1 ? 1 : read_ms);
  timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(write_ms < 0 ? 0 : write_ms);
  return ::SetCommTimeouts(handle, &timeouts) != 0;
}

// How long one write waits for a line that does not take it (XOFF, CTS):
// it then returns what went, and the next wait begins.
constexpr int kWriteSliceMs = 100;

// The plot channel is opened for writing alone; a comm port is set up, and
// its answers read, on a handle that may read as well. A port is opened
// once at a time: the channel's handle is closed, the port opened again on
// device, and the channel's fd takes the new handle. 0, or the error.
DWORD OpenToReadAndWrite(int fd, const char* device) {
  ::_close(fd);
  const HANDLE both = ::CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (both == INVALID_HANDLE_VALUE) return ::GetLastError();
  const int again = ::_open_osfhandle(reinterpret_cast<intptr_t>(both), _O_BINARY);
  if (again < 0) {
    ::CloseHandle(both);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  if (again != fd) {
    const bool moved = ::_dup2(again, fd) == 0;
    ::_close(again);
    if (!moved) return ERROR_TOO_MANY_OPEN_FILES;
  }
  return 0;
}

}  // namespace

SetUp SetUpLine(int fd, const char* device, const LineFraming* framing, Handshake handshake,
                int& err) {
  err = 0;
  if (HandleOf(fd) == INVALID_HANDLE_VALUE || ::GetFileType(HandleOf(fd)) != FILE_TYPE_CHAR) {
    return SetUp::kNotALine;
  }
  // Only a comm port has a comm state: the null device and the console do
  // not, whether they may be read or not.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (device != nullptr) {
    if (const DWORD failed = OpenToReadAndWrite(fd, device)) {
      err = static_cast<int>(failed);
      return SetUp::kRefused;
    }
  }
  if (!::GetCommState(HandleOf(fd), &dcb)) return SetUp::kNotALine;
  const HANDLE handle = HandleOf(fd);
  // Raw: binary, no character replaced, nothing dropped, no error stop.
  dcb.fBinary = TRUE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  if (framing != nullptr) {
    dcb.BaudRate = static_cast<DWORD>(framing->speed);
    dcb.ByteSize = static_cast<BYTE>(framing->data_bits);
    dcb.Parity = ParityCode(framing->parity);
    dcb.fParity = framing->parity != 'N';
    dcb.StopBits = framing->stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  }
  dcb.fOutX = handshake == Handshake::kXon;
  dcb.fInX = FALSE;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  dcb.fOutxCtsFlow = handshake == Handshake::kRts;
  dcb.fRtsControl = handshake == Handshake::kRts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  if (!::SetCommState(handle, &dcb) || !SetWaits(handle, 1, kWriteSliceMs)) {
    err = static_cast<int>(::GetLastError());
    return SetUp::kRefused;
  }
  DCB now{};
  now.DCBlength = sizeof now;
  if (!::GetCommState(handle, &now)) {
    err = static_cast<int>(::GetLastError());
    return SetUp::kRefused;
  }
  const bool taken = now.BaudRate == dcb.BaudRate && now.ByteSize == dcb.ByteSize &&
                     now.Parity == dcb.Parity && now.StopBits == dcb.StopBits &&
                     now.fOutX == dcb.fOutX && now.fOutxCtsFlow == dcb.fOutxCtsFlow;
  return taken ? SetUp::kDone : SetUp::kRefused;
}

long LineSpeed(int fd) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(HandleOf(fd), &dcb)) return 0;
  return static_cast<long>(dcb.BaudRate);
}

// A comm port is opened once: its answers are read on the channel's own
// handle, which SetUpLine left able to read.
int OpenAnswers(int fd) {
  ::PurgeComm(HandleOf(fd), PURGE_RXCLEAR);
  return fd;
}

void CloseAnswers(int, int) {}

// ReadFile of one byte waits for it, up to the timeout; what else has come
// is then read as it is, without waiting. (The timeouts' other way to wait
// for a first byte, MAXDWORD, MAXDWORD, n, makes Wine wait all of n.)
long ReadSome(int fd, char* data, std::size_t size, int timeout_ms) {
  if (size == 0) return 0;
  const HANDLE handle = HandleOf(fd);
  COMMTIMEOUTS first{};
  first.ReadTotalTimeoutConstant = static_cast<DWORD>(timeout_ms < 1 ? 1 : timeout_ms);
  first.WriteTotalTimeoutConstant = kWriteSliceMs;
  DWORD got = 0;
  if (!::SetCommTimeouts(handle, &first) || !::ReadFile(handle, data, 1, &got, nullptr)) {
    return -static_cast<long>(::GetLastError());
  }
  if (got == 0) return 0;
  DWORD errors = 0;
  COMSTAT waiting{};
  if (!::ClearCommError(handle, &errors, &waiting) || waiting.cbInQue == 0 || size == 1) return 1;
  COMMTIMEOUTS rest{};
  rest.ReadIntervalTimeout = MAXDWORD;  // what is there, at once
  rest.WriteTotalTimeoutConstant = kWriteSliceMs;
  DWORD more = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(waiting.cbInQue, size - 1));
  if (!::SetCommTimeouts(handle, &rest) || !::ReadFile(handle, data + 1, wanted, &more, nullptr)) {
    return 1;
  }
  return 1 + static_cast<long>(more);
}

// The write itself waits, up to its slice.
int WaitToWrite(int, int) { return 1; }

long WriteNow(int fd, const char* data, std::size_t size) {
  DWORD wrote = 0;
  if (!::WriteFile(HandleOf(fd), data, static_cast<DWORD>(size), &wrote, nullptr)) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_TIMEOUT) return static_cast<long>(wrote);
    return -static_cast<long>(err);
  }
  return static_cast<long>(wrote);
}

std::int64_t NowMs() { return static_cast<std::int64_t>(::GetTickCount64()); }

}  // namespace rose::line_system
