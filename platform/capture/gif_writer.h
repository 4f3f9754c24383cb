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
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/gif_encoder.h"
#include "platform/files/output_file.h"
#include "platform/host.h"

struct GifFileType;

namespace plat {

constexpr int kGifShortestDelay = 2;
// The largest delay a GIF can hold (about 11 minutes); a frame shown longer is cut to it.
constexpr int kGifLongestDelay = 65535;

class GifWriter {
 public:
  ~GifWriter();
  // Starts `path`, written whole or not at all (output_file.h). False (with `error` set) when
  // the file cannot be written or this build has no GIF library.
  bool Open(const std::string& path, std::string& error);
  // From refresh `tick` on (ticks never go back), the screen shows `screen`. The first screen
  // sets the size of the picture; a screen of another size is not taken (false).
  bool Show(const ShownScreen& screen, uint64_t tick);
  // The last screen ends at refresh `endTick`; writes what is left, closes the file and puts
  // it in place. False when something could not be written (Failure() says why); then, as for
  // a file that got no screen at all, nothing is left at the path.
  bool Close(uint64_t endTick);
  // Whether a write has failed so far, and the system's reason for the first failure.
  bool Failed() const { return !ok_; }
  const std::string& Failure() const { return failure_; }
  // Whether a screen has been written.
  bool HasFrames() const { return frames_ > 0; }
  // The frames written so far.
  int Frames() const { return frames_; }

 private:
  struct Screen {
    std::vector<uint8_t> pixels;
    uint8_t rgb[16][3] = {};
    bool Same(const Screen& o) const;
  };
  void Accept(uint64_t endTick, bool last);
  bool Write(const Screen& frame, int delay);
  // The file has been opened: nothing is written yet.
  void Started();
  // `frame` has been written: the picture now stands as it shows.
  void Wrote(const Screen& frame);
  // The encoder is closed: the file is put in place when it holds a picture and every write
  // went well, and is given up otherwise.
  bool PutInPlace();
  // The rectangle of `frame` to write (both corners included): what differs from the picture
  // the frames so far leave, or the whole screen for the first frame and new colours.
  void ChangedArea(const Screen& frame, int& left, int& top, int& right, int& bottom) const;

  // Writes a frame and notes the reason of a first failure.
  void Put(const Screen& frame, int delay);

  GifFileType* gif_ = nullptr;       // giflib's writer
  std::unique_ptr<GifEncoder> own_;  // or our own (builds without giflib)
  OutputFile file_;
  std::string failure_;
  int width_ = 0, height_ = 0;
  bool ok_ = true;
  int frames_ = 0;
  Screen pending_;  // shown from pendingTick_ on; its end is not known yet
  bool havePending_ = false;
  uint64_t pendingTick_ = 0;
  Screen held_;  // the frame before it, kept back in case the next one is the same
  bool haveHeld_ = false;
  uint64_t heldDelay_ = 0;
  uint64_t givenCs_ = 0;  // centiseconds given to frames so far, the held one included
  Screen written_;        // the picture as the frames written so far leave it
  uint8_t global_[16][3] = {};
};

}  // namespace plat
