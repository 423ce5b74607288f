// The floating-point traps of the hardware extended real: unmasked while the
// program's own arithmetic runs, masked around every call into a library.
#pragma once

#include <cstdint>

namespace rose {

// Unmasks the floating-point traps for division by zero, overflow and
// invalid operation, and turns their SIGFPE into the error stop (200, 205,
// 207). Library code is called with the traps masked (FpuTrapsMasked).
void InstallFloatingPointStop();

// Masks the floating-point traps for the lifetime of the guard, discarding
// any flag the guarded code raised. Every call into SDL, X11, zlib or the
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
