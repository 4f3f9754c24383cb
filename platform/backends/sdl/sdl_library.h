// The SDL library, loaded when a window is wanted rather than with the program. Linked in, it
// would bring the window system's libraries with it (some fifty), and loading and binding them
// is most of the start-up of a headless run, of --help and of --version, which never open a
// window. The window backend calls SDL through the table below, which the macros at the end put
// in place of SDL's own names, so that its code reads as plain SDL.
//
// A function the backend starts to call goes into both lists. Without its entry in
// ROTAVEX_SDL_FUNCTIONS its macro names no member of the table (a compile error); without its
// macro the call asks the linker for SDL's own function, which the program does not link (an
// undefined reference).
#pragma once

#include "platform/private.h"

#include <SDL2/SDL.h>

#include <string>

#define ROTAVEX_SDL_FUNCTIONS(X)        \
  X(SDL_AllocFormat)                    \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateRenderer)                 \
  X(SDL_CreateTexture)                  \
  X(SDL_CreateWindow)                   \
  X(SDL_DestroyRenderer)                \
  X(SDL_DestroyTexture)                 \
  X(SDL_DestroyWindow)                  \
  X(SDL_FillRect)                       \
  X(SDL_FreeFormat)                     \
  X(SDL_FreeSurface)                    \
  X(SDL_GL_CreateContext)               \
  X(SDL_GL_GetProcAddress)              \
  X(SDL_GetCurrentVideoDriver)          \
  X(SDL_GetDisplayUsableBounds)         \
  X(SDL_GetError)                       \
  X(SDL_GetRendererInfo)                \
  X(SDL_GetRendererOutputSize)          \
  X(SDL_GetWindowDisplayMode)           \
  X(SDL_GetWindowPosition)              \
  X(SDL_GetWindowSize)                  \
  X(SDL_GetWindowSurface)               \
  X(SDL_Init)                           \
  X(SDL_LockSurface)                    \
  X(SDL_LockTexture)                    \
  X(SDL_MapRGB)                         \
  X(SDL_PollEvent)                      \
  X(SDL_Quit)                           \
  X(SDL_RenderClear)                    \
  X(SDL_RenderCopy)                     \
  X(SDL_RenderPresent)                  \
  X(SDL_RenderSetLogicalSize)           \
  X(SDL_SetClipboardText)               \
  X(SDL_SetHint)                        \
  X(SDL_SetRenderDrawColor)             \
  X(SDL_SetTextureScaleMode)            \
  X(SDL_SetWindowFullscreen)            \
  X(SDL_SetWindowIcon)                  \
  X(SDL_SetWindowMinimumSize)           \
  X(SDL_SetWindowPosition)              \
  X(SDL_SetWindowSize)                  \
  X(SDL_SetWindowTitle)                 \
  X(SDL_ShowCursor)                     \
  X(SDL_ShowWindow)                     \
  X(SDL_StopTextInput)                  \
  X(SDL_UnlockSurface)                  \
  X(SDL_UnlockTexture)                  \
  X(SDL_UpdateWindowSurfaceRects)       \
  X(SDL_WaitEventTimeout)

namespace sdl_library {

// The library's file: SDL 2's name on Linux, the same for all its releases.
inline constexpr const char* kFile = "libSDL2-2.0.so.0";

struct Functions {
#define ROTAVEX_SDL_POINTER(name) decltype(&::name) name = nullptr;
  ROTAVEX_SDL_FUNCTIONS(ROTAVEX_SDL_POINTER)
#undef ROTAVEX_SDL_POINTER
};
extern Functions functions;

// Loads the library and finds its functions, the first time; later calls say how that went.
// False, with `why` (the loader's words), when the library or one of the functions is missing.
bool Load(std::string& why);

}  // namespace sdl_library

