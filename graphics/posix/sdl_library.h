// The window library, loaded when a window is first asked for, not with the
// program: a run without a window (the picture saved as a PNG, or no display
// at all) does not pay for loading SDL and the fifty libraries behind it.
//
// Each SDL function the window driver calls is a pointer of the same name in
// namespace rose, which the driver's calls (and SDL's macros that expand to
// them, such as SDL_BlitSurface) find before SDL's own declaration. They are
// null until LoadSdl has found them all.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace rose {

// clang-format off
#define ROSE_SDL_FUNCTIONS(X)                                                      \
  X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateWindow) X(SDL_DestroyWindow)       \
  X(SDL_EventState)                                                                \
  X(SDL_FreeSurface) X(SDL_GetCurrentVideoDriver) X(SDL_GetHint)                   \
  X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_HideWindow)                 \
  X(SDL_InitSubSystem) X(SDL_LockSurface) X(SDL_MapRGB) X(SDL_PeepEvents)          \
  X(SDL_PumpEvents) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_SetHint)                \
  X(SDL_SetWindowMinimumSize) X(SDL_SetWindowTitle) X(SDL_StartTextInput)          \
  X(SDL_StopTextInput) X(SDL_UnlockSurface) X(SDL_UpdateWindowSurface)             \
  X(SDL_UpperBlit) X(SDL_WaitEventTimeout) X(SDL_WasInit)
// clang-format on

#define ROSE_SDL_POINTER(name) extern decltype(&::name) name;
ROSE_SDL_FUNCTIONS(ROSE_SDL_POINTER)
#undef ROSE_SDL_POINTER
// Frees what SDL keeps for a thread that it did not start; null in an SDL
// older than 2.0.16, which has no such call.
extern decltype(&::SDL_TLSCleanup) SDL_TLSCleanup;

// The file of the library, as the dynamic loader looks for it.
inline constexpr char kSdlLibraryName[] = "libSDL2-2.0.so.0";

// Loads SDL 2 and finds its functions, the first time it is called; false,
// then and on every later call, when the library or one of the functions is
// not there.
bool LoadSdl();
// After a LoadSdl that failed: the first function the library lacks, or
// null when the library itself could not be loaded. Null otherwise.
const char* SdlMissingFunction();
// Whether LoadSdl has loaded the library: false before its first call.
// Never loads it.
bool SdlLoaded();

}  // namespace rose
