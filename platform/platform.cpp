#include "platform/platform.h"

#include <signal.h>

#include "platform/run_error.h"

void StartPlatform() {
  ::signal(SIGPIPE, SIG_IGN);
  InstallFloatingPointStop();
}
