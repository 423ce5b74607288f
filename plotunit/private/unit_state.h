// The world plotting unit's drawing state as the unit's own operations write
// it. Only the unit's files include this header (and the tests that set up a
// state by hand); every other file reads the state through Drawing().
#pragma once

#include "plotunit/drawing_state.h"

namespace rose {

extern DrawingState State;

}  // namespace rose
