#include "graphics/sdl/sdl_library.h"

#include <dlfcn.h>

#include "system/fpu_traps.h"

namespace rose {

#define ROSE_SDL_POINTER(name) decltype(&::name) name = nullptr;
ROSE_SDL_FUNCTIONS(ROSE_SDL_POINTER)
#undef ROSE_SDL_POINTER

namespace {
bool loaded = false;
}  // namespace

bool LoadSdl() {
  static const bool found = [] {
    FpuTrapsMasked masked;  // the libraries' constructors run here
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool all = true;
#define ROSE_SDL_LOAD(name) \
  all = all && (name = reinterpret_cast<decltype(name)>(::dlsym(library, #name))) != nullptr;
    ROSE_SDL_FUNCTIONS(ROSE_SDL_LOAD)
#undef ROSE_SDL_LOAD
    return all;
  }();
  loaded = found;
  return found;
}

bool SdlLoaded() { return loaded; }

}  // namespace rose
