// The run-time error stop: how the program ends when a check fails.
//
// The message channel receives "Runtime error NNN at XXXX:XXXX." and CR LF,
// and the program exits with NNN. Before that the stop hooks run (the
// graphics are closed) and then those of every ending (the terminal is given
// back its settings). The place is the failing call site as
// an offset into the executable (upper 16 bits, colon, lower 16 bits), so
// that `addr2line -e roseplot 0xXXXXXXXX` names the source line (on
// Windows the offset into the image: `x86_64-w64-mingw32-addr2line -e
// roseplot.exe` takes 0x140000000 plus it).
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
  kDeviceReadFault = 161,
  kGeneralFailure = 162,
  kDivisionByZero = 200,
  kFloatingPointOverflow = 205,
  kInvalidOperation = 207,
};

// Ends the program with the error stop, naming the caller's call site.
[[noreturn]] __attribute__((noinline)) void RunError(int code);
// The same with a line after the message, on the standard error, that names
// what failed and why: "roseplot: ", note and a line end ("cannot write
// 'x.png': No such file or directory"). An empty note adds nothing.
[[noreturn]] __attribute__((noinline)) void RunError(int code, std::string_view note);
// The same for a fault at a given code address (the floating-point trap's).
// Async-signal-safe.
[[noreturn]] void RunErrorAt(int code, std::uintptr_t address);

// The line that an arithmetic stop (200, 205, 207) adds after its message
// when the stop names none of its own: what of the run likely led to it,
// such as the option whose value the arithmetic could not carry. Written
// as RunError's note; kept in place, since the stop may come from the
// floating-point trap's handler, and cut to kMostStopNote characters.
// Empty: none.
inline constexpr std::size_t kMostStopNote = 200;
void SetArithmeticStopNote(std::string_view note);

// The stop of a run whose display has gone away while graphics were on: the
// X server ended, its connection broke, or the window was destroyed from
// outside (xkill); or the display no longer answers (a stopped server, a
// dead forwarding), found before the window's library is called for it.
// The hooks of every ending run (the terminal is given back its settings,
// the window's library is not called), the message channel
// receives kDisplayLostMessage, and the program exits with 69 (the service
// the run needs is not there any more), a code that no run-time error, bad
// command line or signal has. What was sent to the plot channel stays as it was:
// whole units, the last one before the window's call that found the loss.
inline constexpr int kDisplayLostExitCode = 69;
inline constexpr char kDisplayLostMessage[] =
    "Display lost: the window or its display is gone.\r\n";
[[noreturn]] void DisplayLost();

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

}  // namespace rose
