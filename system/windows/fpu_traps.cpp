// The floating-point traps of the hardware extended real on Windows: the
// x87's and SSE's exceptions unmasked as on Linux, and their faults turned
// into the error stop by a vectored exception handler, the first handler
// Windows asks, on the thread that faulted.
#include "system/fpu_traps.h"

#if !ROSEPLOT_SOFT_EXTENDED
#include <windows.h>
#endif

#include "system/run_error.h"

namespace rose {

namespace {

// The floating-point traps belong to the hardware extended real, the x87's:
// the software one checks every operation itself and stops where it fails.
#if !ROSEPLOT_SOFT_EXTENDED
// The x87 control word's exception masks and its precision and rounding
// fields, and MXCSR's masks and flags.
constexpr std::uint16_t kX87ExceptionMasks = 0x3F;
constexpr std::uint16_t kX87AllMasked = 0x037F;    // as after FINIT
constexpr std::uint16_t kX87Precision64 = 0x0300;  // a 64-bit significand
constexpr std::uint16_t kX87PrecisionAndRounding = 0x0F00;
constexpr std::uint32_t kSseExceptionMasks = 0x1F80;
constexpr std::uint32_t kSseExceptionFlags = 0x3F;
// Invalid operation, division by zero and overflow: bits 0, 2 and 3 of the
// flags and masks (MXCSR's masks 7 places higher).
constexpr unsigned kInvalidFlag = 0x01;
constexpr unsigned kZeroDivideFlag = 0x04;
constexpr unsigned kOverflowFlag = 0x08;
constexpr unsigned kTrapped = kInvalidFlag | kZeroDivideFlag | kOverflowFlag;

// The error of a fault whose exception code does not tell it (SSE's
// several at once): from the unmasked flags that are raised.
int ErrorOfFlags(unsigned raised) {
  if (raised & kInvalidFlag) return kInvalidOperation;
  if (raised & kZeroDivideFlag) return kDivisionByZero;
  if (raised & kOverflowFlag) return kFloatingPointOverflow;
  return kInvalidOperation;
}

// The error stop of a floating-point fault, as on Linux
// (system/posix/fpu_traps.cpp): the traps are unmasked only while the
// program's own code runs, so the fault is always an instruction of ours,
// and the handler may end the run as the stop does anywhere else. It never
// returns to the faulting instruction. Any other exception is left to the handlers after it.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const CONTEXT& context = *exception->ContextRecord;
  int code = 0;
  switch (record.ExceptionCode) {
    case STATUS_FLOAT_DIVIDE_BY_ZERO:
    case STATUS_INTEGER_DIVIDE_BY_ZERO:
      code = kDivisionByZero;
      break;
    case STATUS_FLOAT_OVERFLOW:
    case STATUS_INTEGER_OVERFLOW:
      code = kFloatingPointOverflow;
      break;
    case STATUS_FLOAT_INVALID_OPERATION:
    case STATUS_FLOAT_STACK_CHECK:
      code = kInvalidOperation;
      break;
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
      code = ErrorOfFlags(context.MxCsr & ~(context.MxCsr >> 7) & kTrapped);
      break;
    default:
      return EXCEPTION_CONTINUE_SEARCH;
  }
  // The stop's hooks call libraries (the window's): they run with the
  // traps masked and nothing pending.
  asm volatile("fnclex");
  const std::uint16_t x87_masked = kX87AllMasked;
  const std::uint32_t sse_masked = kSseExceptionMasks;
  asm volatile("fldcw %0" : : "m"(x87_masked));
  asm volatile("ldmxcsr %0" : : "m"(sse_masked));
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
  // An x87 fault is raised at the next x87 instruction; the FPU keeps the
  // address of the one that faulted (the 64-bit FXSAVE layout: the offset's
  // low 32 bits, then the selector's field and the word after it).
  const XMM_SAVE_AREA32& fp = context.FltSave;
  if ((fp.StatusWord & ~fp.ControlWord & kX87ExceptionMasks) != 0) {
    address = static_cast<std::uintptr_t>(fp.ErrorOffset) |
              static_cast<std::uintptr_t>(fp.ErrorSelector) << 32 |
              static_cast<std::uintptr_t>(fp.Reserved2) << 48;
  }
  RunErrorAt(code, address);
}
#endif

}  // namespace

void InstallFloatingPointStop() {
#if !ROSEPLOT_SOFT_EXTENDED
  ::AddVectoredExceptionHandler(1, OnException);
  // The x87 rounds to the full 64-bit significand, to nearest, whatever the
  // system started the program with (Windows' own default is 53 bits); the
  // three traps are unmasked, with no flag left raised.
  asm volatile("fnclex");
  std::uint16_t x87_control = 0;
  asm volatile("fnstcw %0" : "=m"(x87_control));
  x87_control = static_cast<std::uint16_t>((x87_control & ~kX87PrecisionAndRounding & ~kTrapped) |
                                           kX87Precision64);
  asm volatile("fldcw %0" : : "m"(x87_control));
  std::uint32_t sse_control = 0;
  asm volatile("stmxcsr %0" : "=m"(sse_control));
  sse_control &= ~kSseExceptionFlags & ~(static_cast<std::uint32_t>(kTrapped) << 7);
  asm volatile("ldmxcsr %0" : : "m"(sse_control));
#endif
}

}  // namespace rose
