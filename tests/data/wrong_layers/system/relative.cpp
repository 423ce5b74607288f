// Reaches into the console by a relative name.
#include "../console/window_events.h"
