// The signals whose default action ends the process. Caught, each runs the
// hooks of every ending first (the terminal given back its settings, a
// half-written output file removed), then does what it would have done,
// with the action it had before: the process ends by that signal as it
// would have without the program's handler.
#pragma once

#include <signal.h>

namespace rose {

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
  sigset_t before_;
};

}  // namespace rose
