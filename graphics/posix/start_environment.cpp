/*
 * Adds two environment variables before the window library starts and removes them afterwards,
 * with one flag per variable to tell its own additions from the user's settings.
 */
#include "graphics/posix/start_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace rose {

StartEnvironment::StartEnvironment() {
  Set("XCOMPOSEFILE", "/dev/null", compose_set_);
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  const std::string bus = runtime_dir != nullptr ? std::string(runtime_dir) + "/bus" : "";
  if (bus.empty() || ::access(bus.c_str(), F_OK) != 0) {
    Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", bus_set_);
  }
}

void StartEnvironment::End() {
  if (compose_set_) ::unsetenv("XCOMPOSEFILE");
  if (bus_set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  compose_set_ = bus_set_ = false;
}

// A variable the user set to an empty string counts as set, and a failed setenv leaves the flag
// false.
void StartEnvironment::Set(const char* name, const char* value, bool& set) {
  set = std::getenv(name) == nullptr && ::setenv(name, value, 0) == 0;
}

}  // namespace rose
