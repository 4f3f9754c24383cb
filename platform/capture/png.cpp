// PNG files of the screen, through libpng; in the Windows build (ROTAVEX_PNG_STB), which has no
// libpng, the same kind of file is put together here around stb_image_write's compressor.
#include "platform/capture/png.h"

#include "platform/files/output_file.h"

#if defined(ROTAVEX_PNG_STB)
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop
#elif defined(ROTAVEX_FILE_LIBRARIES)
#include "platform/capture/file_libraries.h"
#else
#include <png.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/capture/crc32.h"

namespace plat {

namespace {

#if defined(ROTAVEX_PNG_STB)

void Big32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t n) {
  Big32(out, uint32_t(n));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + n);
  Big32(out, Crc32(&out[start], n + 4));
}

// The file libpng writes for the same screen: a 4-bit palette image of the 16 colours, no
// filter on its rows (each row starts with filter byte 0), one IDAT chunk.
bool Encode(std::vector<uint8_t>& out, const ShownScreen& s, bool smallest) {
  // Each row: filter byte 0, then two pixels a byte.
  const size_t rowBytes = size_t(s.width + 1) / 2;
  std::vector<uint8_t> raw((rowBytes + 1) * size_t(s.height), 0);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * s.width;
    uint8_t* row = &raw[(rowBytes + 1) * size_t(y) + 1];
    for (int x = 0; x + 1 < s.width; x += 2)
      row[x / 2] = uint8_t((src[x] & 15) << 4 | (src[x + 1] & 15));
    if (s.width % 2) row[rowBytes - 1] = uint8_t((src[s.width - 1] & 15) << 4);
  }
  int packedSize = 0;
  unsigned char* packed =
      stbi_zlib_compress(raw.data(), int(raw.size()), &packedSize, smallest ? 64 : 8);
  if (!packed) return false;
  out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Big32(header, uint32_t(s.width));
  Big32(header, uint32_t(s.height));
  header.insert(header.end(),
                {4, 3, 0, 0, 0});  // 4 bits, palette, deflate, no filter, not interlaced
  Chunk(out, "IHDR", header.data(), header.size());
  Chunk(out, "PLTE", &s.rgb[0][0], 16 * 3);
  Chunk(out, "IDAT", packed, size_t(packedSize));
  std::free(packed);
  Chunk(out, "IEND", nullptr, 0);
  return true;
}

#else

// libpng's errors end the write (the caller says why, once, in its own words); its own
// handlers would print a line of their own.
[[noreturn]] void Failed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
  std::abort();  // never reached: the jump does not come back
}
void Warned(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

// The PNG of `s` onto `out`, a row at a time through `row` ((width + 1) / 2 bytes); false when
// libpng gave up. libpng leaves by a long jump to the setjmp below, so nothing here has a
// destructor: the row and the bytes are the caller's.
bool EncodeRows(std::vector<uint8_t>* out, const ShownScreen& s, uint8_t* row, bool smallest) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  // Two pixels a byte through the 16 colours as shown. A screen of few colours in long runs
  // compresses well without filters, and zlib's fastest level loses little on it (a third of
  // an icon's bytes, which the smallest level saves).
  png_set_IHDR(png, info, s.width, s.height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {s.rgb[i][0], s.rgb[i][1], s.rgb[i][2]};
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, smallest ? 9 : 1);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * s.width;
    for (int x = 0; x + 1 < s.width; x += 2)
      row[size_t(x) / 2] = uint8_t((src[x] & 15) << 4 | (src[x + 1] & 15));
    if (s.width % 2) row[size_t(s.width) / 2] = uint8_t((src[s.width - 1] & 15) << 4);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Encode(std::vector<uint8_t>& out, const ShownScreen& s, bool smallest) {
  std::vector<uint8_t> row(size_t(s.width + 1) / 2);
  out.clear();
  return EncodeRows(&out, s, row.data(), smallest);
}

#endif

}  // namespace

bool EncodePng(const ShownScreen& screen, std::vector<uint8_t>& out, std::string& why) {
#if defined(ROTAVEX_FILE_LIBRARIES)
  if (!file_libraries::LoadPng(why)) return false;
#endif
  why = screen.width == 0 ? "no screen" : "the PNG could not be made";
  return screen.width != 0 && Encode(out, screen, false);
}

bool WritePng(const std::string& path, const ShownScreen& s, std::string* error, bool smallest) {
  std::string why = "no screen";
  OutputFile out;
#if defined(ROTAVEX_FILE_LIBRARIES)
  bool ok = s.width != 0 && file_libraries::LoadPng(why) && out.Create(path, why);
#else
  bool ok = s.width != 0 && out.Create(path, why);
#endif
  if (ok) {
    std::vector<uint8_t> bytes;
    std::FILE* f = out.Stream("wb");
    errno = 0;
    ok = f && Encode(bytes, s, smallest);
    if (!ok) why = "the PNG could not be made";
    ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!ok && errno) why = std::strerror(errno);
    ok = ok && out.Commit(why);
  }
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace plat

// A Shot keeps each pixel's index and RGB; the PNG is written from the indices and a colour
// table rebuilt from the RGB (a shot's pixels of one index all share one colour).
bool WriteShotPng(const std::string& path, const Shot& shot, bool smallest) {
  ShownScreen s;
  s.width = shot.width;
  s.height = shot.height;
  s.pixels = shot.index.data();
  for (size_t i = 0; i < shot.index.size(); ++i)
    std::memcpy(s.rgb[shot.index[i] & 15], &shot.rgb[i * 3], 3);
  return plat::WritePng(path, s, nullptr, smallest);
}
