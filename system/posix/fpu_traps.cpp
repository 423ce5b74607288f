#include "system/fpu_traps.h"

#if !ROSEPLOT_SOFT_EXTENDED
#include <fenv.h>
#include <signal.h>
#include <ucontext.h>
#endif

#include "system/run_error.h"

namespace rose {

namespace {

// The floating-point traps belong to the hardware extended real, the x87's:
// the software one checks every operation itself and stops where it fails,
// and leaves the machine's own floating point as the libraries expect it.
#if !ROSEPLOT_SOFT_EXTENDED
constexpr int kTrappedExceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

int FloatingPointErrorCode(int si_code) {
  switch (si_code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return kDivisionByZero;
    case FPE_INTOVF:
    case FPE_FLTOVF:
      return kFloatingPointOverflow;
    default:
      return kInvalidOperation;
  }
}

// The error stop of a floating-point fault.
//
// The traps are unmasked only while the program's own code runs: every call
// into a library is made under FpuTrapsMasked. A SIGFPE is therefore always
// raised synchronously, by an instruction of our own arithmetic, between two
// of our own statements and never inside SDL, X11, zlib or the C library.
// That is why the handler may do what the stop does anywhere else, close
// the window through SDL included: no library is half-way through a call
// that it could interrupt.
//
// It never returns: returning would run the faulting instruction again. It
// must never allocate, use stdio or take a lock the program might hold; the
// message is formatted on the stack and written with write(2).
//
// SA_NODEFER leaves SIGFPE unblocked while the handler runs. A synchronous
// fault that arrives while its signal is blocked kills the process outright,
// with no message; unblocked, a fault during the teardown enters the
// handler once more, graphics are closed by then, and the message gets out.
void OnFloatingPointFault(int, siginfo_t* info, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  std::uintptr_t address = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  // An x87 fault is delivered at the next x87 instruction; the FPU keeps
  // the address of the one that faulted.
  const _libc_fpstate* fp = uc->uc_mcontext.fpregs;
  if (fp != nullptr && (fp->swd & ~fp->cwd & 0x3F) != 0) address = fp->rip;
  RunErrorAt(FloatingPointErrorCode(info->si_code), address);
}
#endif

}  // namespace

void InstallFloatingPointStop() {
#if !ROSEPLOT_SOFT_EXTENDED
  struct sigaction action {};
  action.sa_sigaction = OnFloatingPointFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(kTrappedExceptions);
#endif
}

}  // namespace rose
