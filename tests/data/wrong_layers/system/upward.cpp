// A system file that reaches up into the console.
#include "console/terminal.h"
