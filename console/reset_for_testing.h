// The console as at the start of a run, for the tests that run the program's
// parts one after another in one process.
#pragma once

namespace rose {

// Gives the terminal back its settings and forgets all waiting keys, the
// window's closing (and that it is the key) and the state of standard input.
// Tests only.
void ResetConsoleForTesting();

}  // namespace rose
