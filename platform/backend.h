// The presentation backends: where the screen is shown and where keys come from.
//
// The graphics core owns the screen and draws into memory; a backend only shows finished
// screens and delivers input. Headless and window backends are peers: every method has the same
// contract for both.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class KeyBuffer;

// A screen as it is to be shown: palette indices plus the 8-bit RGB of each index, already
// resolved through the palette, background colour and colour registers.
struct ShownScreen {
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;   // width * height indices, row by row
  uint8_t rgb[16][3] = {};
};

// A backend's own copy of the last screen it was given, so that it can redraw the window
// without the core and skip a screen that has not changed.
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

class Backend {
 public:
  virtual ~Backend() = default;
  // True when the program draws into memory only (no window, no pacing, Delay not slept).
  virtual bool Headless() const = 0;
  // True when a display exists; false makes DetectGraph report no graphics hardware.
  virtual bool Available() = 0;
  // A mode of this size has been set (InitGraph) / left (CloseGraph).
  virtual bool OpenMode(int width, int height) = 0;
  virtual void CloseMode() = 0;
  // Shows `screen` now. Called at each 1/70 s of emulated time, at every wait and every Delay.
  virtual void Present(const ShownScreen& screen) = 0;
  // Moves the keys the user has typed into `keys` without blocking. Returns false when the user
  // asked to quit (window closed, SIGINT, SIGTERM).
  virtual bool Pump(KeyBuffer& keys) = 0;
  // Like Pump, but first blocks until input arrives or `timeoutMs` has passed.
  virtual bool Wait(KeyBuffer& keys, int timeoutMs) = 0;
  // Real time in microseconds from an arbitrary start, and a sleep that still takes input.
  virtual uint64_t NowMicros() = 0;
};
