// The file beside it, named as the system's headers are.
#include "pen.h"
