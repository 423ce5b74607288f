// Another layer's state written from outside it.
#include "plotunit/private/unit_state.h"
