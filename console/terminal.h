// The terminal on standard input while graphics are on: raw mode and its
// restoring, job control, and the signals that end the run.
#pragma once

namespace rose {

// While graphics are on, a terminal on standard input is in raw mode so that
// single keys arrive without echo; every signal that ends the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1, ...) gives the
// terminal its settings back before it does. Ctrl+Z gives them back before
// the program stops; continued in the foreground it takes the terminal
// again, in the background it leaves the terminal alone and takes its keys
// from the window. RestoreTerminal gives the terminal back its settings (safe
// to call more than once, from the error stop and from a signal handler).
// A terminal that hangs up, or fails a read or a write, ends the program as
// SIGHUP does.
void EnterKeyboardMode();
void RestoreTerminal();

// How many columns wide the terminal on standard error is, for a line that
// must not wrap; 0 when standard error is no terminal or does not tell.
int ErrorTerminalColumns();

namespace console_detail {

// Whether standard input is a terminal.
bool InputIsTerminal();
// Whether this process's group owns the terminal on standard input. A
// process in the background must not read or set it: it would be stopped.
// Safe in a signal handler.
bool InForeground();
// Whether the terminal has the raw mode's settings now.
bool TerminalIsRaw();
// The terminal has gone: the program ends as a hang-up ends it, the terminal
// given back its settings and the graphics closed first. A program that
// ignores hang-ups goes on without the terminal: then this returns.
void EndAsHangUp();

}  // namespace console_detail

}  // namespace rose
