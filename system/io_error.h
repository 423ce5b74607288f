// The run-time error numbers of failed input and output, from the system's
// error numbers.
#pragma once

namespace rose {

// The error number of the stop for a failed opening, read or write whose
// errno is err (on Windows, whose error code from GetLastError is err:
// windows/io_error.cpp has the table).
int IoErrorNumber(int err);

// The same for a failed write to a printer device, which reports a printer
// out of paper as ENOSPC (Windows says ERROR_OUT_OF_PAPER itself).
int PrinterErrorNumber(int err);

}  // namespace rose
