/*
 * Opens SDL at run time and fills the function pointers through dlsym. The work sits in the
 * initializer of a function-local static, so it runs once and its outcome, failure included,
 * answers later calls too.
 */
#include "graphics/posix/sdl_library.h"

#include <dlfcn.h>

#include "system/fpu_traps.h"

namespace rose {

#define ROSE_SDL_POINTER(name) decltype(&::name) name = nullptr;
ROSE_SDL_FUNCTIONS(ROSE_SDL_POINTER)
#undef ROSE_SDL_POINTER
decltype(&::SDL_TLSCleanup) SDL_TLSCleanup = nullptr;

namespace {
bool loaded = false;
const char* missing_function = nullptr;
}  // namespace

bool LoadSdl() {
  static const bool found = [] {
    FpuTrapsMasked masked;  // the libraries' constructors run here
    void* library = ::dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
// Stops at the first name dlsym cannot find and keeps it for SdlMissingFunction; a failed dlopen
// returns earlier and leaves that name null.
#define ROSE_SDL_LOAD(function)                                                                    \
  if ((function = reinterpret_cast<decltype(function)>(::dlsym(library, #function))) == nullptr) { \
    missing_function = #function;                                                                  \
    return false;                                                                                  \
  }
    ROSE_SDL_FUNCTIONS(ROSE_SDL_LOAD)
#undef ROSE_SDL_LOAD
    SDL_TLSCleanup = reinterpret_cast<decltype(SDL_TLSCleanup)>(::dlsym(library, "SDL_TLSCleanup"));
    return true;
  }();
  loaded = found;
  return found;
}

bool SdlLoaded() { return loaded; }

const char* SdlMissingFunction() { return missing_function; }

}  // namespace rose
