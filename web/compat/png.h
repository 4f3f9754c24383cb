// The web page writes no image files: this stands in for the PNG library the native build links,
// with the few calls the platform layer makes. Creating a writer fails, so writing a shot
// reports that the file cannot be written (the page offers no shots anyway).
#pragma once

#include <csetjmp>
#include <cstdio>

#define PNG_LIBPNG_VER_STRING "none"
#define PNG_COLOR_TYPE_PALETTE 3
#define PNG_FILTER_NONE 0x08
#define PNG_FILTER_TYPE_BASE 0
#define PNG_INTERLACE_NONE 0
#define PNG_COMPRESSION_TYPE_DEFAULT 0
#define PNG_FILTER_TYPE_DEFAULT 0

struct png_struct_def {
  std::jmp_buf jmpbuf;
};
struct png_info_def {};
using png_structp = png_struct_def*;
using png_infop = png_info_def*;
using png_bytep = unsigned char*;
using png_const_bytep = const unsigned char*;
using png_const_charp = const char*;
using png_error_ptr = void (*)(png_structp, png_const_charp);
using png_rw_ptr = void (*)(png_structp, png_bytep, size_t);
using png_flush_ptr = void (*)(png_structp);
struct png_color {
  unsigned char red, green, blue;
};

#define png_jmpbuf(png) ((png)->jmpbuf)

inline png_structp png_create_write_struct(const char*, void*, png_error_ptr, png_error_ptr) {
  return nullptr;
}
[[noreturn]] inline void png_longjmp(png_structp png, int value) {
  std::longjmp(png->jmpbuf, value);
}
inline png_infop png_create_info_struct(png_structp) { return nullptr; }
inline void png_destroy_write_struct(png_structp* png, png_infop* info) {
  if (png) *png = nullptr;
  if (info) *info = nullptr;
}
inline void png_init_io(png_structp, std::FILE*) {}
inline void png_set_write_fn(png_structp, void*, png_rw_ptr, png_flush_ptr) {}
inline void* png_get_io_ptr(png_structp) { return nullptr; }
inline void png_set_IHDR(png_structp, png_infop, unsigned, unsigned, int, int, int, int, int) {}
inline void png_set_PLTE(png_structp, png_infop, const png_color*, int) {}
inline void png_set_filter(png_structp, int, int) {}
inline void png_set_compression_level(png_structp, int) {}
inline void png_write_info(png_structp, png_infop) {}
inline void png_write_row(png_structp, png_const_bytep) {}
inline void png_write_end(png_structp, png_infop) {}
