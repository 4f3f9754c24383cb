// sdl_floor: the least a program can do to keep an SDL window painted: clear it to the title's
// blue 70 times a second, and nothing else. What it costs is the floor of presenting through
// SDL on a machine, beside which scripts/measure_window_cost.sh puts ROTAVEX.
//
//   sdl_floor software|gpu WIDTH HEIGHT SECONDS
//
// software: SDL's window surface, no OpenGL; gpu: SDL's default (accelerated) renderer.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "software") != 0 && std::strcmp(argv[1], "gpu") != 0)) {
    std::fputs("usage: sdl_floor software|gpu WIDTH HEIGHT SECONDS\n", stderr);
    return 2;
  }
  const bool gpu = std::strcmp(argv[1], "gpu") == 0;
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("sdl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* renderer = gpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!window || (gpu && !renderer)) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
  bool quit = false;
  for (Uint64 frame = 0; !quit; ++frame) {
    const Uint64 due = start + frame * freq / 70;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (double(now - start) / double(freq) >= seconds) break;
    if (due > now) SDL_Delay(Uint32((due - now) * 1000 / freq));
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) quit |= ev.type == SDL_QUIT;
    if (gpu) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 170, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Surface* s = SDL_GetWindowSurface(window);
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 170));
      SDL_UpdateWindowSurface(window);
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
