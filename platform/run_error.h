// The run-time error stop: how the program ends when a check fails.
//
// The console receives "Runtime error NNN at XXXX:XXXX." and CR LF, and the
// program exits with NNN. Before that the graphics are closed and the
// terminal is given back its settings. The place is the failing call site as
// an offset into the executable (upper 16 bits, colon, lower 16 bits), so
// that `addr2line -e roseplot 0xXXXXXXXX` names the source line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rose {

// Error numbers of the stop, where the program gives them names.
enum RunErrorCode : int {
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kDiskWriteProtected = 150,
  kDriveNotReady = 152,
  kPrinterOutOfPaper = 159,
  kDeviceWriteFault = 160,
  kGeneralFailure = 162,
  kDivisionByZero = 200,
  kFloatingPointOverflow = 205,
  kInvalidOperation = 207,
};

// Ends the program with the error stop, naming the caller's call site.
[[noreturn]] __attribute__((noinline)) void RunError(int code);

// The message of the stop, CR LF included, for a place given as an offset:
// formatted in place, without the heap, so that a signal handler can use it.
class RunErrorText {
 public:
  RunErrorText(int code, std::uintptr_t offset);
  std::string_view View() const { return {bytes_, size_}; }

 private:
  char bytes_[40];  // "Runtime error NNN at XXXX:XXXX.\r\n" takes 33
  std::size_t size_ = 0;
};

// Offset of a code address from the start of the executable's image.
std::uintptr_t ExecutableOffset(std::uintptr_t address);

// Unmasks the floating-point traps for division by zero, overflow and
// invalid operation, and turns their SIGFPE into the error stop (200, 205,
// 207). Library code is called with the traps masked (FpuTrapsMasked).
void InstallFloatingPointStop();

// Masks the floating-point traps for the lifetime of the guard, discarding
// any flag the guarded code raised. Every call into SDL, X11, libpng or the
// C library's formatting runs under one. The whole control state is saved
// and put back afterwards (the x87 control word with its precision and
// rounding, and MXCSR), so that a library which changes either cannot change
// the program's arithmetic behind its back.
class FpuTrapsMasked {
 public:
  FpuTrapsMasked();
  ~FpuTrapsMasked();
  FpuTrapsMasked(const FpuTrapsMasked&) = delete;
  FpuTrapsMasked& operator=(const FpuTrapsMasked&) = delete;

 private:
  std::uint16_t x87_control_;
  std::uint32_t sse_control_;
};

}  // namespace rose
