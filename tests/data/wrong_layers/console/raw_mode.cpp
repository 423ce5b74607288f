// The terminal's header in the console's root, shared by every system.
#include <termios.h>
