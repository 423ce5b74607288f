// The run-time error numbers of failed input and output, from the system's
// error numbers, and the words that name what failed and why.
#pragma once

#include <string>
#include <string_view>

namespace rose {

// The error number of the stop for a failed opening, read or write whose
// errno is err (on Windows, whose error code from GetLastError is err:
// windows/io_error.cpp has the table).
int IoErrorNumber(int err);

// The same for a failed write to a printer device, which reports a printer
// out of paper as ENOSPC (Windows says ERROR_OUT_OF_PAPER itself).
int PrinterErrorNumber(int err);

// The system's words for err, as IoErrorNumber takes it: strerror's, or on
// Windows the system's message for the error code; without a full stop or
// a line end.
std::string IoErrorText(int err);

// A text in single quotes for a message of one line: a control character
// is written as an escape (\x1B).
std::string QuotedText(std::string_view text);
// A file's name as the stop's notes write it: in single quotes, a control
// character as an escape (\x1B), so that the note stays one line; "-" and
// the empty name are "the standard output".
std::string NoteName(std::string_view name);

// The stop's note for a file, a device or the standard output that cannot
// be written: "cannot write 'NAME': " and the system's words for err.
std::string CannotWriteNote(std::string_view name, int err);
// The same with the reason in the program's words.
std::string CannotWriteNote(std::string_view name, std::string_view reason);
// The note for the standard input, the one channel read, that cannot be
// read: "cannot read the standard input: " and the system's words.
std::string CannotReadNote(int err);

}  // namespace rose
