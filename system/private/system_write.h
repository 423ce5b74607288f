// What each system's write calls (system/posix/system_calls.cpp,
// system/windows/system_calls.cpp) give the write seam and the write loop
// that both share (system/write_all.cpp).
#pragma once

#include <cstddef>

#include "system/system_calls.h"

namespace rose::sys::detail {

// The system's own write of fd: write(2), on Windows WriteFile on the fd's
// handle; a failure leaves its error number in errno.
ssize_t SystemWrite(int fd, const void* data, std::size_t size);

// After a write that failed, its error number in errno: 0 when the write is
// to be tried again (interrupted, or a full fd that now takes bytes), else
// the failure's error number. Async-signal-safe.
int WriteFailure(int fd);

// The error number of a write that stores nothing: the device is full.
extern const int kNothingStored;

}  // namespace rose::sys::detail
