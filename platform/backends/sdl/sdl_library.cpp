// Loads the SDL library at run time (sdl_library.h).
#define ROTAVEX_SDL_LIBRARY_LOADER
#include "platform/backends/sdl/sdl_library.h"

#include <dlfcn.h>

namespace sdl_library {

// The pointers stay null until Load succeeds, so no SDL call may come before that.
Functions functions;

// The first call's outcome is kept: an empty failure means success, and a failed load is not tried
// again.
bool Load(std::string& why) {
  static bool tried = false;
  static std::string failure;
  if (tried) {
    why = failure;
    return failure.empty();
  }
  tried = true;
  // Kept loaded to the end of the process, as linking it would have.
  void* library = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror may return null, and a string cannot be built from that.
    const char* error = dlerror();
    failure = error ? error : std::string(kFile) + " cannot be loaded";
    why = failure;
    return false;
  }
  Functions found;
  bool missing = false;
// Only the first missing function is named in the message.
#define ROTAVEX_SDL_FIND(name)                                                          \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name));           \
  if (!found.name && !missing) {                                                        \
    failure = std::string(kFile) + " has no " #name " (SDL 2.0.12 or later is needed)"; \
    missing = true;                                                                     \
  }
  ROTAVEX_SDL_FUNCTIONS(ROTAVEX_SDL_FIND)
#undef ROTAVEX_SDL_FIND
  if (missing) {
    dlclose(library);
    why = failure;
    return false;
  }
  // Copied only when complete, so the shared table never holds pointers into a closed library.
  functions = found;
  return true;
}

}  // namespace sdl_library
