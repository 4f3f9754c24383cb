// GIF files of 16-colour screens written with an LZW encoder of our own, for the builds that
// have no giflib (Windows). For the same frames it writes the same bytes as giflib does, so a
// recording is the same file on every system (tests/gif_encoder_test.cpp compares the two).
//
// A file is the GIF89a header with the screen's size and its global 16-colour table, the
// extension that plays it in a loop, then frames: each a graphic control extension (its delay,
// drawn over the frame before), the rectangle it covers, its own colour table when it has one,
// and its pixels, LZW-coded at 4 bits a pixel in sub-blocks of at most 255 bytes.
#pragma once

#include "platform/private.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace plat {

class GifEncoder {
 public:
  // Writes into `out`, which the caller opened (binary) and closes.
  explicit GifEncoder(std::FILE* out) : out_(out) {}
  // The header: a screen of width x height in the colours `rgb`, played in a loop.
  bool Begin(int width, int height, const uint8_t rgb[16][3]);
  // A frame of `delay` centiseconds covering w x h pixels at (left, top); row y of it is
  // pixels[y * stride ...]. `rgb` is its own colour table, or null for the global one.
  bool Frame(int left, int top, int w, int h, int delay, const uint8_t (*rgb)[3],
             const uint8_t* pixels, size_t stride);
  // The trailer; the file is complete once the caller has closed it.
  bool End();

 private:
  // The LZW coder's state across a frame's pixels.
  void StartCodes();
  void Code(int code);
  void Pixel(uint8_t pixel);
  void FinishCodes();
  void Byte(uint8_t b);
  void FlushBlock();
  bool Put(const void* data, size_t n);

  std::FILE* out_;
  bool ok_ = true;
  // LZW: the codes of the strings seen so far, as (prefix code, pixel) -> code.
  std::vector<uint16_t> next_;  // 4096 x 16; 0 for none
  int prefix_ = -1;             // the code of the string being extended; -1 before the first pixel
  int nextCode_ = 0, bits_ = 0, limit_ = 0;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  uint8_t block_[256] = {};  // the sub-block being filled: its length, then its bytes
};

}  // namespace plat
