// Another layer's platform code.
#include "console/windows/virtual_keys.h"
