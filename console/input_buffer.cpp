#include "console/private/input_buffer.h"

#include <algorithm>
#include <string_view>

#include "console/standard_input.h"
#include "console/terminal.h"

namespace rose::console_detail {

InputBuffer input;

std::size_t RoomForInput() {
  if (input.start == input.end) input.start = input.end = 0;
  if (input.start > 0 && input.end == input.bytes.size()) {
    std::copy(input.bytes.begin() + static_cast<std::ptrdiff_t>(input.start), input.bytes.end(),
              input.bytes.begin());
    input.end -= input.start;
    input.start = 0;
  }
  return input.bytes.size() - input.end;
}

std::string_view InputBytes() {
  return {input.bytes.data() + input.start, input.end - input.start};
}

void UseInput(std::size_t count) { input.start += count; }

void DropInput() { input.start = input.end = 0; }

bool InputAtEnd() { return input.at_end; }

int UnreadableInput() { return input.unreadable; }

void TerminalGone() {
  input.at_end = true;
  EndAsHangUp();
}

}  // namespace rose::console_detail
