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

#include "platform/numbers.h"
#include "platform/short_string.h"

namespace rose {

// Makes sure that standard input, output and error are open before any
// library opens a file: a closed one is opened on /dev/null (read-only, so
// that writing to a closed output still fails), and no connection of the
// window library can take its place.
void StartConsole();

// True while a key is waiting; the key is not taken.
bool KeyPressed();
// The next key, waiting for one if none is there.
char ReadKey();
// Waits a while (up to 100 ms) for a key or a window event, without
// spinning: one blocking wait on the window's events and standard input.
// Returns at once when a key is already there. End of file on standard input
// is no key: the window alone can then bring one.
void AwaitInput();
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

// Where the program's own messages go, the run-time error stop and the
// graphics error among them: the standard output, or the standard error
// once the plot stream has the standard output to itself.
int MessageDescriptor();
void MessagesToStandardError();

// While graphics are on, a terminal on standard input is in raw mode so that
// single keys arrive without echo; SIGINT, SIGTERM, SIGHUP and SIGQUIT give
// the terminal its settings back before they end the program.
// RestoreTerminal gives it back its settings (safe to call more than once,
// from the error stop and from a signal handler). A program started in the
// background leaves the terminal alone and takes its keys from the window.
void EnterKeyboardMode();
void RestoreTerminal();

// Forgets all waiting keys, the window's closing (and that it is the key)
// and the state of standard input. Tests only.
void ResetConsoleForTesting();

}  // namespace rose
