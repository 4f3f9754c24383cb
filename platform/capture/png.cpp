// PNG files of the screen, through libpng.
#include "platform/capture/png.h"

#include "platform/capture/output_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// libpng's errors end the write (the caller says why, once, in its own words); its own
// handlers would print a line of their own.
[[noreturn]] void Failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warned(png_structp, png_const_charp) {}

// The PNG of `s` into `f`; false when libpng gave up.
bool Encode(std::FILE* f, const ShownScreen& s) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  // Two pixels a byte through the 16 colours as shown. A screen of few colours in long runs
  // compresses well without filters, and zlib's fastest level loses little on it.
  png_set_IHDR(png, info, s.width, s.height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {s.rgb[i][0], s.rgb[i][1], s.rgb[i][2]};
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(s.width + 1) / 2);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * s.width;
    for (int x = 0; x + 1 < s.width; x += 2)
      row[size_t(x) / 2] = uint8_t((src[x] & 15) << 4 | (src[x + 1] & 15));
    if (s.width % 2) row.back() = uint8_t((src[s.width - 1] & 15) << 4);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const ShownScreen& s, std::string* error) {
  std::string why = "no screen";
  OutputFile out;
  bool ok = s.width != 0 && out.Create(path, why);
  if (ok) {
    std::FILE* f = out.Stream("wb");
    errno = 0;
    ok = f && Encode(f, s);
    if (!ok) why = errno ? std::strerror(errno) : "the PNG could not be written";
    ok = ok && out.Commit(why);
  }
  if (!ok && error) *error = why;
  return ok;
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
