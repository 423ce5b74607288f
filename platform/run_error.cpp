#include "platform/run_error.h"

#include <fenv.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/graph.h"

namespace rose {

extern "C" char __executable_start;

namespace {

constexpr int kTrappedExceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) return;  // Nothing more can be said on a console that fails.
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void Stop(int code, std::uintptr_t address) {
  ShutdownGraphics();
  RestoreTerminal();
  std::string message = RunErrorMessage(code, ExecutableOffset(address));
  WriteAll(STDOUT_FILENO, message.data(), message.size());
  ::_exit(code);
}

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

void OnFloatingPointFault(int, siginfo_t* info, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  std::uintptr_t address = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  // An x87 fault is delivered at the next x87 instruction; the FPU keeps
  // the address of the one that faulted.
  const _libc_fpstate* fp = uc->uc_mcontext.fpregs;
  if (fp != nullptr && (fp->swd & ~fp->cwd & 0x3F) != 0) address = fp->rip;
  Stop(FloatingPointErrorCode(info->si_code), address);
}

}  // namespace

std::uintptr_t ExecutableOffset(std::uintptr_t address) {
  return address - reinterpret_cast<std::uintptr_t>(&__executable_start);
}

std::string RunErrorMessage(int code, std::uintptr_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                static_cast<unsigned>((offset >> 16) & 0xFFFF), static_cast<unsigned>(offset & 0xFFFF));
  return text;
}

void RunError(int code) {
  // The return address lies just behind the call; one byte back is inside it.
  Stop(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) - 1);
}

void RunErrorAt(int code, std::uintptr_t address) { Stop(code, address); }

void InstallFloatingPointStop() {
  struct sigaction action {};
  action.sa_sigaction = OnFloatingPointFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(kTrappedExceptions);
}

FpuTrapsMasked::FpuTrapsMasked() : enabled_(fedisableexcept(FE_ALL_EXCEPT)) {}

FpuTrapsMasked::~FpuTrapsMasked() {
  // A flag left raised would fault at our next x87 instruction once unmasked.
  feclearexcept(FE_ALL_EXCEPT);
  if (enabled_ > 0) feenableexcept(enabled_);
}

}  // namespace rose
