// A plotter file that reaches up into the plotting unit.
#include "plotter/hpgl.h"
#include "plotunit/drawing_state.h"
