// The PNG and GIF libraries, loaded when a file of theirs is first written rather than with
// the program. Linked in, they and the compression library under libpng are loaded and bound at
// every start, which is much of what --version, --help and a headless run without shots cost.
// png.cpp and gif_writer.cpp call them through the tables below, which the macros at the end put
// in place of the libraries' own names, so that their code reads as plain libpng and giflib.
//
// A function the writers start to call goes into both lists. Without its entry in the list its
// macro names no member of the table (a compile error); without its macro the call asks the
// linker for the library's own function, which the program does not link (an undefined
// reference).
#pragma once

#include "platform/private.h"

#include <gif_lib.h>
#include <png.h>

#include <string>

#define ROTAVEX_PNG_FUNCTIONS(X) \
  X(png_create_info_struct)      \
  X(png_create_write_struct)     \
  X(png_destroy_write_struct)    \
  X(png_get_io_ptr)              \
  X(png_init_io)                 \
  X(png_longjmp)                 \
  X(png_set_IHDR)                \
  X(png_set_PLTE)                \
  X(png_set_compression_level)   \
  X(png_set_filter)              \
  X(png_set_longjmp_fn)          \
  X(png_set_write_fn)            \
  X(png_write_end)               \
  X(png_write_info)              \
  X(png_write_row)

#define ROTAVEX_GIF_FUNCTIONS(X) \
  X(EGifCloseFile)               \
  X(EGifGCBToExtension)          \
  X(EGifOpenFileHandle)          \
  X(EGifPutExtension)            \
  X(EGifPutExtensionBlock)       \
  X(EGifPutExtensionLeader)      \
  X(EGifPutExtensionTrailer)     \
  X(EGifPutImageDesc)            \
  X(EGifPutLine)                 \
  X(EGifPutScreenDesc)           \
  X(EGifSetGifVersion)           \
  X(GifErrorString)              \
  X(GifFreeMapObject)            \
  X(GifMakeMapObject)

namespace file_libraries {

// The libraries' files, as Debian's libpng16-16 and libgif7 install them.
inline constexpr const char* kPngFile = "libpng16.so.16";
inline constexpr const char* kGifFile = "libgif.so.7";

#define ROTAVEX_FILE_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
struct Png {
  ROTAVEX_PNG_FUNCTIONS(ROTAVEX_FILE_LIBRARY_POINTER)
};
struct Gif {
  ROTAVEX_GIF_FUNCTIONS(ROTAVEX_FILE_LIBRARY_POINTER)
};
#undef ROTAVEX_FILE_LIBRARY_POINTER
extern Png png;
extern Gif gif;

// Loads the library and finds its functions, the first time; later calls say how that went.
// False, with `why` (the loader's words), when the library or one of its functions is missing.
bool LoadPng(std::string& why);
bool LoadGif(std::string& why);

}  // namespace file_libraries

#ifndef ROTAVEX_FILE_LIBRARY_LOADER
#define png_create_info_struct file_libraries::png.png_create_info_struct
#define png_create_write_struct file_libraries::png.png_create_write_struct
#define png_destroy_write_struct file_libraries::png.png_destroy_write_struct
#define png_get_io_ptr file_libraries::png.png_get_io_ptr
#define png_init_io file_libraries::png.png_init_io
#define png_longjmp file_libraries::png.png_longjmp
#define png_set_IHDR file_libraries::png.png_set_IHDR
#define png_set_PLTE file_libraries::png.png_set_PLTE
#define png_set_compression_level file_libraries::png.png_set_compression_level
#define png_set_filter file_libraries::png.png_set_filter
#define png_set_longjmp_fn file_libraries::png.png_set_longjmp_fn
#define png_set_write_fn file_libraries::png.png_set_write_fn
#define png_write_end file_libraries::png.png_write_end
#define png_write_info file_libraries::png.png_write_info
#define png_write_row file_libraries::png.png_write_row
#define EGifCloseFile file_libraries::gif.EGifCloseFile
#define EGifGCBToExtension file_libraries::gif.EGifGCBToExtension
#define EGifOpenFileHandle file_libraries::gif.EGifOpenFileHandle
#define EGifPutExtension file_libraries::gif.EGifPutExtension
#define EGifPutExtensionBlock file_libraries::gif.EGifPutExtensionBlock
#define EGifPutExtensionLeader file_libraries::gif.EGifPutExtensionLeader
#define EGifPutExtensionTrailer file_libraries::gif.EGifPutExtensionTrailer
#define EGifPutImageDesc file_libraries::gif.EGifPutImageDesc
#define EGifPutLine file_libraries::gif.EGifPutLine
#define EGifPutScreenDesc file_libraries::gif.EGifPutScreenDesc
#define EGifSetGifVersion file_libraries::gif.EGifSetGifVersion
#define GifErrorString file_libraries::gif.GifErrorString
#define GifFreeMapObject file_libraries::gif.GifFreeMapObject
#define GifMakeMapObject file_libraries::gif.GifMakeMapObject
#endif
