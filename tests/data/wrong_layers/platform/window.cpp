// A platform file other than the window driver that includes SDL.
#include <SDL.h>
