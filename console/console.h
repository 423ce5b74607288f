// The text console: standard output for lines of text, standard input for
// a typed line, and the keyboard, whose keys come from the graphics window
// and from standard input.
//
// Keys are PC key codes: characters as their codes, Enter 13, Esc 27,
// Backspace 8; an extended key (arrows, F1-F12, Home, End, PgUp, PgDn, Ins,
// Del) is two codes, 0 and its scan code. Every write and read is checked; a
// failure ends the program with the run-time error stop.
#pragma once

#include <string_view>

#include "numbers/integers.h"
#include "system/short_string.h"

namespace rose {

// True while a key is waiting; the key is not taken.
bool KeyPressed();
// The next key, waiting for one if none is there.
char ReadKey();
// Waits for a key or a window event, without spinning: one blocking wait on
// the window's events and standard input, until something arrives or a
// signal interrupts it (without a window to watch, up to 100 ms). Returns at
// once when a key is already there. End of file on standard input is no
// key: the window alone can then bring one. A terminal brings keys only
// while this process is in its foreground.
void AwaitInput();
// Discards the keys typed so far: those waiting, the window's, and what
// standard input has at this moment, a lone Esc or the rest of a line
// included, and nothing that comes later. An input that does not run dry
// (`yes`, /dev/zero) is a stream, not typing: it brings no more keys.
void DiscardTypedKeys();
// True once the user has closed the graphics window.
bool CloseRequested();

// Clears the text screen (on a terminal) and homes the cursor.
void ClrScr();
// Writes text to standard output.
void Write(std::string_view text);
// Writes text and a line end (CR LF) to standard output.
void WriteLine(std::string_view text);
// Reads one line from standard input: the characters up to the line end,
// the first 255 of them kept and the rest of the line dropped; a CR just
// before the line end is not part of the line; end of input ends the line.
// On a terminal, Ctrl+D ends the line and the terminal still brings keys.
void ReadLine(ShortString<255>& line);

// For the drivers: a key (or one code of an extended key) has arrived; the
// window has been closed. Until the picture is complete, closing the window
// interrupts the run as Ctrl+C on the terminal does: the terminal gets its
// settings back and the program ends by SIGINT (exit status 130 in a shell).
// Once the final wait has begun (CloseIsTheKey), a close is the key that
// ends it.
void PushKey(Byte code);
void RequestClose();
void CloseIsTheKey();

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

// Forgets all waiting keys, the window's closing (and that it is the key)
// and the state of standard input. Tests only.
void ResetConsoleForTesting();

}  // namespace rose
