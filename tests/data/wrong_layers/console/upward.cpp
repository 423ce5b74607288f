// A console file that reaches up into the graphics library.
#include "console/keyboard.h"
#include "graphics/graph.h"
