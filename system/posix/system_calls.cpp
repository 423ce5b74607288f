// The system's own write calls on Linux (see system/private/system_write.h).
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/private/system_write.h"

namespace rose::sys::detail {

ssize_t SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int WriteFailure(int fd) {
  if (errno == EINTR) return 0;
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    // An fd that someone else made non-blocking (a shared standard
    // output): wait until it takes bytes again instead of failing.
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
    return 0;
  }
  return errno;
}

const int kNothingStored = ENOSPC;

}  // namespace rose::sys::detail
