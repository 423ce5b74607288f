// Another layer's state written from outside it.
#include "plotunit/unit_state.h"
