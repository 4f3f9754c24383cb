// The CRC-32 that PNG chunks and zip entries both carry (the polynomial 0xedb88320, as zlib's).
#pragma once

#include "platform/private.h"

#include <cstddef>
#include <cstdint>

namespace plat {

// The CRC of `n` bytes at `data`, going on from `crc` (0 to begin).
inline uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const struct Table {
    uint32_t at[256];
    Table() {
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        at[i] = c;
      }
    }
  } table;
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table.at[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

}  // namespace plat
