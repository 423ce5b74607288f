// Standard input's buffer, the same on every system: the bytes read and not
// yet used (see console/standard_input.h), which each system's standard
// input (console/posix/standard_input.cpp, console/windows/standard_input.cpp,
// console/page/standard_input.cpp) fills with its own calls.
#pragma once

#include <array>
#include <cstddef>

namespace rose::console_detail {

// Bytes read from standard input and not yet used.
struct InputBuffer {
  std::array<char, 4096> bytes{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool at_end = false;  // end of a pipe or file, or standard input is not there
  int unreadable = 0;   // the error of a read that cannot succeed, once one has come
};
extern InputBuffer input;

// Makes room for a read at the end of the buffer and says how much there
// is. Bytes not yet used go to the front of a buffer that is full to its
// end, so that a key's sequence cut there is completed by the next read
// rather than taken for single keys once the escape wait runs out.
std::size_t RoomForInput();

}  // namespace rose::console_detail
