#include "console/standard_input.h"

#include "console/private/input_buffer.h"

namespace rose::console_detail {

// A web page has no standard input: it is at its end from the first look
// on, and brings neither keys nor lines.
Filled FillInput(int /*timeout_ms*/) {
  input.at_end = true;
  return Filled::kEnd;
}

void ResetStandardInput() { input = InputBuffer{}; }

}  // namespace rose::console_detail
