// emscripten's header outside the page's entry.
#include <emscripten.h>
