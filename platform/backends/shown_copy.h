// A backend's own copy of the last screen it was given, so that it can redraw the window
// without the machine and skip a screen that has not changed.
#pragma once

#include "platform/core/private.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/host.h"

struct ShownCopy {
  std::vector<uint8_t> pixels;
  uint8_t rgb[16][3] = {};
  bool have = false;

  void Reset(int width, int height) {
    pixels.assign(size_t(width) * height, 0);
    std::memset(rgb, 0, sizeof rgb);
    have = false;
  }
  // Copies `screen` (of the size given to Reset) and returns true, or returns false when it is
  // the same as the copy already held.
  bool Take(const ShownScreen& screen) {
    const size_t n = pixels.size();
    if (have && std::memcmp(pixels.data(), screen.pixels, n) == 0 &&
        std::memcmp(rgb, screen.rgb, sizeof rgb) == 0)
      return false;
    std::memcpy(pixels.data(), screen.pixels, n);
    std::memcpy(rgb, screen.rgb, sizeof rgb);
    have = true;
    return true;
  }
};
