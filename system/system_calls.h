// The system calls through which the program's bytes leave it. They are
// wrapped here so that a test can put a recorder, or a failing device, in
// place of the system. On Windows (windows/system_calls.cpp) the fds are
// the C run-time's, written with WriteFile on their handles, and an errno
// here is the system's error code (GetLastError), as IoErrorNumber takes it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace rose {

namespace sys {

using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);

// write(2), or the function put in its place (on Windows WriteFile, which
// leaves its error code in errno).
ssize_t Write(int fd, const void* data, std::size_t size);

// Puts f in place of write(2); nullptr puts write(2) back. A test puts a
// recorder or a failing device there; the web page, the function that hands
// the plot stream to the browser.
void SetWrite(WriteFunction f);

// Writes all of data to fd, taking up short writes and EINTR, and waiting
// while a non-blocking fd is full. Returns 0, or the errno of the failure;
// a write that stores nothing gives ENOSPC (on Windows ERROR_DISK_FULL).
int WriteAll(int fd, const void* data, std::size_t size);
// The same, telling in written how many bytes of data were stored, also
// when it fails.
int WriteAll(int fd, const void* data, std::size_t size, std::size_t& written);

// The same with write(2) itself, never a test's stand-in, for the error
// stops: async-signal-safe, since it calls only write(2) and poll(2).
int RawWriteAll(int fd, const void* data, std::size_t size);

// Writes a message of the program's to fd (its message channel: standard
// output, or standard error while the plot has standard output) with
// RawWriteAll, and to standard error as well when fd does not take it, so
// that the user sees it. Async-signal-safe.
void RawWriteMessage(int fd, const char* text, std::size_t size);

}  // namespace sys

}  // namespace rose
