// Settings of the environment that only the window library's start needs,
// and only as long as it starts: what the user has set stays.
//
// XCOMPOSEFILE: the X input method reads the locale's Compose table (half a
// megabyte, a third of the time to the first picture) for sequences that no
// key wait needs; with an empty table every key still types its character,
// and a dead key the one of the key after it.
// DBUS_SESSION_BUS_ADDRESS: without a session bus, D-Bus would launch one
// (dbus-launch) for an input method that it cannot hold; with none, the
// window's keys come through the X input method all the same.
#pragma once

namespace rose {

class StartEnvironment {
 public:
  // Sets each of them that the user has not set.
  StartEnvironment();
  // Takes back what the constructor set; a second call does nothing.
  void End();

 private:
  static void Set(const char* name, const char* value, bool& set);
  bool compose_set_ = false;
  bool bus_set_ = false;
};

}  // namespace rose
