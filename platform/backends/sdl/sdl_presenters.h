// The SDL window's two ways of showing its picture (present_choice.h says which one a machine
// gets): a streaming texture drawn by a GPU renderer with vertical sync
// (sdl_texture_presenter.cpp), or the window surface with no OpenGL at all
// (sdl_surface_presenter.cpp).
#pragma once

#include "platform/private.h"

#include <memory>

#include "platform/backends/sdl/sdl_library.h"
#include "platform/backends/window/presenter.h"

// A renderer of SDL_CreateRenderer's `flags` on `window`; null, SDL_GetError saying why, when
// there is none.
std::unique_ptr<Presenter> MakeSdlTexturePresenter(SDL_Window* window, Uint32 flags);
// The window's surface; null when it has none in a format written here (2 to 4 bytes a pixel,
// no palette).
std::unique_ptr<Presenter> MakeSdlSurfacePresenter(SDL_Window* window);

// How pixels of SDL's format `f` are stored.
inline PixelPacking SdlPacking(const SDL_PixelFormat& f) {
  PixelPacking p;
  p.bytes = f.BytesPerPixel;
  p.rShift = f.Rshift;
  p.gShift = f.Gshift;
  p.bShift = f.Bshift;
  p.rLoss = f.Rloss;
  p.gLoss = f.Gloss;
  p.bLoss = f.Bloss;
  p.opaque = f.Amask;
  return p;
}
