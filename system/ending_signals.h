// The signals whose default action ends the process. Caught, each runs the
// hooks of every ending first (the terminal given back its settings, a
// half-written output file removed), then does what it would have done,
// with the action it had before: the process ends by that signal as it
// would have without the program's handler.
//
// On Windows (windows/ending_signals.cpp) the endings are the console's:
// Ctrl+C, Ctrl+Break, the console closed, the user logging off or the
// system shutting down. Each runs the same hooks and ends the process as
// Ctrl+C ends it without a handler of the program's, with the exit code
// STATUS_CONTROL_C_EXIT (kInterruptedExitCode).
#pragma once

#include <signal.h>

namespace rose {

#ifdef _WIN32
// The exit code of a run that Ctrl+C or another ending of the console
// ended: STATUS_CONTROL_C_EXIT, Windows' own for Ctrl+C (a POSIX shell
// sees its low 8 bits, 58).
inline constexpr unsigned long kInterruptedExitCode = 0xC000013AUL;
#endif

// Catches them, once; a signal that the program or its caller ignores
// stays ignored (SIGPIPE and SIGXFSZ, which the program ignores itself; the
// hang-up under nohup). SIGFPE is the error stop's.
void CatchEndingSignals();

// Holds the caught signals back for its lifetime, so that a handler sees a
// change of what the end hooks undo either whole or not at all.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t before_;
#endif
};

}  // namespace rose
