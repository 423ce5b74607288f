#include "tests/support/plot_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "plotunit/drawing_state.h"
#include "system/system_calls.h"

namespace rose {

namespace {
PlotCapture* active = nullptr;
}  // namespace

PlotCapture::PlotCapture() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
  if (fd_ < 0 || active != nullptr) std::abort();
  active = this;
  sys::SetWrite(Record);
  State.PlotFile.bound = true;
  State.PlotFile.open = true;
  State.PlotFile.fd = fd_;
}

PlotCapture::~PlotCapture() {
  sys::SetWrite(nullptr);
  active = nullptr;
  // The drawing state may have been reset, and the descriptor closed with
  // it, before the capture ends.
  if (State.PlotFile.open && State.PlotFile.fd == fd_) {
    State.PlotFile.open = false;
    ::close(fd_);
  }
}

std::string PlotCapture::Bytes() const {
  std::string bytes;
  for (const std::string& unit : units_) bytes += unit;
  return bytes;
}

ssize_t PlotCapture::Record(int fd, const void* data, std::size_t size) {
  if (fd != active->fd_) {
    errno = EBADF;  // a write that does not go to the plot channel
    return -1;
  }
  active->units_.emplace_back(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}

}  // namespace rose
