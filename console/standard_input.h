// Standard input as the console reads it: a buffer of the bytes read and
// not yet used, which the keyboard decodes into keys and ReadLine takes as
// a line. Every read is checked; a failure ends the program with the
// run-time error stop, a terminal gone as a hang-up ends it. A standard
// input that cannot be read at all (not open for reading, as nohup leaves
// it, or a directory) is at its end: no key comes from it, and a line asked
// of it stops with the read's run-time error (see UnreadableInput).
#pragma once

#include <cstddef>
#include <string_view>

namespace rose::console_detail {

// What a look at standard input found.
enum class Filled { kBytes, kNothing, kEnd };

// Reads what standard input has, waiting up to timeout_ms (-1: until some
// bytes or the end arrive). The end of a terminal's line of input (Ctrl+D)
// is kEnd once: a terminal's input goes on after it. A standard input that
// cannot be read is kEnd from the first read on.
Filled FillInput(int timeout_ms);

// The bytes read and not yet used, oldest first.
std::string_view InputBytes();
// The first count of them used.
void UseInput(std::size_t count);
// All of them dropped.
void DropInput();
// Whether standard input has ended: the end of a pipe or file, or standard
// input is not there, or cannot be read, or its terminal has gone.
bool InputAtEnd();
// The error of the read that found standard input unreadable (EBADF,
// EISDIR, EINVAL); 0 while none has.
int UnreadableInput();

// The terminal has gone: standard input has ended, and the program ends as
// a hang-up ends it (a program that ignores hang-ups goes on without it).
void TerminalGone();

// Forgets the bytes read and the end of standard input.
void ResetStandardInput();

}  // namespace rose::console_detail
