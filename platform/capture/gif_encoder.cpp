// The GIF encoder of the builds without giflib (gif_encoder.h).
#include "platform/capture/gif_encoder.h"

#include <algorithm>

namespace plat {
namespace {

constexpr int kPixelBits = 4;  // 16 colours
constexpr int kClear = 1 << kPixelBits, kEnd = kClear + 1, kFirstFree = kClear + 2;
constexpr int kLargestCode = 4095;  // the largest a 12-bit code holds

void Little16(uint8_t* at, int v) {
  at[0] = uint8_t(v & 0xff);
  at[1] = uint8_t((v >> 8) & 0xff);
}

}  // namespace

bool GifEncoder::Put(const void* data, size_t n) {
  if (ok_ && std::fwrite(data, 1, n, out_) != n) ok_ = false;
  return ok_;
}

bool GifEncoder::Begin(int width, int height, const uint8_t rgb[16][3]) {
  uint8_t head[13] = {'G', 'I', 'F', '8', '9', 'a'};
  Little16(head + 6, width);
  Little16(head + 8, height);
  // A global table of 2^4 entries, 8 bits of colour resolution; background 0, no aspect.
  head[10] = 0x80 | (7 << 4) | (kPixelBits - 1);
  Put(head, sizeof head);
  Put(rgb, 16 * 3);
  // The application extension that makes browsers play it in a loop, for ever.
  static const uint8_t kLoop[] = {0x21, 0xff, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                  'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  return Put(kLoop, sizeof kLoop);
}

bool GifEncoder::Frame(int left, int top, int w, int h, int delay, const uint8_t (*rgb)[3],
                       const uint8_t* pixels, size_t stride) {
  // Graphic control: drawn over what is there (disposal 1), no transparent colour.
  uint8_t control[8] = {0x21, 0xf9, 4, 1 << 2, 0, 0, 0xff, 0};
  Little16(control + 4, delay);
  Put(control, sizeof control);
  uint8_t image[10] = {0x2c};
  Little16(image + 1, left);
  Little16(image + 3, top);
  Little16(image + 5, w);
  Little16(image + 7, h);
  image[9] = rgb ? 0x80 | (kPixelBits - 1) : 0;
  Put(image, sizeof image);
  if (rgb) Put(rgb, 16 * 3);
  const uint8_t codeSize = kPixelBits;
  Put(&codeSize, 1);
  StartCodes();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Pixel(pixels[size_t(y) * stride + size_t(x)] & (kClear - 1));
  FinishCodes();
  return ok_;
}

bool GifEncoder::End() {
  const uint8_t trailer = 0x3b;
  return Put(&trailer, 1);
}

void GifEncoder::StartCodes() {
  next_.assign(size_t(kLargestCode + 1) << kPixelBits, 0);
  prefix_ = -1;
  nextCode_ = kFirstFree;
  bits_ = kPixelBits + 1;
  limit_ = 1 << bits_;
  bitBuffer_ = 0;
  bitCount_ = 0;
  block_[0] = 0;
  Code(kClear);
}

// Writes `code` at the current width; the width grows once the codes given out reach it.
void GifEncoder::Code(int code) {
  bitBuffer_ |= uint32_t(code) << bitCount_;
  bitCount_ += bits_;
  while (bitCount_ >= 8) {
    Byte(uint8_t(bitBuffer_ & 0xff));
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
  }
  if (nextCode_ >= limit_ && bits_ < 12) limit_ = 1 << ++bits_;
}

// The longest string of pixels seen before goes on while it can; when it cannot, its code is
// written and the string with this pixel gets the next free code, until the 12-bit codes are
// used up, when a clear code starts the table afresh.
void GifEncoder::Pixel(uint8_t pixel) {
  if (prefix_ < 0) {
    prefix_ = pixel;
    return;
  }
  uint16_t& known = next_[(size_t(prefix_) << kPixelBits) | pixel];
  if (known != 0) {
    prefix_ = known;
    return;
  }
  Code(prefix_);
  prefix_ = pixel;
  if (nextCode_ >= kLargestCode) {
    Code(kClear);
    nextCode_ = kFirstFree;
    bits_ = kPixelBits + 1;
    limit_ = 1 << bits_;
    std::fill(next_.begin(), next_.end(), uint16_t(0));
  } else {
    known = uint16_t(nextCode_++);
  }
}

void GifEncoder::FinishCodes() {
  if (prefix_ >= 0) Code(prefix_);
  Code(kEnd);
  while (bitCount_ > 0) {
    Byte(uint8_t(bitBuffer_ & 0xff));
    bitBuffer_ >>= 8;
    bitCount_ = std::max(0, bitCount_ - 8);
  }
  FlushBlock();
  const uint8_t terminator = 0;
  Put(&terminator, 1);
}

void GifEncoder::Byte(uint8_t b) {
  block_[++block_[0]] = b;
  if (block_[0] == 255) FlushBlock();
}

void GifEncoder::FlushBlock() {
  if (block_[0] == 0) return;
  Put(block_, size_t(block_[0]) + 1);
  block_[0] = 0;
}

}  // namespace plat
