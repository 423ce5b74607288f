#include "system/run_error.h"

#include "system/run_end.h"

#if defined(_WIN32)
// The linker's name of the image's first byte, where Windows loaded it.
extern "C" char __ImageBase;
#elif !defined(__EMSCRIPTEN__)
extern "C" char __executable_start;
#endif

namespace rose {

namespace {

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

}  // namespace

#ifdef __EMSCRIPTEN__
// WebAssembly code has no addresses in memory: a place is already the
// offset of the call in the module's code.
std::uintptr_t ExecutableOffset(std::uintptr_t address) { return address; }
#elif defined(_WIN32)
// The address's offset in the image (its RVA): the same wherever Windows
// loads the image. The image's own addresses, which addr2line takes, are
// the image base it was linked at (0x140000000) plus the offset.
std::uintptr_t ExecutableOffset(std::uintptr_t address) {
  return address - reinterpret_cast<std::uintptr_t>(&__ImageBase);
}
#else
std::uintptr_t ExecutableOffset(std::uintptr_t address) {
  return address - reinterpret_cast<std::uintptr_t>(&__executable_start);
}
#endif

RunErrorText::RunErrorText(int code, std::uintptr_t offset) {
  auto put = [this](std::string_view text) {
    for (char c : text) bytes_[size_++] = c;
  };
  put("Runtime error ");
  const unsigned number = static_cast<unsigned>(code) % 1000;
  bytes_[size_++] = static_cast<char>('0' + number / 100);
  bytes_[size_++] = static_cast<char>('0' + number / 10 % 10);
  bytes_[size_++] = static_cast<char>('0' + number % 10);
  put(" at ");
  for (int shift = 28; shift >= 0; shift -= 4) {
    bytes_[size_++] = HexDigit(static_cast<unsigned>(offset >> shift));
    if (shift == 16) bytes_[size_++] = ':';
  }
  put(".\r\n");
}

void RunErrorAt(int code, std::uintptr_t address) {
  RunStopHooks();
  EndWithMessage(RunErrorText(code, ExecutableOffset(address)).View(), code);
}

void RunError(int code) {
  // The return address lies just behind the call; one byte back is inside it.
  RunErrorAt(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) - 1);
}

void RunErrorWithNote(int code, std::string_view note) {
  const auto address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) - 1;
  RunStopHooks();
  EndWithMessage(RunErrorText(code, ExecutableOffset(address)).View(), code, note);
}

void DisplayLost() {
  // The window's library is not called: its connection is gone.
  EndWithMessage(kDisplayLostMessage, kDisplayLostExitCode);
}

}  // namespace rose
