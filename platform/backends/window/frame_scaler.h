// The screen's palette indices turned into a window's own pixels, scaled to the 4:3 area the
// picture fills: only the part that changed, through a 16-entry table of the target's pixel
// values, so that nothing converts the picture a second time on its way to the display.
//
// At 1x and above each window pixel takes the nearest mode pixel (sharp pixels). Below 1x (a
// window smaller than the mode's 4:3 size) each takes the linear mix of the four nearest, so
// that thin strokes and small text stay readable instead of losing every other line.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <vector>

#include "platform/host.h"

// How a target stores a colour: 2, 3 or 4 bytes a pixel (in the machine's byte order), each
// channel's 8 bits shifted down by its loss and up by its shift; `opaque` is ORed in (the alpha
// bits, if any).
struct PixelPacking {
  int bytes = 4;
  int rShift = 16, gShift = 8, bShift = 0;
  int rLoss = 0, gLoss = 0, bLoss = 0;
  uint32_t opaque = 0xff000000u;
  uint32_t Pack(int r, int g, int b) const {
    return uint32_t(r >> rLoss) << rShift | uint32_t(g >> gLoss) << gShift |
           uint32_t(b >> bLoss) << bShift | opaque;
  }
};

class FrameScaler {
 public:
  // A mode of srcW x srcH shown in the area (x, y, w, h) of a target of the given packing;
  // `smooth`: the linear mix instead of the nearest pixel.
  void Configure(int srcW, int srcH, int x, int y, int w, int h, bool smooth,
                 const PixelPacking& packing);
  void SetColours(const uint8_t rgb[16][3]);
  // Writes the target pixels of the area that show the mode pixels in `changed` (within the
  // mode), reading the mode's indices from `src` (srcW a row) and writing to `target` (`pitch`
  // bytes a row; it points at the target's pixel (originX, originY), and must hold every pixel
  // written). Returns the target rectangle written (empty when none).
  ScreenRect Draw(const uint8_t* src, ScreenRect changed, uint8_t* target, int pitch,
                  int originX = 0, int originY = 0) const;
  // The target rectangle Draw would write for `changed`, without writing it.
  ScreenRect Reaches(ScreenRect changed) const;

 private:
  template <int kBytes>
  void DrawRows(const uint8_t* src, const ScreenRect& area, uint8_t* target, int pitch, int ox,
                int oy) const;
  // The target columns (or rows) whose pixels read mode pixels from..to.
  void Reach(const std::vector<int>& map, int from, int to, int& lo, int& hi) const;

  int srcW_ = 0, srcH_ = 0, x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool smooth_ = false;
  PixelPacking packing_;
  uint32_t colour_[16] = {};
  uint8_t rgb_[16][3] = {};
  // For each target column (row) of the area: the mode column (row) it reads first and, when
  // smooth, the weight of the next one in 1/256.
  std::vector<int> colFrom_, rowFrom_;
  std::vector<uint16_t> colWeight_, rowWeight_;
};
