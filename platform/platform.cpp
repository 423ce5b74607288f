#include "platform/platform.h"

#include <signal.h>

#include "platform/console.h"
#include "platform/run_error.h"

namespace rose {

void StartPlatform() {
  StartConsole();
  ::signal(SIGPIPE, SIG_IGN);
  InstallFloatingPointStop();
}

}  // namespace rose
