// A notice as a window draws it over its picture (Backend::ShowNotice): the words in the
// machine's 8 x 8 font, wrapped to the mode's width (at most four lines, the last cut with
// "..."), on a ground box with a border, centred at the foot of the mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

struct NoticePicture {
  ScreenRect box = ScreenRect::Nothing();  // where it goes; empty for no words or no room
  std::vector<uint8_t> ink;                // the box's pixels row by row: 1 ink, 0 ground
  // Writes the box into `screen`, a mode's pixels `width` wide, in the two colours of `rgb`
  // farthest apart in brightness: the darker for the ground, the brighter for the ink.
  void Stamp(uint8_t* screen, int width, const uint8_t rgb[16][3]) const;
};
// `text` drawn for a mode of `width` x `height`.
NoticePicture DrawNotice(const std::string& text, int width, int height);
