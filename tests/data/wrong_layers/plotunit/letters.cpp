// A header named with other letters than its file's.
#include "Plotter/HPGL.h"
