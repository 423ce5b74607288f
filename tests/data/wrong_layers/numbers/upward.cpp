// A numbers file that reaches up into the graphics library.
#include "graphics/graph.h"
#include "numbers/extended.h"
