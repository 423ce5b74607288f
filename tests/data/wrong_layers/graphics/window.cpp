// A graphics file outside the SDL window driver that includes SDL.
#include <SDL.h>
