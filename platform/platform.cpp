#include "platform/platform.h"

#include <signal.h>

#include "platform/console.h"
#include "platform/run_error.h"

namespace rose {

void StartPlatform() {
  StartConsole();
  ::signal(SIGPIPE, SIG_IGN);
  // A plot file beyond the file size limit is a write that fails (EFBIG,
  // run-time error 101), not a signal that ends the program unannounced.
  ::signal(SIGXFSZ, SIG_IGN);
  InstallFloatingPointStop();
}

}  // namespace rose
