// A header of the tree that is not there.
#include "graphics/nowhere.h"
