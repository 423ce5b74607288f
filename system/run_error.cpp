#include "system/run_error.h"

#include <string>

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

// The arithmetic stops' note as the standard error receives it.
char arithmetic_note[sizeof "roseplot: \n" + kMostStopNote];
std::size_t arithmetic_note_size = 0;

bool IsArithmeticStop(int code) {
  return code == kDivisionByZero || code == kFloatingPointOverflow || code == kInvalidOperation;
}

[[noreturn]] void StopAt(int code, std::uintptr_t address, std::string_view note) {
  RunStopHooks();
  if (note.empty() && IsArithmeticStop(code)) note = {arithmetic_note, arithmetic_note_size};
  EndWithMessage(RunErrorText(code, ExecutableOffset(address)).View(), code, note);
}

// One byte back from the return address is inside the call.
std::uintptr_t CallSite(void* return_address) {
  return reinterpret_cast<std::uintptr_t>(return_address) - 1;
}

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

void RunErrorAt(int code, std::uintptr_t address) { StopAt(code, address, {}); }

void RunError(int code) { StopAt(code, CallSite(__builtin_return_address(0)), {}); }

void RunError(int code, std::string_view note) {
  const std::uintptr_t place = CallSite(__builtin_return_address(0));
  if (note.empty()) StopAt(code, place, {});
  const std::string line = "roseplot: " + std::string(note) + "\n";
  StopAt(code, place, line);
}

void SetArithmeticStopNote(std::string_view note) {
  arithmetic_note_size = 0;
  if (note.empty()) return;
  note = note.substr(0, kMostStopNote);
  const std::string_view parts[] = {"roseplot: ", note, "\n"};
  for (std::string_view part : parts) {
    part.copy(arithmetic_note + arithmetic_note_size, part.size());
    arithmetic_note_size += part.size();
  }
}

void DisplayLost() {
  // The window's library is not called: its connection is gone.
  EndWithMessage(kDisplayLostMessage, kDisplayLostExitCode);
}

}  // namespace rose
