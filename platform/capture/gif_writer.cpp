// The GIF writer behind --record: giflib's encoder, or in the Windows build (ROTAVEX_OWN_GIF)
// our own (gif_encoder.h), which writes the same bytes. A build with neither (the web page)
// refuses to open a recording.
#include "platform/capture/gif_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(ROTAVEX_HAVE_GIF)
#include <fcntl.h>
#include <unistd.h>

#if defined(ROTAVEX_FILE_LIBRARIES)
#include "platform/capture/file_libraries.h"
#else
#include <gif_lib.h>
#endif

#include <cerrno>
#elif defined(ROTAVEX_OWN_GIF)
#include <cerrno>

#include "platform/capture/gif_encoder.h"
#endif

namespace plat {

namespace {

// Refresh `tick` on the centisecond scale, rounded to nearest: 100/70 cs per refresh.
uint64_t Centiseconds(uint64_t tick) { return (tick * 100 + 35) / 70; }

}  // namespace

bool GifWriter::Screen::Same(const Screen& o) const {
  return pixels == o.pixels && std::memcmp(rgb, o.rgb, sizeof rgb) == 0;
}

bool GifWriter::Show(const ShownScreen& screen, uint64_t tick) {
  if ((!gif_ && !own_) || screen.width <= 0) return false;
  if (width_ == 0) {
    width_ = screen.width;
    height_ = screen.height;
    written_.pixels.assign(size_t(width_) * height_, 0);
    std::memcpy(global_, screen.rgb, sizeof global_);
  }
  if (screen.width != width_ || screen.height != height_) return false;
  const size_t n = size_t(width_) * height_;
  if (havePending_ && std::memcmp(pending_.pixels.data(), screen.pixels, n) == 0 &&
      std::memcmp(pending_.rgb, screen.rgb, sizeof pending_.rgb) == 0)
    return true;
  if (havePending_) Accept(tick, false);
  pending_.pixels.assign(screen.pixels, screen.pixels + n);
  std::memcpy(pending_.rgb, screen.rgb, sizeof pending_.rgb);
  pendingTick_ = tick;
  havePending_ = true;
  return true;
}

// The pending screen ends at `endTick`: it becomes a frame, lengthens the held one, or is left
// out when its share of time is under the shortest delay (never the last screen).
// Only the rectangle that changed, unless the colours changed: then every pixel may look
// different and the whole screen is drawn again.
void GifWriter::ChangedArea(const Screen& frame, int& left, int& top, int& right,
                            int& bottom) const {
  left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
  if (frames_ == 0 || std::memcmp(frame.rgb, written_.rgb, sizeof frame.rgb) != 0) return;
  left = width_;
  top = height_;
  right = bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* a = &frame.pixels[size_t(y) * width_];
    const uint8_t* b = &written_.pixels[size_t(y) * width_];
    if (std::memcmp(a, b, size_t(width_)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int x0 = 0, x1 = width_ - 1;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1] == b[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) left = right = top = bottom = 0;  // nothing changed: one pixel
}

void GifWriter::Accept(uint64_t endTick, bool last) {
  havePending_ = false;
  const uint64_t end = Centiseconds(endTick);
  uint64_t delay = end > givenCs_ ? end - givenCs_ : 0;
  if (delay < uint64_t(kGifShortestDelay)) {
    if (!last) return;
    delay = kGifShortestDelay;
  }
  givenCs_ += delay;
  if (haveHeld_ && held_.Same(pending_)) {
    heldDelay_ += delay;
    return;
  }
  if (haveHeld_) Put(held_, int(std::min<uint64_t>(heldDelay_, kGifLongestDelay)));
  std::swap(held_, pending_);
  heldDelay_ = delay;
  haveHeld_ = true;
}

void GifWriter::Started() {
  width_ = height_ = 0;
  ok_ = true;
  failure_.clear();
  frames_ = 0;
  havePending_ = haveHeld_ = false;
  givenCs_ = 0;
}

void GifWriter::Wrote(const Screen& frame) {
  written_.pixels = frame.pixels;
  std::memcpy(written_.rgb, frame.rgb, sizeof written_.rgb);
  ++frames_;
}

bool GifWriter::PutInPlace() {
  if (frames_ == 0 || !ok_) {
    file_.Discard();
    return false;
  }
  std::string why;
  if (!file_.Commit(why)) {
    ok_ = false;
    failure_ = why;
    return false;
  }
  return true;
}

#if defined(ROTAVEX_HAVE_GIF)

namespace {

ColorMapObject* MakeMap(const uint8_t rgb[16][3]) {
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
  return GifMakeMapObject(16, colours);
}

}  // namespace

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::Put(const Screen& frame, int delay) {
  if (!ok_) return;  // after a failed write nothing more is written
  errno = 0;
  if (Write(frame, delay)) return;
  ok_ = false;
  failure_ = errno ? std::strerror(errno) : "the GIF library could not write a frame";
}

bool GifWriter::Open(const std::string& path, std::string& error) {
  // Opened here rather than by giflib, which would make the file readable by its owner only.
  std::string why;
#if defined(ROTAVEX_FILE_LIBRARIES)
  if (!file_libraries::LoadGif(why)) {
    error = "cannot write '" + path + "': " + why;
    return false;
  }
#endif
  if (!file_.Create(path, why)) {
    error = "cannot write '" + path + "': " + why;
    return false;
  }
  const int fd = file_.TakeFd();
  int code = 0;
  gif_ = EGifOpenFileHandle(fd, &code);
  if (!gif_) {
    close(fd);
    file_.Discard();
    error = "cannot write '" + path + "': " + GifErrorString(code);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  Started();
  return true;
}

bool GifWriter::Write(const Screen& frame, int delay) {
  const bool first = frames_ == 0;
  if (first) {
    ColorMapObject* map = MakeMap(global_);
    const int put = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK) return false;
    // Played in a loop, as pictures of this kind are shown on a page.
    static const GifByteType kLoop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
      return false;
  }

  int left, top, right, bottom;
  ChangedArea(frame, left, top, right, bottom);

  GraphicsControlBlock gcb;
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) return false;

  const bool ownColours = std::memcmp(frame.rgb, global_, sizeof global_) != 0;
  ColorMapObject* map = ownColours ? MakeMap(frame.rgb) : nullptr;
  const int w = right - left + 1, h = bottom - top + 1;
  const int put = EGifPutImageDesc(gif_, left, top, w, h, false, map);
  if (map) GifFreeMapObject(map);
  if (put != GIF_OK) return false;
  std::vector<GifPixelType> row(static_cast<size_t>(w));
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(row.data(), &frame.pixels[size_t(y) * width_ + left], size_t(w));
    if (EGifPutLine(gif_, row.data(), w) != GIF_OK) return false;
  }
  // giflib keeps its own copy of a frame's colour table and forgets it, unfreed, when the next
  // frame has none; the frame is written, so the copy is given back here.
  if (gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  Wrote(frame);
  return true;
}

bool GifWriter::Close(uint64_t endTick) {
  if (!gif_) return false;
  if (havePending_) Accept(endTick, true);
  if (haveHeld_) Put(held_, int(std::min<uint64_t>(heldDelay_, kGifLongestDelay)));
  haveHeld_ = false;
  int code = 0;
  errno = 0;
  const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
  gif_ = nullptr;
  if (!closed && ok_) {
    ok_ = false;
    failure_ = errno ? std::strerror(errno) : GifErrorString(code);
  }
  return PutInPlace();
}

#elif defined(ROTAVEX_OWN_GIF)

GifWriter::~GifWriter() = default;

void GifWriter::Put(const Screen& frame, int delay) {
  if (!ok_) return;  // after a failed write nothing more is written
  errno = 0;
  if (Write(frame, delay)) return;
  ok_ = false;
  failure_ = errno ? std::strerror(errno) : "a frame could not be written";
}

bool GifWriter::Open(const std::string& path, std::string& error) {
  std::string why;
  std::FILE* stream = file_.Create(path, why) ? file_.Stream("wb") : nullptr;
  if (!stream) {
    file_.Discard();
    error = "cannot write '" + path + "': " + why;
    return false;
  }
  own_ = std::make_unique<GifEncoder>(stream);
  Started();
  return true;
}

bool GifWriter::Write(const Screen& frame, int delay) {
  if (frames_ == 0 && !own_->Begin(width_, height_, global_)) return false;
  int left, top, right, bottom;
  ChangedArea(frame, left, top, right, bottom);
  const bool ownColours = std::memcmp(frame.rgb, global_, sizeof global_) != 0;
  if (!own_->Frame(left, top, right - left + 1, bottom - top + 1, delay,
                   ownColours ? frame.rgb : nullptr, &frame.pixels[size_t(top) * width_ + left],
                   size_t(width_)))
    return false;
  Wrote(frame);
  return true;
}

bool GifWriter::Close(uint64_t endTick) {
  if (!own_) return false;
  if (havePending_) Accept(endTick, true);
  if (haveHeld_) Put(held_, int(std::min<uint64_t>(heldDelay_, kGifLongestDelay)));
  haveHeld_ = false;
  errno = 0;
  if (ok_ && frames_ > 0 && !own_->End()) {
    ok_ = false;
    failure_ = errno ? std::strerror(errno) : "the end of the file could not be written";
  }
  own_.reset();
  return PutInPlace();
}

#else

GifWriter::~GifWriter() = default;

bool GifWriter::Open(const std::string&, std::string& error) {
  error = "this build cannot write GIF files";
  return false;
}

bool GifWriter::Close(uint64_t) { return false; }
bool GifWriter::Write(const Screen&, int) { return false; }
void GifWriter::Put(const Screen&, int) {}

#endif

}  // namespace plat
