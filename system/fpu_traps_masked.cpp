// The floating-point traps masked around a library's code: the x87 control
// word and MXCSR saved, their exception masks set, and both put back with
// no flag left raised. The same on every system.
#include "system/fpu_traps.h"

namespace rose {

#if !ROSEPLOT_SOFT_EXTENDED
namespace {

// The x87 control word's and MXCSR's exception masks, and MXCSR's flags.
constexpr std::uint16_t kX87ExceptionMasks = 0x3F;
constexpr std::uint32_t kSseExceptionMasks = 0x1F80;
constexpr std::uint32_t kSseExceptionFlags = 0x3F;

}  // namespace
#endif

FpuTrapsMasked::FpuTrapsMasked() {
#if ROSEPLOT_SOFT_EXTENDED
  x87_control_ = 0;
  sse_control_ = 0;
#else
  asm volatile("fnstcw %0" : "=m"(x87_control_));
  asm volatile("stmxcsr %0" : "=m"(sse_control_));
  const std::uint16_t x87_masked = x87_control_ | kX87ExceptionMasks;
  const std::uint32_t sse_masked = sse_control_ | kSseExceptionMasks;
  asm volatile("fldcw %0" : : "m"(x87_masked));
  asm volatile("ldmxcsr %0" : : "m"(sse_masked));
#endif
}

FpuTrapsMasked::~FpuTrapsMasked() {
#if !ROSEPLOT_SOFT_EXTENDED
  // A flag left raised would fault at our next instruction once unmasked.
  asm volatile("fnclex");
  const std::uint32_t sse_restored = sse_control_ & ~kSseExceptionFlags;
  asm volatile("ldmxcsr %0" : : "m"(sse_restored));
  asm volatile("fldcw %0" : : "m"(x87_control_));
#endif
}

}  // namespace rose
