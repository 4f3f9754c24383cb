// A backend's own copy of the last screen it was given, so that it can redraw the window
// without the machine and skip a screen that has not changed.
#pragma once

#include "platform/private.h"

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
  // Takes the part of `screen` its `changed` rectangle names and returns what really differs
  // from the copy held: the whole screen when the colours changed (or nothing was held yet),
  // otherwise the rows of `changed` that differ, across its columns; empty when nothing does.
  ScreenRect TakeChanged(const ShownScreen& screen) {
    const int w = screen.width, h = screen.height;
    if (!have || std::memcmp(rgb, screen.rgb, sizeof rgb) != 0) {
      Take(screen);
      return ScreenRect().Within(w, h);
    }
    const ScreenRect r = screen.changed.Within(w, h);
    if (r.Empty()) return r;
    const size_t span = size_t(r.x2 - r.x1 + 1);
    int first = -1, last = -1;
    for (int y = r.y1; y <= r.y2; ++y) {
      const size_t at = size_t(y) * w + r.x1;
      if (std::memcmp(&pixels[at], screen.pixels + at, span) == 0) continue;
      std::memcpy(&pixels[at], screen.pixels + at, span);
      if (first < 0) first = y;
      last = y;
    }
    return first < 0 ? ScreenRect::Nothing() : ScreenRect{r.x1, first, r.x2, last};
  }
};
