#include "console/reset_for_testing.h"

#include "console/key_queue.h"
#include "console/keyboard.h"
#include "console/standard_input.h"
#include "console/terminal.h"

namespace rose {

void ResetConsoleForTesting() {
  RestoreTerminal();
  console_detail::ResetKeyQueue();
  console_detail::ResetStandardInput();
  console_detail::ResetKeyboard();
}

}  // namespace rose
