// FrameScaler (frame_scaler.h).
#include "platform/backends/window/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// For each of `n` target pixels across a span of `m` mode pixels: nearest, the mode pixel
// under the target pixel's centre; smooth, the mode pixel left of (above) that centre and the
// weight of the one after it.
void Map(int n, int m, bool smooth, std::vector<int>& from, std::vector<uint16_t>& weight) {
  from.resize(size_t(n));
  weight.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    if (!smooth) {
      from[i] = int((int64_t(2 * i + 1) * m) / (2 * int64_t(n)));
      continue;
    }
    const double u = (i + 0.5) * m / n - 0.5;
    int f = int(std::floor(u));
    int w = int(std::lround((u - f) * 256));
    if (w == 256) {
      ++f;
      w = 0;
    }
    if (f < 0) {
      f = 0;
      w = 0;
    }
    if (f >= m - 1) {
      f = m - 1;
      w = 0;
    }
    from[i] = f;
    weight[i] = uint16_t(w);
  }
}

template <int kBytes>
inline void Put(uint8_t* at, uint32_t v) {
  std::memcpy(at, &v, kBytes);  // the low bytes in the machine's order, as SDL stores pixels
}

}  // namespace

void FrameScaler::Configure(int srcW, int srcH, int x, int y, int w, int h, bool smooth,
                            const PixelPacking& packing) {
  srcW_ = srcW;
  srcH_ = srcH;
  x_ = x;
  y_ = y;
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  smooth_ = smooth;
  packing_ = packing;
  Map(w_, srcW_, smooth_, colFrom_, colWeight_);
  Map(h_, srcH_, smooth_, rowFrom_, rowWeight_);
  SetColours(rgb_);
}

void FrameScaler::SetColours(const uint8_t rgb[16][3]) {
  if (rgb != rgb_) std::memcpy(rgb_, rgb, sizeof rgb_);
  for (int i = 0; i < 16; ++i) colour_[i] = packing_.Pack(rgb_[i][0], rgb_[i][1], rgb_[i][2]);
}

void FrameScaler::Reach(const std::vector<int>& map, int from, int to, int& lo, int& hi) const {
  // A smooth target pixel also reads the mode pixel after the one it starts at.
  const int first = smooth_ ? from - 1 : from;
  lo = int(std::lower_bound(map.begin(), map.end(), first) - map.begin());
  hi = int(std::upper_bound(map.begin(), map.end(), to) - map.begin()) - 1;
}

ScreenRect FrameScaler::Reaches(ScreenRect changed) const {
  const ScreenRect r = changed.Within(srcW_, srcH_);
  if (r.Empty() || w_ == 0 || h_ == 0) return ScreenRect::Nothing();
  int dx1, dx2, dy1, dy2;
  Reach(colFrom_, r.x1, r.x2, dx1, dx2);
  Reach(rowFrom_, r.y1, r.y2, dy1, dy2);
  if (dx2 < dx1 || dy2 < dy1) return ScreenRect::Nothing();
  return {dx1, dy1, dx2, dy2};
}

ScreenRect FrameScaler::Draw(const uint8_t* src, ScreenRect changed, uint8_t* target, int pitch,
                             int originX, int originY) const {
  const ScreenRect a = Reaches(changed);  // in the area's own coordinates
  if (a.Empty()) return a;
  const int ox = x_ - originX, oy = y_ - originY;  // the area's top left, from `target`
  switch (packing_.bytes) {
    case 2: DrawRows<2>(src, a, target, pitch, ox, oy); break;
    case 3: DrawRows<3>(src, a, target, pitch, ox, oy); break;
    default: DrawRows<4>(src, a, target, pitch, ox, oy); break;
  }
  return {x_ + a.x1, y_ + a.y1, x_ + a.x2, y_ + a.y2};
}

template <int kBytes>
void FrameScaler::DrawRows(const uint8_t* src, const ScreenRect& a, uint8_t* target, int pitch,
                           int ox, int oy) const {
  const int dx1 = a.x1, dx2 = a.x2, dy1 = a.y1, dy2 = a.y2;
  const size_t span = size_t(dx2 - dx1 + 1) * kBytes;
  auto rowAt = [&](int dy) {
    return target + ptrdiff_t(oy + dy) * pitch + ptrdiff_t(ox + dx1) * kBytes;
  };
  for (int dy = dy1; dy <= dy2; ++dy) {
    uint8_t* out = rowAt(dy);
    if (!smooth_) {
      // Rows that read the same mode row are the same: copy the one above.
      if (dy > dy1 && rowFrom_[dy] == rowFrom_[dy - 1]) {
        std::memcpy(out, rowAt(dy - 1), span);
        continue;
      }
      const uint8_t* line = src + size_t(rowFrom_[dy]) * srcW_;
      for (int dx = dx1; dx <= dx2; ++dx, out += kBytes)
        Put<kBytes>(out, colour_[line[colFrom_[dx]] & 15]);
      continue;
    }
    const int sy = rowFrom_[dy], wy = rowWeight_[dy];
    const uint8_t* top = src + size_t(sy) * srcW_;
    const uint8_t* bottom = src + size_t(std::min(sy + 1, srcH_ - 1)) * srcW_;
    for (int dx = dx1; dx <= dx2; ++dx, out += kBytes) {
      const int sx = colFrom_[dx], wx = colWeight_[dx], sx2 = std::min(sx + 1, srcW_ - 1);
      const uint8_t* a = rgb_[top[sx] & 15];
      const uint8_t* b = rgb_[top[sx2] & 15];
      const uint8_t* c = rgb_[bottom[sx] & 15];
      const uint8_t* d = rgb_[bottom[sx2] & 15];
      int mixed[3];
      for (int k = 0; k < 3; ++k) {
        const int upper = a[k] * (256 - wx) + b[k] * wx;
        const int lower = c[k] * (256 - wx) + d[k] * wx;
        mixed[k] = (upper * (256 - wy) + lower * wy + (1 << 15)) >> 16;
      }
      Put<kBytes>(out, packing_.Pack(mixed[0], mixed[1], mixed[2]));
    }
  }
}
