// A system file that reaches up into the console.
#include "console/console.h"
