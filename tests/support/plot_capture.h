// Captures the plot channel's units: while a PlotCapture lives, the plot
// channel is open on a descriptor of its own, and every write to it is kept
// as one unit instead of reaching a device. Only one may live at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace rose {

class PlotCapture {
 public:
  PlotCapture();
  ~PlotCapture();
  PlotCapture(const PlotCapture&) = delete;
  PlotCapture& operator=(const PlotCapture&) = delete;

  // The writes made to the channel, one string each, in order.
  const std::vector<std::string>& Units() const { return units_; }
  // All bytes written, as the device would have received them.
  std::string Bytes() const;
  void Clear() { units_.clear(); }

 private:
  static ssize_t Record(int fd, const void* data, std::size_t size);

  int fd_;
  std::vector<std::string> units_;
};

}  // namespace rose
