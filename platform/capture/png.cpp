// PNG files of the screen, through libpng.
#include "platform/capture/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

bool WritePng(const std::string& path, const ShownScreen& s) {
  if (s.width == 0) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(s.width) * 3);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * s.width;
    for (int x = 0; x < s.width; ++x) std::memcpy(&row[size_t(x) * 3], s.rgb[src[x] & 15], 3);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace plat

// A Shot keeps each pixel's index and RGB; the PNG is written from the indices and a colour
// table rebuilt from the RGB (a shot's pixels of one index all share one colour).
bool WriteShotPng(const std::string& path, const Shot& shot) {
  ShownScreen s;
  s.width = shot.width;
  s.height = shot.height;
  s.pixels = shot.index.data();
  for (size_t i = 0; i < shot.index.size(); ++i)
    std::memcpy(s.rgb[shot.index[i] & 15], &shot.rgb[i * 3], 3);
  return plat::WritePng(path, s);
}
