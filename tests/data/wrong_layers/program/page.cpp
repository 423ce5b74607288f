// The page's code used from below it.
#include "web/form_fields.h"
