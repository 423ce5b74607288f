// The reference for the whole-run benchmark: a bare SDL2 program that opens a
// 640 x 480 window, shows it once (black) without OpenGL, sets the title
// that the benchmark waits for, and ends on the first key.
#include <SDL.h>

#include <cstdlib>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        640, 480, SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, 0);
  SDL_UpdateWindowSurface(window);
  SDL_SetWindowTitle(window, "roseplot - press a key");
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_KEYDOWN && event.type != SDL_QUIT) {
  }
  // Ends without taking the window down: SDL's wait has just sent the window
  // a wake-up message over a second connection, and should the window be
  // gone before the display reads it, Xlib would end the program with 1.
  std::_Exit(0);
}
