// Loads the PNG and GIF libraries at run time (file_libraries.h).
#define ROTAVEX_FILE_LIBRARY_LOADER
#include "platform/capture/file_libraries.h"

#include <dlfcn.h>

namespace file_libraries {

Png png;
Gif gif;

namespace {

// Whether the library in `file` loaded with all of `table`'s functions, tried once; `find` fills
// a table from a handle and names the first function missing.
template <class Table, class Find>
bool Load(const char* file, Table& table, Find&& find, std::string& why) {
  static bool tried = false;  // one of each for every call site below: one per library
  static std::string failure;
  if (tried) {
    why = failure;
    return failure.empty();
  }
  tried = true;
  // Kept loaded to the end of the process, as linking it would have.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    failure = error ? error : std::string(file) + " cannot be loaded";
  } else {
    Table found;
    const char* missing = find(library, found);
    if (missing) {
      failure = std::string(file) + " has no " + missing;
      dlclose(library);
    } else {
      table = found;
    }
  }
  why = failure;
  return failure.empty();
}

#define ROTAVEX_FILE_LIBRARY_FIND(name)                                       \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name)); \
  if (!found.name) return #name;

}  // namespace

bool LoadPng(std::string& why) {
  return Load(
      kPngFile, png,
      [](void* library, Png& found) -> const char* {
        ROTAVEX_PNG_FUNCTIONS(ROTAVEX_FILE_LIBRARY_FIND)
        return nullptr;
      },
      why);
}

bool LoadGif(std::string& why) {
  return Load(
      kGifFile, gif,
      [](void* library, Gif& found) -> const char* {
        ROTAVEX_GIF_FUNCTIONS(ROTAVEX_FILE_LIBRARY_FIND)
        return nullptr;
      },
      why);
}

}  // namespace file_libraries
