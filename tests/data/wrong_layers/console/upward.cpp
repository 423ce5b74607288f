// A console file that reaches up into the graphics library.
#include "console/console.h"
#include "graphics/graph.h"
