// Waiting for something a test cannot be told of: asked again and again
// until it holds or the time is up.
#pragma once

#include <chrono>
#include <thread>

namespace rose {

// Asks holds() until it is true, sleeping period between two asks, and
// gives up once deadline has passed. It is always asked at least once, and
// once more after the last sleep before giving up. True when it held.
template <class Predicate>
bool WaitUntil(std::chrono::steady_clock::time_point deadline, Predicate&& holds,
               std::chrono::milliseconds period = std::chrono::milliseconds(10)) {
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(period);
  }
}

// The deadline timeout from now.
inline std::chrono::steady_clock::time_point DeadlineIn(std::chrono::milliseconds timeout) {
  return std::chrono::steady_clock::now() + timeout;
}

}  // namespace rose
