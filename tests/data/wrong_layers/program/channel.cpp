// The plotter's internals reached from the program.
#include "plotter/private/channel_system.h"
