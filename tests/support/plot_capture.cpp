#include "tests/support/plot_capture.h"

#include <cerrno>
#include <cstdlib>

#include "plotter/plotter_state.h"
#include "system/system_calls.h"

namespace rose {

namespace {
PlotCapture* active = nullptr;
}  // namespace

// The channel is opened on the null device by its own name, as on every
// system the program runs on.
PlotCapture::PlotCapture() {
  if (active != nullptr) std::abort();
  BindPlotChannel("NUL");
  OpenBoundPlotChannel();
  fd_ = Plotter().PlotFile.fd;
  if (fd_ < 0) std::abort();
  active = this;
  sys::SetWrite(Record);
}

PlotCapture::~PlotCapture() {
  sys::SetWrite(nullptr);
  active = nullptr;
  // The plotter's state may have been reset, and the descriptor closed with
  // it, before the capture ends.
  PlotChannel& channel = PlotterStateForTesting().PlotFile;
  if (channel.open && channel.fd == fd_) ClosePlotChannel(channel);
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