#ifndef ROTAVEX_SDL_LIBRARY_LOADER
#define SDL_AllocFormat sdl_library::functions.SDL_AllocFormat
#define SDL_CreateRGBSurfaceWithFormatFrom sdl_library::functions.SDL_CreateRGBSurfaceWithFormatFrom
#define SDL_CreateRenderer sdl_library::functions.SDL_CreateRenderer
#define SDL_CreateTexture sdl_library::functions.SDL_CreateTexture
#define SDL_CreateWindow sdl_library::functions.SDL_CreateWindow
#define SDL_DestroyRenderer sdl_library::functions.SDL_DestroyRenderer
#define SDL_DestroyTexture sdl_library::functions.SDL_DestroyTexture
#define SDL_DestroyWindow sdl_library::functions.SDL_DestroyWindow
#define SDL_FillRect sdl_library::functions.SDL_FillRect
#define SDL_FreeFormat sdl_library::functions.SDL_FreeFormat
#define SDL_FreeSurface sdl_library::functions.SDL_FreeSurface
#define SDL_GL_CreateContext sdl_library::functions.SDL_GL_CreateContext
#define SDL_GL_GetProcAddress sdl_library::functions.SDL_GL_GetProcAddress
#define SDL_GetCurrentVideoDriver sdl_library::functions.SDL_GetCurrentVideoDriver
#define SDL_GetDisplayUsableBounds sdl_library::functions.SDL_GetDisplayUsableBounds
#define SDL_GetError sdl_library::functions.SDL_GetError
#define SDL_GetRendererInfo sdl_library::functions.SDL_GetRendererInfo
#define SDL_GetRendererOutputSize sdl_library::functions.SDL_GetRendererOutputSize
#define SDL_GetWindowDisplayMode sdl_library::functions.SDL_GetWindowDisplayMode
#define SDL_GetWindowPosition sdl_library::functions.SDL_GetWindowPosition
#define SDL_GetWindowSize sdl_library::functions.SDL_GetWindowSize
#define SDL_GetWindowSurface sdl_library::functions.SDL_GetWindowSurface
#define SDL_Init sdl_library::functions.SDL_Init
#define SDL_LockSurface sdl_library::functions.SDL_LockSurface
#define SDL_LockTexture sdl_library::functions.SDL_LockTexture
#define SDL_MapRGB sdl_library::functions.SDL_MapRGB
#define SDL_PollEvent sdl_library::functions.SDL_PollEvent
#define SDL_Quit sdl_library::functions.SDL_Quit
#define SDL_RenderClear sdl_library::functions.SDL_RenderClear
#define SDL_RenderCopy sdl_library::functions.SDL_RenderCopy
#define SDL_RenderPresent sdl_library::functions.SDL_RenderPresent
#define SDL_RenderSetLogicalSize sdl_library::functions.SDL_RenderSetLogicalSize
#define SDL_SetClipboardText sdl_library::functions.SDL_SetClipboardText
#define SDL_SetHint sdl_library::functions.SDL_SetHint
#define SDL_SetRenderDrawColor sdl_library::functions.SDL_SetRenderDrawColor
#define SDL_SetTextureScaleMode sdl_library::functions.SDL_SetTextureScaleMode
#define SDL_SetWindowFullscreen sdl_library::functions.SDL_SetWindowFullscreen
#define SDL_SetWindowIcon sdl_library::functions.SDL_SetWindowIcon
#define SDL_SetWindowMinimumSize sdl_library::functions.SDL_SetWindowMinimumSize
#define SDL_SetWindowPosition sdl_library::functions.SDL_SetWindowPosition
#define SDL_SetWindowSize sdl_library::functions.SDL_SetWindowSize
#define SDL_SetWindowTitle sdl_library::functions.SDL_SetWindowTitle
#define SDL_ShowCursor sdl_library::functions.SDL_ShowCursor
#define SDL_ShowWindow sdl_library::functions.SDL_ShowWindow
#define SDL_StopTextInput sdl_library::functions.SDL_StopTextInput
#define SDL_UnlockSurface sdl_library::functions.SDL_UnlockSurface
#define SDL_UnlockTexture sdl_library::functions.SDL_UnlockTexture
#define SDL_UpdateWindowSurfaceRects sdl_library::functions.SDL_UpdateWindowSurfaceRects
#define SDL_WaitEventTimeout sdl_library::functions.SDL_WaitEventTimeout
#endif
