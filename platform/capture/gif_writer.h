// An animated GIF of the screens a run shows, written as the run goes.
//
// Time is counted in refreshes of the screen (1/70 s) from the start of the recording. The
// writer is told from which refresh on each screen is shown. GIF delays are centiseconds: each
// screen's end is rounded to the nearest centisecond of the recording's time, and a frame lasts
// from the end of the frame before to its own end, so rounding errors never add up and the
// total time stays right.
//
// Browsers show a frame of 0 or 1 centisecond for a tenth of a second, so no frame is shorter
// than 2: a screen that would be shown for less is left out and its time goes to the screen
// after it (a 70 Hz animation plays at up to 50 pictures a second, at its right speed). A
// screen the same as the frame before it only lengthens that frame, so no two frames in a row
// are the same.
//
// Each frame is the rectangle of pixels that changed since the frame before, drawn over it
// (the whole screen when the colours changed). Colour tables have the mode's 16 entries,
// exactly the RGB the screen is shown in; the first screen's colours are the global table, a
// frame in other colours carries its own.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

struct GifFileType;

namespace plat {

constexpr int kGifShortestDelay = 2;
// The largest delay a GIF can hold (about 11 minutes); a frame shown longer is cut to it.
constexpr int kGifLongestDelay = 65535;

class GifWriter {
 public:
  ~GifWriter();
  // Starts `path`. False (with `error` set) when the file cannot be written or this build has
  // no GIF library.
  bool Open(const std::string& path, std::string& error);
  // From refresh `tick` on (ticks never go back), the screen shows `screen`. The first screen
  // sets the size of the picture; a screen of another size is not taken (false).
  bool Show(const ShownScreen& screen, uint64_t tick);
  // The last screen ends at refresh `endTick`; writes what is left and closes the file. False
  // when something could not be written. A file that got no screen at all is removed.
  bool Close(uint64_t endTick);


 private:
  struct Screen {
    std::vector<uint8_t> pixels;
    uint8_t rgb[16][3] = {};
    bool Same(const Screen& o) const;
  };
  void Accept(uint64_t endTick, bool last);
  bool Write(const Screen& frame, int delay);

  GifFileType* gif_ = nullptr;
  std::string path_;
  int width_ = 0, height_ = 0;
  bool ok_ = true;
  int frames_ = 0;
  Screen pending_;            // shown from pendingTick_ on; its end is not known yet
  bool havePending_ = false;
  uint64_t pendingTick_ = 0;
  Screen held_;               // the frame before it, kept back in case the next one is the same
  bool haveHeld_ = false;
  uint64_t heldDelay_ = 0;
  uint64_t givenCs_ = 0;      // centiseconds given to frames so far, the held one included
  Screen written_;            // the picture as the frames written so far leave it
  uint8_t global_[16][3] = {};
};

}  // namespace plat
