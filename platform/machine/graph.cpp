// The graphics system: modes, palette, viewport, primitives, text and images, drawn into an
// in-memory screen of palette indices.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/config/options.h"
#include "platform/machine/fonts.h"
#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/machine/screen_words.h"
#include "platform/platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const BuiltinDriver kCgaDriver{"CGA", kCGA};
const BuiltinDriver kEgaVgaDriver{"EGA/VGA", kVGA};
const BuiltinDriver kHercDriver{"Herc", kHercMono};
const BuiltinDriver kAttDriver{"AT&T", kATT400};
const BuiltinDriver kPc3270Driver{"PC 3270", kPC3270};
const BuiltinFont kTriplexFontData{"Triplex", kTriplexFont};
const BuiltinFont kSmallFontData{"Small", kSmallFont};
const BuiltinFont kSansSerifFontData{"SansSerif", kSansSerifFont};
const BuiltinFont kGothicFontData{"Gothic", kGothicFont};

namespace {

using plat::Graph;
using plat::Quoted;
using plat::Raw;
using plat::Trace;
using plat::TraceResult;

// The screen and settings of the machine of the run in progress.
inline Graph& G() { return plat::M().graph; }

using plat::EgaColour;
using plat::kDefaultPalette;

// Why no mode is set, when the adapter chosen is the reason (a display that could not be
// opened for VGA, EGA or CGA has been reported by its backend already).
void ExplainNoMode() {
  static const struct {
    const char* name;
    const char* card;
  } kOthers[] = {{"herc", "a Hercules card"},
                 {"att", "an AT&T card"},
                 {"pc3270", "a PC 3270"},
                 {"mcga", "an MCGA"}};
  const std::string& a = plat::M().options.adapter;
  if (a == "none")
    PlainLine(SpelledOption("adapter", a) +
              " reports no graphics card; the essay draws on VGA, EGA or CGA");
  for (const auto& other : kOthers)
    if (a == other.name)
      PlainLine("the essay draws on VGA, EGA or CGA only; " + SpelledOption("adapter", a) +
                " reports " + other.card);
}

void RequireMode() {
  if (G().active) return;
  ExplainNoMode();
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
  std::fflush(stdout);
  EndProgram(1);
}

// ----------------------------------------------------------------- pixel access

// Where drawing lands now: the screen, within the viewport when it clips (both corners included).
struct Area {
  int x1, y1, x2, y2;
  bool Holds(int ax1, int ay1, int ax2, int ay2) const {
    return ax1 >= x1 && ay1 >= y1 && ax2 <= x2 && ay2 <= y2;
  }
  bool Holds(int ax, int ay) const { return Holds(ax, ay, ax, ay); }
};

Area DrawArea() {
  const Graph& g = G();
  Area a{0, 0, g.width - 1, g.height - 1};
  if (g.clip) {
    a.x1 = std::max(a.x1, g.vx1);
    a.y1 = std::max(a.y1, g.vy1);
    a.x2 = std::min(a.x2, g.vx2);
    a.y2 = std::min(a.y2, g.vy2);
  }
  return a;
}

// n bytes of value c from p. Most spans the essay draws are a few pixels long (the rows of
// text, of thin outlines), where a call to memset costs more than the bytes: those are written
// here with two overlapping stores.
inline void FillBytes(uint8_t* p, uint8_t c, size_t n) {
  if (n >= 16) {
    std::memset(p, c, n);
    return;
  }
  const uint64_t v = 0x0101010101010101ull * c;
  if (n >= 8) {
    std::memcpy(p, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
  } else if (n >= 4) {
    const uint32_t w = uint32_t(v);
    std::memcpy(p, &w, 4);
    std::memcpy(p + n - 4, &w, 4);
  } else if (n > 0) {
    p[0] = c;
    p[n - 1] = c;
    p[n / 2] = c;
  }
}

// v rounded to the nearest whole number, halves away from zero, as std::lround rounds, for
// |v| < 2^52, without the call: v less its whole part is exact there.
inline long RoundHalfAway(double v) {
  long whole = long(v);
  const double rest = v - double(whole);
  if (rest >= 0.5)
    ++whole;
  else if (rest <= -0.5)
    --whole;
  return whole;
}

// Writes pixels of one colour for one drawing operation. The screen and the settings a pixel
// needs are read once, when the operation starts (a byte written through a pointer may alias
// any of them, so read at every pixel they would be loaded again each time), and the pixels
// drawn join the screen's changed part once, when the pen goes: before the pacer is charged,
// since that may show the screen.
class Pen {
 public:
  explicit Pen(int c)
      : area_(DrawArea()),
        screen_(G().screen.data()),
        bytes_(G().screen.size()),
        width_(G().width),
        xor_(G().writeMode == 1),
        mask_(G().colourMask),
        c_(c) {}
  ~Pen() {
    if (tx1_ <= tx2_) G().changed.Add(tx1_, ty1_, tx2_, ty2_);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  const Area& area() const { return area_; }
  // A pixel, if it is visible.
  void Plot(int x, int y) {
    if (!area_.Holds(x, y)) return;
    Touch(x, y, x, y);
    Put(x, y);
  }
  // A pixel known to be visible, inside a rectangle given to Touch.
  void Put(int x, int y) {
    uint8_t& p = screen_[size_t(y) * width_ + x];
    p = xor_ ? uint8_t((p ^ c_) & mask_) : uint8_t(c_);
  }
  // The span [x1, x2] of row y, clipped; returns the pixels written. Spans are filled whatever
  // the write mode.
  long Span(int y, int x1, int x2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < area_.y1 || y > area_.y2) return 0;
    x1 = std::max(x1, area_.x1);
    x2 = std::min(x2, area_.x2);
    if (x1 > x2) return 0;
    Touch(x1, y, x2, y);
    FillBytes(screen_ + size_t(y) * width_ + x1, uint8_t(c_), size_t(x2 - x1 + 1));
    return x2 - x1 + 1;
  }
  // Pixels at offsets (dx, dy) from (x, y), all known to be visible and inside a rectangle given
  // to Touch.
  // The centre itself may lie off the screen (a shape whose visible part is all that is drawn),
  // so each pixel's place is worked out as a signed offset before it is indexed.
  void PutAll(int x, int y, const std::vector<std::pair<int16_t, int16_t>>& offsets) {
    const ptrdiff_t w = width_, centre = ptrdiff_t(y) * w + x;
    if (xor_) {
      for (const auto& [dx, dy] : offsets) {
        uint8_t& p = screen_[centre + dy * w + dx];
        p = uint8_t((p ^ c_) & mask_);
      }
    } else {
      const uint8_t c = uint8_t(c_);
      for (const auto& [dx, dy] : offsets) screen_[centre + dy * w + dx] = c;
    }
  }
  // The span [x1, x2] of row y, known to be visible and inside a rectangle given to Touch.
  void Fill(int y, int x1, int x2) {
    FillBytes(screen_ + size_t(y) * width_ + x1, uint8_t(c_), size_t(x2 - x1 + 1));
  }
  // Rows of pixels from (x, y) down, each `chunks` chunks of 16 pixels whose bytes in `masks`
  // are 0xFF where the pen draws and 0 where the screen stays as it is. They must be visible and
  // inside a rectangle given to Touch; the chunks may reach past the rectangle's right edge, and
  // into the next row, but not past the screen's last byte (Blends says where they may go). The
  // bytes outside the mask are written back as they were.
  void Blend(int x, int y, const uint8_t* masks, int rows, int chunks) {
    uint8_t* row = screen_ + size_t(y) * width_ + x;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi8(char(c_));
    for (int r = 0; r < rows; ++r, row += width_)
      for (int k = 0; k < chunks; ++k, masks += 16) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks));
        __m128i* at = reinterpret_cast<__m128i*>(row + 16 * k);
        const __m128i was = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(m, was), _mm_and_si128(m, colour)));
      }
#else
    const uint64_t colour = 0x0101010101010101ull * uint8_t(c_);
    for (int r = 0; r < rows; ++r, row += width_)
      for (int k = 0; k < 2 * chunks; ++k, masks += 8) {
        uint64_t m, eight;
        std::memcpy(&m, masks, 8);
        std::memcpy(&eight, row + 8 * k, 8);
        eight = (eight & ~m) | (colour & m);
        std::memcpy(row + 8 * k, &eight, 8);
      }
#endif
  }
  // Whether `rows` rows of `chunks` chunks from (x, y) end inside the screen's bytes.
  bool Blends(int x, int y, int rows, int chunks) const {
    return size_t(y + rows - 1) * width_ + x + 16 * size_t(chunks) <= bytes_;
  }
  // The rectangle (x1, y1)-(x2, y2) has been drawn on.
  void Touch(int x1, int y1, int x2, int y2) {
    tx1_ = std::min(tx1_, x1);
    ty1_ = std::min(ty1_, y1);
    tx2_ = std::max(tx2_, x2);
    ty2_ = std::max(ty2_, y2);
  }

 private:
  const Area area_;
  uint8_t* const screen_;
  const size_t bytes_;
  const int width_;
  const bool xor_;
  const int mask_, c_;
  int tx1_ = INT_MAX, ty1_ = INT_MAX, tx2_ = INT_MIN, ty2_ = INT_MIN;
};

inline void Plot(int ax, int ay, int c) { Pen(c).Plot(ax, ay); }

bool keptShapes = true;  // DrawFromKeptShapes

// The pixels of a line from (x1, y1) to (x2, y2) with a brush of `thick` pixels across the
// line's direction, in drawing order: put(x, y) for each, visible or not. Returns how many.
template <class Put>
long LinePixels(int x1, int y1, int x2, int y2, int thick, Put&& put) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  bool steep = dy > dx;
  int lo = thick >= 3 ? -1 : 0, hi = thick >= 2 ? 1 : 0;
  long n = 0;
  int err = dx - dy;
  int x = x1, y = y1;
  // One step of the line: x, y or both, as the error term says.
  auto step = [&] {
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  };
  if (lo == hi) {  // a one-pixel brush: the line alone, in a loop of its own
    for (;;) {
      put(x, y);
      ++n;
      if (x == x2 && y == y2) break;
      step();
    }
    return n;
  }
  for (;;) {
    for (int o = lo; o <= hi; ++o) {
      if (steep)
        put(x + o, y);
      else
        put(x, y + o);
      ++n;
    }
    if (x == x2 && y == y2) break;
    step();
  }
  return n;
}

// Thin line in absolute coordinates with a brush of `thick` pixels across the line's direction.
// A line wholly visible (the usual case) is drawn without looking at each pixel.
long LineAbs(int x1, int y1, int x2, int y2, int c, int thick) {
  Pen pen(c);
  // The pixels it covers: the rectangle of its ends, widened across its direction by the brush.
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  const int lo = thick >= 3 ? -1 : 0, hi = thick >= 2 ? 1 : 0;
  int bx1 = std::min(x1, x2), by1 = std::min(y1, y2), bx2 = std::max(x1, x2),
      by2 = std::max(y1, y2);
  if (steep) {
    bx1 += lo;
    bx2 += hi;
  } else {
    by1 += lo;
    by2 += hi;
  }
  if (pen.area().Holds(bx1, by1, bx2, by2)) {
    pen.Touch(bx1, by1, bx2, by2);
    return LinePixels(x1, y1, x2, y2, thick, [&pen](int x, int y) { pen.Put(x, y); });
  }
  return LinePixels(x1, y1, x2, y2, thick, [&pen](int x, int y) { pen.Plot(x, y); });
}

// ----------------------------------------------------------------- arcs and ellipses

double NormDeg(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Whether angle `a` (degrees) lies on the arc that runs counter-clockwise from a0 to a1.
struct ArcRange {
  bool full;
  double start, span;
  ArcRange(int a0, int a1) {
    full = (a1 - a0) >= 360 || (a0 - a1) >= 360;
    start = NormDeg(a0);
    span = NormDeg(double(a1) - double(a0));
    if (span == 0 && a1 != a0) full = true;
  }
  bool Contains(double a) const {
    if (full) return true;
    double d = NormDeg(a - start);
    return d <= span + 1e-9 || d >= 360.0 - 1e-9;
  }
};

// An arc's pixels are worked out from its centre, as offsets: put(dx, dy) for each single pixel
// and row(dy, dx1, dx2) for each row of pixels, in drawing order, visible or not. Both return
// the pixels they count.

// A thin arc: the parametric ellipse sampled finely enough that successive rounded points
// touch, joined by one-pixel lines. Handles flat ellipses (a radius of 0) as lines.
//
// The points are sampled at evenly spaced angles, and where no shape is kept, or one is made,
// a sine and a cosine at every step would be most of the work. So each point is the last one
// turned through one step, started afresh from the sampled angle's own cosine and sine every
// kTurnSeed steps. Turned, a point lies within about 1e-14 of the one sampled (5.4e-15 at most,
// measured over every range and count of steps up to 200,000); a point whose coordinate lies
// within kTurnError times its radius of a half, where that could round the other way, is
// sampled instead. So the pixels are those of sampling every point, at a few multiplications a
// step.
constexpr int kTurnSeed = 32;
constexpr double kTurnError = 1e-12;

// Whether v rounds to the same whole number as every value within `error` of it.
inline bool RoundsClear(double v, double error) {
  return std::fabs(std::fabs(v - double(long(v))) - 0.5) > error;
}

template <class Put>
long ThinArcPixels(int a0, int a1, int rx, int ry, Put&& put) {
  ArcRange range(a0, a1);
  double t0 = range.full ? 0.0 : range.start;
  double span = range.full ? 360.0 : range.span;
  int steps = std::max(8, int(std::ceil(span / 360.0 * 2 * M_PI * std::max(rx, ry) * 1.5)));
  const double turn = span / steps * M_PI / 180.0;
  const double turnCos = std::cos(turn), turnSin = std::sin(turn);
  const double errorX = (rx + 1) * kTurnError, errorY = (ry + 1) * kTurnError;
  long n = 0;
  int lastX = 0, lastY = 0;
  double c = 0, s = 0;
  for (int i = 0; i <= steps; ++i) {
    auto sample = [&] {
      const double t = (t0 + span * i / steps) * M_PI / 180.0;
      c = std::cos(t);
      s = std::sin(t);
    };
    if (!keptShapes || i % kTurnSeed == 0) {
      sample();
    } else {
      const double turned = c * turnCos - s * turnSin;
      s = s * turnCos + c * turnSin;
      c = turned;
      if (!RoundsClear(rx * c, errorX) || !RoundsClear(ry * s, errorY)) {
        sample();  // this point only: the turning goes on from it
      }
    }
    int x = int(RoundHalfAway(rx * c));
    int y = -int(RoundHalfAway(ry * s));
    if (i == 0) {
      put(x, y);
      ++n;
    } else if (x != lastX || y != lastY) {
      if (std::abs(x - lastX) <= 1 && std::abs(y - lastY) <= 1) {
        put(x, y);
        ++n;
      } else {
        n += LinePixels(lastX, lastY, x, y, 1, put);
      }
    }
    lastX = x;
    lastY = y;
  }
  return n;
}

// A thick arc: every pixel whose distance from the ellipse is within half the thickness, so
// concentric thick circles two pixels apart leave no gaps between them.
template <class Row, class Put>
long ThickArcPixels(int a0, int a1, int rx, int ry, int thick, Row&& row, Put&& put) {
  ArcRange range(a0, a1);
  double half = thick / 2.0;
  double ox = rx + half, oy = ry + half, ix = rx - half, iy = ry - half;
  long n = 0;
  int rows = int(std::floor(oy));
  for (int dy = -rows; dy <= rows; ++dy) {
    double fo = 1.0 - (dy / oy) * (dy / oy);
    if (fo < 0) continue;
    int xo = int(std::floor(ox * std::sqrt(fo)));
    int xi = -1;
    if (ix > 0 && iy > 0 && std::abs(dy) < iy) {
      double fi = 1.0 - (dy / iy) * (dy / iy);
      double v = ix * std::sqrt(fi);
      xi = int(std::floor(v));
      if (v == std::floor(v)) xi -= 1;  // a pixel exactly on the inner edge belongs to the band
    }
    if (range.full) {
      if (xi < 0) {
        n += row(dy, -xo, xo);
      } else if (xi + 1 <= xo) {
        n += row(dy, -xo, -xi - 1);
        n += row(dy, xi + 1, xo);
      }
      continue;
    }
    // Only the band between the edges is visited: inside a large ellipse the row is mostly
    // the inner part, which a loop across the whole row would spend billions of steps on.
    auto band = [&](int from, int to) {
      for (int dx = from; dx <= to; ++dx) {
        double a = std::atan2(-dy / std::max(oy, 1e-9), dx / std::max(ox, 1e-9)) * 180.0 / M_PI;
        if (range.Contains(a)) {
          put(dx, dy);
          ++n;
        }
      }
    };
    if (xi < 0) {
      band(-xo, xo);
    } else {
      band(-xo, -xi - 1);
      band(xi + 1, xo);
    }
  }
  return n;
}

// The pixels of one arc shape, from its centre: single pixels (a thin arc, a thick partial
// one) or rows (a thick whole ellipse).
struct ArcShape {
  struct Row {
    int16_t dy, dx1, dx2;
  };
  std::vector<std::pair<int16_t, int16_t>> points;
  std::vector<Row> rows;
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;              // the extent of `points`
  int rowX1 = INT_MAX, rowY1 = INT_MAX, rowX2 = INT_MIN, rowY2 = INT_MIN;  // and of `rows`
};

// Arcs are drawn again and again in the same few shapes (a sphere's outlines at every frame of
// a spinner), so each shape's pixels are worked out once and kept. They follow from the shape
// alone (radii, angles, thickness), never from the run or the screen, so one memo serves every
// run of the process. Shapes up to kMemoRadius are kept, and the memo starts afresh once it
// holds kMemoPixels pixels; larger arcs are worked out at each drawing.
constexpr int kMemoRadius = 1024;
constexpr size_t kMemoPixels = size_t(1) << 20;

struct ArcKey {
  int a0, a1, rx, ry, thick;
  bool operator==(const ArcKey&) const = default;
};
struct ArcKeyHash {
  size_t operator()(const ArcKey& k) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int v : {k.a0, k.a1, k.rx, k.ry, k.thick}) h = (h ^ uint32_t(v)) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29));
  }
};

const ArcShape& ArcShapeFor(int a0, int a1, int rx, int ry, int thick) {
  static std::unordered_map<ArcKey, ArcShape, ArcKeyHash> memo;
  static size_t memoPixels = 0;
  const ArcKey key{a0, a1, rx, ry, thick};
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  ArcShape s;
  auto put = [&s](int dx, int dy) {
    s.points.emplace_back(int16_t(dx), int16_t(dy));
    s.x1 = std::min(s.x1, dx);
    s.y1 = std::min(s.y1, dy);
    s.x2 = std::max(s.x2, dx);
    s.y2 = std::max(s.y2, dy);
  };
  if (thick > 1) {
    auto row = [&s](int dy, int dx1, int dx2) {
      if (dx1 > dx2) std::swap(dx1, dx2);  // as Pen::Span takes a row
      s.rows.push_back({int16_t(dy), int16_t(dx1), int16_t(dx2)});
      s.rowX1 = std::min(s.rowX1, dx1);
      s.rowY1 = std::min(s.rowY1, dy);
      s.rowX2 = std::max(s.rowX2, dx2);
      s.rowY2 = std::max(s.rowY2, dy);
      return 0L;
    };
    ThickArcPixels(a0, a1, rx, ry, thick, row, put);
  } else {
    ThinArcPixels(a0, a1, rx, ry, put);
  }
  const size_t pixels = s.points.size() + s.rows.size();
  if (memoPixels + pixels > kMemoPixels) {
    memo.clear();
    memoPixels = 0;
  }
  memoPixels += pixels;
  return memo.emplace(key, std::move(s)).first->second;
}

long Arc(int cx, int cy, int a0, int a1, int rx, int ry, int c) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  const int thick = G().thickness > 1 ? G().thickness : 1;
  if (!keptShapes || std::max(rx, ry) > kMemoRadius) {
    Pen pen(c);
    auto put = [&](int dx, int dy) { pen.Plot(cx + dx, cy + dy); };
    if (thick == 1) return ThinArcPixels(a0, a1, rx, ry, put);
    auto row = [&](int dy, int dx1, int dx2) { return pen.Span(cy + dy, cx + dx1, cx + dx2); };
    return ThickArcPixels(a0, a1, rx, ry, thick, row, put);
  }
  const ArcShape& s = ArcShapeFor(a0, a1, rx, ry, thick);
  Pen pen(c);
  long n = 0;
  if (s.rows.empty()) {
  } else if (pen.area().Holds(cx + s.rowX1, cy + s.rowY1, cx + s.rowX2, cy + s.rowY2)) {
    pen.Touch(cx + s.rowX1, cy + s.rowY1, cx + s.rowX2, cy + s.rowY2);
    for (const ArcShape::Row& r : s.rows) {
      pen.Fill(cy + r.dy, cx + r.dx1, cx + r.dx2);
      n += r.dx2 - r.dx1 + 1;
    }
  } else {
    for (const ArcShape::Row& r : s.rows) n += pen.Span(cy + r.dy, cx + r.dx1, cx + r.dx2);
  }
  if (s.points.empty()) return n;
  if (pen.area().Holds(cx + s.x1, cy + s.y1, cx + s.x2, cy + s.y2)) {
    pen.Touch(cx + s.x1, cy + s.y1, cx + s.x2, cy + s.y2);
    pen.PutAll(cx, cy, s.points);
  } else {
    for (const auto& [dx, dy] : s.points) pen.Plot(cx + dx, cy + dy);
  }
  return n + long(s.points.size());
}

int Masked(int c) { return c & G().colourMask; }

// A filled ellipse's row dy runs from -w to w about its centre, w its half width here.
int FillHalfWidth(int rx, int ry, int dy) {
  double f = ry == 0 ? 1.0 : 1.0 - double(dy) * dy / (double(ry) * ry);
  return int(RoundHalfAway(rx * std::sqrt(std::max(0.0, f))));
}

// The half widths of the rows of a filled ellipse, kept as arc shapes are: w(|dy|) for dy from
// 0 to ry (the rows above the centre mirror those below), or null for one larger than
// kMemoRadius (worked out row by row).
const int16_t* FillHalfWidths(int rx, int ry) {
  static std::unordered_map<uint64_t, std::vector<int16_t>> memo;
  static size_t memoRows = 0;
  if (!keptShapes || std::max(rx, ry) > kMemoRadius) return nullptr;
  const uint64_t key = uint64_t(uint32_t(rx)) << 32 | uint32_t(ry);
  if (auto it = memo.find(key); it != memo.end()) return it->second.data();
  std::vector<int16_t> widths(size_t(ry) + 1);
  for (int dy = 0; dy <= ry; ++dy) widths[size_t(dy)] = int16_t(FillHalfWidth(rx, ry, dy));
  if (memoRows + widths.size() > kMemoPixels) {
    memo.clear();
    memoRows = 0;
  }
  memoRows += widths.size();
  return memo.emplace(key, std::move(widths)).first->second.data();
}

// dst ^= src over one row; the rows never overlap, which lets the compiler use wide registers.
#if defined(__GNUC__) && !defined(__clang__)
#define ROTAVEX_VECTORIZE __attribute__((optimize("tree-vectorize")))
#else
#define ROTAVEX_VECTORIZE  // clang vectorizes such loops at -O2 by itself
#endif
ROTAVEX_VECTORIZE void XorRow(uint8_t* __restrict dst, const uint8_t* __restrict src, int w) {
  for (int c = 0; c < w; ++c) dst[c] ^= src[c];
}

void SetModeSize(int driver, int mode) {
  G().driver = driver;
  if (driver == kCGA) {
    G().width = 320;
    G().height = 200;
    G().colourMask = 3;
  } else if (driver == kEGA) {
    G().width = 640;
    G().height = mode == 0 ? 200 : 350;
    G().colourMask = 15;
  } else {
    G().width = 640;
    G().height = mode == 0 ? 200 : mode == 1 ? 350 : 480;
    G().colourMask = 15;
  }
}

void DefaultSettings() {
  G().vx1 = 0;
  G().vy1 = 0;
  G().vx2 = G().width - 1;
  G().vy2 = G().height - 1;
  G().clip = true;
  G().colour = G().colourMask;
  G().fillColour = G().colourMask;
  G().fillPattern = 1;
  G().thickness = 1;
  G().writeMode = 0;
  G().font = 0;
  G().size = 1;
  G().hjust = kLeftText;
  G().vjust = kTopText;
  G().bk = 0;
  std::memcpy(G().palette, kDefaultPalette, 16);
  for (int i = 0; i < 256; ++i) {
    if (i < 64)
      EgaColour(i, G().dac[i]);
    else
      G().dac[i][0] = G().dac[i][1] = G().dac[i][2] = 0;
  }
}

int DetectedAdapter(int& mode) {
  // The adapters display detection can report besides the VGA, with the mode it suggests.
  struct Detected {
    const char* name;
    int driver, mode;
  };
  static constexpr Detected kOthers[] = {{"cga", kCGA, 4},       {"ega", kEGA, 1},
                                         {"herc", kHercMono, 0}, {"att", kATT400, 3},
                                         {"pc3270", kPC3270, 0}, {"mcga", kMCGA, 5}};
  const std::string& a = plat::M().options.adapter;
  mode = 0;
  // An adapter the essay cannot draw on is reported as it is, whether or not there is a display
  // to show the others on: the reason the program stops is the adapter.
  const bool drawable = a == "vga" || a == "ega" || a == "cga";
  if (a == "none" || (drawable && !plat::M().backend.Available())) return kGrNotDetected;
  for (const Detected& d : kOthers)
    if (a == d.name) {
      mode = d.mode;
      return d.driver;
    }
  mode = 2;
  return kVGA;
}

// Image layout helpers.
int RowBytes(int w) { return G().colourMask == 3 ? (2 * w + 7) / 8 : 4 * ((w + 7) / 8); }

// A row of `w` 16-colour pixels as four bit planes of (w + 7) / 8 bytes each, plane 0 first,
// the leftmost pixel in the top bit. Eight pixels are read as one 64-bit word; for each plane
// the multiply gathers their bits, one per byte, into the top byte (no two partial products
// meet, so nothing carries).
void PackPlanarRow(const uint8_t* pixels, int w, uint8_t* out) {
  static_assert(std::endian::native == std::endian::little,
                "pixels are read as little-endian words");
  const int planeBytes = (w + 7) / 8, whole = w / 8;
  uint8_t* const plane[4] = {out, out + planeBytes, out + 2 * planeBytes, out + 3 * planeBytes};
  auto pack = [&](int b, uint64_t eight) {
    for (int p = 0; p < 4; ++p)
      plane[p][b] = uint8_t((((eight >> p) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
  };
  int b = 0;
#if defined(__SSE2__)
  // Sixteen pixels at a time: with the bytes of each half reversed (so that the leftmost pixel
  // ends in the top bit), shifting plane p's bit to the top of every byte lets one movemask
  // collect two plane bytes.
  uint8_t* const p0 = plane[0];
  uint8_t* const p1 = plane[1];
  uint8_t* const p2 = plane[2];
  uint8_t* const p3 = plane[3];
  for (; b + 2 <= whole; b += 2) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8 * b));
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)),
                            _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const uint16_t b0 = uint16_t(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
    const uint16_t b1 = uint16_t(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
    const uint16_t b2 = uint16_t(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
    const uint16_t b3 = uint16_t(_mm_movemask_epi8(_mm_slli_epi16(v, 4)));
    std::memcpy(p0 + b, &b0, 2);
    std::memcpy(p1 + b, &b1, 2);
    std::memcpy(p2 + b, &b2, 2);
    std::memcpy(p3 + b, &b3, 2);
  }
#endif
  for (; b < whole; ++b) {
    uint64_t eight;
    std::memcpy(&eight, pixels + 8 * b, 8);
    pack(b, eight);
  }
  if (whole < planeBytes) {  // the last pixels, padded with 0
    uint64_t eight = 0;
    for (int k = 0; k < w - 8 * whole; ++k) eight |= uint64_t(pixels[8 * whole + k]) << (8 * k);
    pack(whole, eight);
  }
}

// A row of `w` 4-colour pixels at 2 bits each, the leftmost in the top bits.
void PackCgaRow(const uint8_t* pixels, int w, uint8_t* out) {
  for (int b = 0; b < (2 * w + 7) / 8; ++b) {
    uint8_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int c = 4 * b + k;
      if (c < w) v |= uint8_t((pixels[c] & 3) << (6 - 2 * k));
    }
    out[b] = v;
  }
}

// Text drawn mark by mark: each block as its spans, each stroke as a one-pixel line.
struct TextMarks : plat::TextSink {
  int colour;
  long pixels = 0;
  void Block(int x, int y, int w, int h) override {
    Pen pen(colour);
    for (int r = 0; r < h; ++r) pixels += pen.Span(y + r, x, x + w - 1);
  }
  void Stroke(int x1, int y1, int x2, int y2) override {
    pixels += LineAbs(x1, y1, x2, y2, colour, 1);
  }
};

// The pixels of one character at one size, from the top left of its cell: its marks drawn once
// into a small bitmap of its own, kept as the runs of each row, so that drawing the character
// again copies runs. Text is drawn in one colour over whatever is there, so a pixel two strokes
// cross is the same pixel drawn once. What the drawing counts for the pacer is kept too: every
// pixel of every stroke, seen or not and crossed or not (as LineAbs counts), and the pixels of
// the blocks that are seen (as Pen::Span counts).
struct GlyphRuns {
  struct Run {
    int16_t dy, dx1, dx2;
  };
  struct Rect {
    int16_t x1, y1, x2, y2;
  };
  std::vector<Run> runs;
  std::vector<Rect> blocks;  // the blocks' pixels, for counting the part seen when clipped
  long strokePixels = 0, blockPixels = 0;
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // the extent of `runs`
  int advance = 0;
  // The same pixels as masks of 16 at a time (Pen::Blend), for a glyph up to kMaskPixels wide:
  // the rows from y1 to y2, `chunks` chunks of 16 bytes each from x1.
  static constexpr int kMaskPixels = 32;
  std::vector<uint8_t> masks;
  int chunks = 0;

  // Draws the character with its cell's top left at (x, y); returns the pixels it counts.
  long DrawAt(Pen& pen, int x, int y) const {
    if (runs.empty()) return strokePixels;
    if (pen.area().Holds(x + x1, y + y1, x + x2, y + y2)) {
      pen.Touch(x + x1, y + y1, x + x2, y + y2);
      if (chunks && pen.Blends(x + x1, y + y1, y2 - y1 + 1, chunks))
        pen.Blend(x + x1, y + y1, masks.data(), y2 - y1 + 1, chunks);
      else
        for (const Run& r : runs) pen.Fill(y + r.dy, x + r.dx1, x + r.dx2);
      return strokePixels + blockPixels;
    }
    for (const Run& r : runs) pen.Span(y + r.dy, x + r.dx1, x + r.dx2);
    const Area& a = pen.area();
    long seen = 0;
    for (const Rect& b : blocks) {
      const int w = std::min(x + b.x2, a.x2) - std::max(x + b.x1, a.x1) + 1;
      const int h = std::min(y + b.y2, a.y2) - std::max(y + b.y1, a.y1) + 1;
      if (w > 0 && h > 0) seen += long(w) * h;
    }
    return strokePixels + seen;
  }
};

// Takes the marks of a character and makes its runs.
struct GlyphRaster : plat::TextSink {
  struct Mark {
    bool block;
    int x1, y1, x2, y2;  // a block's pixels, or a stroke's ends
  };
  std::vector<Mark> marks;
  void Block(int x, int y, int w, int h) override {
    if (h <= 0) return;  // no rows: nothing drawn
    // The spans of its rows run from x to x + w - 1, whichever way round (Pen::Span).
    marks.push_back({true, std::min(x, x + w - 1), y, std::max(x, x + w - 1), y + h - 1});
  }
  void Stroke(int x1, int y1, int x2, int y2) override { marks.push_back({false, x1, y1, x2, y2}); }

  GlyphRuns Runs(int advance) const {
    GlyphRuns g;
    g.advance = advance;
    if (marks.empty()) return g;
    int bx1 = INT_MAX, by1 = INT_MAX, bx2 = INT_MIN, by2 = INT_MIN;
    for (const Mark& m : marks) {
      bx1 = std::min({bx1, m.x1, m.x2});
      by1 = std::min({by1, m.y1, m.y2});
      bx2 = std::max({bx2, m.x1, m.x2});
      by2 = std::max({by2, m.y1, m.y2});
    }
    const int w = bx2 - bx1 + 1, h = by2 - by1 + 1;
    std::vector<uint8_t> ink(size_t(w) * h, 0);
    auto put = [&](int x, int y) { ink[size_t(y - by1) * w + (x - bx1)] = 1; };
    for (const Mark& m : marks) {
      if (m.block) {
        for (int y = m.y1; y <= m.y2; ++y)
          for (int x = m.x1; x <= m.x2; ++x) put(x, y);
        g.blocks.push_back({int16_t(m.x1), int16_t(m.y1), int16_t(m.x2), int16_t(m.y2)});
        g.blockPixels += long(m.x2 - m.x1 + 1) * (m.y2 - m.y1 + 1);
      } else {
        g.strokePixels += LinePixels(m.x1, m.y1, m.x2, m.y2, 1, put);
      }
    }
    g.x1 = bx2;
    g.x2 = bx1;
    for (int r = 0; r < h; ++r) {
      const uint8_t* row = &ink[size_t(r) * w];
      for (int c = 0; c < w;) {
        if (!row[c]) {
          ++c;
          continue;
        }
        const int from = c;
        while (c < w && row[c]) ++c;
        g.runs.push_back({int16_t(by1 + r), int16_t(bx1 + from), int16_t(bx1 + c - 1)});
        g.x1 = std::min(g.x1, bx1 + from);
        g.x2 = std::max(g.x2, bx1 + c - 1);
      }
    }
    g.y1 = g.runs.front().dy;
    g.y2 = g.runs.back().dy;
    if (g.x2 - g.x1 + 1 <= GlyphRuns::kMaskPixels) {
      g.chunks = (g.x2 - g.x1 + 1 + 15) / 16;
      g.masks.assign(size_t(g.chunks) * 16 * (g.y2 - g.y1 + 1), 0);
      for (const GlyphRuns::Run& r : g.runs)
        for (int x = r.dx1; x <= r.dx2; ++x)
          g.masks[size_t(r.dy - g.y1) * g.chunks * 16 + size_t(x - g.x1)] = 0xFF;
    }
    return g;
  }
};

// The runs of every character of every font at every size are kept once made: at most
// 5 fonts x 10 sizes x 256 codes, each a few hundred bytes, and they follow from the font
// tables alone, so one memo serves every run of the process.
const GlyphRuns& GlyphRunsFor(int font, int size, unsigned char c) {
  static std::vector<std::unique_ptr<GlyphRuns>> memo(size_t(5 * 10 * 256));
  std::unique_ptr<GlyphRuns>& g = memo[(size_t(font) * 10 + size_t(size - 1)) * 256 + c];
  if (!g) {
    GlyphRaster raster;
    const int advance = plat::FontDrawGlyph(font, size, c, raster);
    g = std::make_unique<GlyphRuns>(raster.Runs(advance));
  }
  return *g;
}

}  // namespace

void plat::DrawFromKeptShapes(bool keep) { keptShapes = keep; }

// ================================================================= set-up

int RegisterBGIdriver(const BuiltinDriver& driver) {
  int n = G().registeredDrivers++;
  TraceResult("RegisterBGIdriver", n, Quoted{driver.name});
  return n;
}

int RegisterBGIfont(const BuiltinFont& font) {
  int n = font.font;
  TraceResult("RegisterBGIfont", n, Quoted{font.name});
  return n;
}

void DetectGraph(int& driver, int& mode) {
  driver = DetectedAdapter(mode);
  if (driver < 0) G().result = kGrNotDetected;
  TraceResult("DetectGraph", Raw{std::to_string(driver) + ", " + std::to_string(mode)});
}

void InitGraph(int& driver, int& mode, const std::string& path) {
  Trace("InitGraph", driver, mode, Quoted{path});
  int hwMode = 0;
  int hw = DetectedAdapter(hwMode);
  if (driver == kDetect) {
    driver = hw;
    mode = hwMode;
  }
  if (hw < 0) {
    G().result = kGrNotDetected;
    driver = kGrNotDetected;
    return;
  }
  bool compatible = driver == hw || (hw == kVGA && driver == kEGA);
  bool supported = driver == kCGA || driver == kEGA || driver == kVGA;
  if (!compatible || !supported) {
    G().result = kGrInvalidDriver;
    return;
  }
  bool modeOk = driver == kCGA ? (mode >= 0 && mode <= 3) : (mode >= 0 && mode <= 2);
  if (!modeOk) {
    G().result = kGrInvalidMode;
    return;
  }
  SetModeSize(driver, mode);
  if (!plat::OpenDisplay(G().width, G().height)) {
    G().result = kGrNotDetected;
    return;
  }
  G().screen.assign(size_t(G().width) * G().height, 0);
  G().changed = ScreenRect();
  DefaultSettings();
  G().active = true;
  G().result = kGrOk;
  plat::M().watcher.ModeOpened(plat::M().backend.Presenting());
}

int GraphResult() {
  int r = G().result;
  G().result = 0;
  TraceResult("GraphResult", r);
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case 0: return "No error";
    case kGrNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case kGrNotDetected: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case kGrInvalidDriver: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    case kGrInvalidMode: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case kGrInvalidFont: return "Invalid font file";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  Trace("CloseGraph");
  if (!G().active) return;
  plat::PresentNow();
  G().active = false;
  plat::CloseDisplay();
}

int GetMaxX() { return G().active ? G().width - 1 : 0; }
int GetMaxY() { return G().active ? G().height - 1 : 0; }

void GetAspectRatio(int& xasp, int& yasp) {
  yasp = 10000;
  if (!G().active || G().height == 480)
    xasp = 10000;
  else if (G().height == 350)
    xasp = 7750;
  else if (G().width == 320)
    xasp = 8333;
  else
    xasp = 4167;  // 640 x 200
}

// ================================================================= settings

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  Trace("SetViewPort", x1, y1, x2, y2, int(clip));
  RequireMode();
  if (x1 < 0 || y1 < 0 || x2 >= G().width || y2 >= G().height || x1 > x2 || y1 > y2) {
    G().result = -11;
    return;
  }
  G().vx1 = x1;
  G().vy1 = y1;
  G().vx2 = x2;
  G().vy2 = y2;
  G().clip = clip;
}

void ClearViewPort() {
  Trace("ClearViewPort");
  RequireMode();
  bool saved = G().clip;
  G().clip = true;
  long n = 0;
  {
    Pen pen(0);
    for (int y = G().vy1; y <= G().vy2; ++y) n += pen.Span(y, G().vx1, G().vx2);
  }
  G().clip = saved;
  PaceCharge(PaceKind::Fill, n);
}

void SetBkColor(int colour) {
  Trace("SetBkColor", colour);
  RequireMode();
  if ((colour & 15) != G().bk) G().changed = ScreenRect();
  G().bk = colour & 15;
}

void SetRGBPalette(int reg, int r, int gr, int b) {
  Trace("SetRGBPalette", reg, r, gr, b);
  RequireMode();
  if (G().driver != kVGA || reg < 0 || reg > 255) return;
  const uint8_t rgb[3] = {uint8_t(r & 63), uint8_t(gr & 63), uint8_t(b & 63)};
  if (std::memcmp(G().dac[reg], rgb, 3) != 0) G().changed = ScreenRect();
  G().dac[reg][0] = uint8_t(r & 63);
  G().dac[reg][1] = uint8_t(gr & 63);
  G().dac[reg][2] = uint8_t(b & 63);
}

void SetColor(int colour) {
  Trace("SetColor", colour);
  G().colour = colour;
}

void SetFillStyle(int pattern, int colour) {
  Trace("SetFillStyle", pattern, colour);
  G().fillPattern = pattern;
  G().fillColour = colour;
}

void SetLineStyle(int style, int pattern, int thickness) {
  Trace("SetLineStyle", style, pattern, thickness);
  (void)style;
  (void)pattern;
  // Lines are normal (1 pixel) or thick (3 pixels). A thickness of 2 draws normal lines, so a
  // line drawn at 2 and drawn over at 1 in the background colour is gone without a trace.
  G().thickness = thickness >= 3 ? 3 : 1;
}

void SetWriteMode(int mode) {
  Trace("SetWriteMode", mode);
  G().writeMode = mode == 1 ? 1 : 0;
}

void SetTextStyle(int font, int direction, int size) {
  Trace("SetTextStyle", font, direction, size);
  G().font = (font >= 0 && font <= 4) ? font : 0;
  G().size = std::clamp(size, 1, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  Trace("SetTextJustify", horizontal, vertical);
  G().hjust = horizontal;
  G().vjust = vertical;
}

// ================================================================= drawing

void PutPixel(int x, int y, int colour) {
  Trace("PutPixel", x, y, colour);
  RequireMode();
  int saved = G().writeMode;
  G().writeMode = 0;
  Plot(G().vx1 + x, G().vy1 + y, Masked(colour));
  G().writeMode = saved;
  PaceCharge(PaceKind::Pen, 1);
}

int GetPixel(int x, int y) {
  int ax = G().vx1 + x, ay = G().vy1 + y;
  if (!G().active || ax < 0 || ay < 0 || ax >= G().width || ay >= G().height) return 0;
  return G().screen[size_t(ay) * G().width + ax];
}

void Line(int x1, int y1, int x2, int y2) {
  Trace("Line", x1, y1, x2, y2);
  RequireMode();
  long n = LineAbs(G().vx1 + x1, G().vy1 + y1, G().vx1 + x2, G().vy1 + y2, Masked(G().colour),
                   G().thickness);
  PaceCharge(PaceKind::Pen, n);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Trace("Rectangle", x1, y1, x2, y2);
  RequireMode();
  int c = Masked(G().colour), t = G().thickness;
  int ax1 = G().vx1 + x1, ay1 = G().vy1 + y1, ax2 = G().vx1 + x2, ay2 = G().vy1 + y2;
  long n = LineAbs(ax1, ay1, ax2, ay1, c, t) + LineAbs(ax2, ay1, ax2, ay2, c, t) +
           LineAbs(ax2, ay2, ax1, ay2, c, t) + LineAbs(ax1, ay2, ax1, ay1, c, t);
  PaceCharge(PaceKind::Pen, n);
}

void Bar(int x1, int y1, int x2, int y2) {
  Trace("Bar", x1, y1, x2, y2);
  RequireMode();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  long n = 0;
  int c = Masked(G().fillColour);
  if (G().fillPattern == 0) c = 0;  // the empty pattern fills with the background
  {
    Pen pen(c);  // done with before the pacer may show the screen
    for (int y = y1; y <= y2; ++y) n += pen.Span(G().vy1 + y, G().vx1 + x1, G().vx1 + x2);
  }
  PaceCharge(PaceKind::Fill, n);
}

void Circle(int x, int y, int r) {
  Trace("Circle", x, y, r);
  RequireMode();
  int xasp, yasp;
  GetAspectRatio(xasp, yasp);
  int ry = int(std::lround(double(r) * xasp / yasp));
  long n = Arc(G().vx1 + x, G().vy1 + y, 0, 360, r, ry, Masked(G().colour));
  PaceCharge(PaceKind::Pen, n);
}

void Ellipse(int x, int y, int a0, int a1, int rx, int ry) {
  Trace("Ellipse", x, y, a0, a1, rx, ry);
  RequireMode();
  long n = Arc(G().vx1 + x, G().vy1 + y, a0, a1, rx, ry, Masked(G().colour));
  PaceCharge(PaceKind::Pen, n);
}

void FillEllipse(int x, int y, int rx, int ry) {
  Trace("FillEllipse", x, y, rx, ry);
  RequireMode();
  rx = std::abs(rx);
  ry = std::abs(ry);
  int cx = G().vx1 + x, cy = G().vy1 + y;
  int fc = G().fillPattern == 0 ? 0 : Masked(G().fillColour);
  long fill = 0;
  {
    Pen pen(fc);  // done with before the pacer may show the screen
    const int16_t* kept = FillHalfWidths(rx, ry);
    if (kept && pen.area().Holds(cx - kept[0], cy - ry, cx + kept[0], cy + ry)) {
      pen.Touch(cx - kept[0], cy - ry, cx + kept[0], cy + ry);
      for (int dy = -ry; dy <= ry; ++dy) {
        const int hw = kept[std::abs(dy)];
        pen.Fill(cy + dy, cx - hw, cx + hw);
        fill += 2 * hw + 1;
      }
    } else {
      for (int dy = -ry; dy <= ry; ++dy) {
        const int hw = kept ? kept[std::abs(dy)] : FillHalfWidth(rx, ry, dy);
        fill += pen.Span(cy + dy, cx - hw, cx + hw);
      }
    }
  }
  PaceCharge(PaceKind::Fill, fill);
  long n = Arc(cx, cy, 0, 360, rx, ry, Masked(G().colour));
  PaceCharge(PaceKind::Pen, n);
}

int TextWidth(const std::string& text) { return plat::FontTextWidth(G().font, G().size, text); }
int TextHeight(const std::string&) { return plat::FontTextHeight(G().font, G().size); }

void OutTextXY(int x, int y, const std::string& text) {
  Trace("OutTextXY", x, y, Quoted{text});
  RequireMode();
  int w = TextWidth(text), h = TextHeight(text);
  int ax = G().vx1 + x, ay = G().vy1 + y;
  if (G().hjust == kCenterText)
    ax -= w / 2;
  else if (G().hjust == kRightText)
    ax -= w;
  if (G().vjust == kBottomText)
    ay -= h;
  else if (G().vjust == 1)
    ay -= h / 2;
  plat::NoteTextDrawn(text, ax, ay, w, h);
  int saved = G().writeMode;
  G().writeMode = 0;
  long pixels = 0;
  if (keptShapes) {
    Pen pen(Masked(G().colour));  // done with before the pacer may show the screen
    for (unsigned char c : text) {
      const GlyphRuns& glyph = GlyphRunsFor(G().font, G().size, c);
      pixels += glyph.DrawAt(pen, ax, ay);
      ax += glyph.advance;
    }
  } else {
    TextMarks marks;
    marks.colour = Masked(G().colour);
    plat::FontDrawText(G().font, G().size, ax, ay, text, marks);
    pixels = marks.pixels;
  }
  G().writeMode = saved;
  PaceCharge(PaceKind::Pen, pixels);
}

// ================================================================= images

uint16_t ImageSize(int x1, int y1, int x2, int y2) {
  RequireMode();
  int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  uint32_t size = 6u + uint32_t(RowBytes(w)) * uint32_t(h);
  uint16_t r = uint16_t(size & 0xFFFF);
  TraceResult("ImageSize", r, x1, y1, x2, y2);
  return r;
}

void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  Trace("GetImage", x1, y1, x2, y2, Raw{plat::BlockName(buffer)});
  RequireMode();
  if (!buffer) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  int rb = RowBytes(w);
  // Never write past the block the image is stored in: keep only the rows that fit.
  size_t room = plat::BlockRoom(buffer);
  if (room < 6) return;
  if (6 + size_t(rb) * h > room) h = int((room - 6) / rb);
  if (h <= 0) return;
  // Into the start of a heap block the rows are taken unpacked (indices, 0 off the screen) into
  // its side copy, and packed only when read; anywhere else they are packed at once, 8 pixels
  // (4 in CGA) at a time, over whatever they land on, which is written out first.
  plat::ImagePixels* side = plat::BlockPixels(buffer);
  if (!side) ::WriteImageBytes(buffer);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  out[0] = uint8_t((w - 1) & 0xFF);
  out[1] = uint8_t((w - 1) >> 8);
  out[2] = uint8_t((h - 1) & 0xFF);
  out[3] = uint8_t((h - 1) >> 8);
  std::vector<uint8_t> scratch;
  const bool cga = G().colourMask == 3;
  if (side) {
    // Every byte is written below: the copy starts unzeroed.
    if (size_t(side->width) * side->height != size_t(w) * h)
      side->index.reset(new uint8_t[size_t(w) * h]);
    side->width = w;
    side->height = h;
    side->planesPending = true;
    side->cga = cga;
  } else {
    scratch.resize(size_t(w));
  }
  const int ax0 = G().vx1 + x1;
  const int from = std::clamp(-ax0, 0, w), to = std::clamp(G().width - ax0, from, w);
  uint8_t* row = out + 4;
  for (int r = 0; r < h; ++r, row += rb) {
    uint8_t* pixels = side ? &side->index[size_t(r) * w] : scratch.data();
    const int ay = G().vy1 + y1 + r;
    if (ay >= 0 && ay < G().height && to > from) {
      std::memset(pixels, 0, size_t(from));
      std::memcpy(pixels + from, &G().screen[size_t(ay) * G().width + ax0 + from],
                  size_t(to - from));
      std::memset(pixels + to, 0, size_t(w - to));
    } else {
      std::memset(pixels, 0, size_t(w));
    }
    if (side)
      continue;
    else if (cga)
      PackCgaRow(pixels, w, row);
    else
      PackPlanarRow(pixels, w, row);
  }
  PaceCharge(PaceKind::Block, long(w) * h);
}

void WriteImageBytes(const void* p) {
  if (!plat::InRun()) return;
  plat::Heap::Block* b = plat::BlockHolding(p);
  if (!b || !b->pixels.planesPending) return;
  plat::ImagePixels& side = b->pixels;
  side.planesPending = false;
  const int w = side.width;
  const int rb = side.cga ? (2 * w + 7) / 8 : 4 * ((w + 7) / 8);
  uint8_t* row = b->bytes.get() + 4;
  for (int r = 0; r < side.height; ++r, row += rb) {
    const uint8_t* pixels = &side.index[size_t(r) * w];
    if (side.cga)
      PackCgaRow(pixels, w, row);
    else
      PackPlanarRow(pixels, w, row);
  }
}

void PutImage(int x, int y, const void* buffer, int op) {
  Trace("PutImage", x, y, Raw{plat::BlockName(buffer)}, op);
  RequireMode();
  if (!buffer) return;
  size_t room = plat::BlockRoom(buffer);
  if (room < 4) return;  // not even the header is in the block
  const plat::ImagePixels* side = plat::BlockPixels(buffer);
  // An image in a block's side copy needs no bytes but its header; any other is read from them.
  if (!side) ::WriteImageBytes(buffer);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  int ax = G().vx1 + x, ay = G().vy1 + y;
  if (ax < 0 || ay < 0 || ax + w - 1 > G().width - 1) return;
  int rb = RowBytes(w);
  if (4 + size_t(rb) * h > room) h = int((room - 4) / rb);  // never read past the block
  const int lastRow = std::min(ay + h - 1, G().height - 1);
  if (lastRow >= ay) G().changed.Add(ax, ay, ax + w - 1, lastRow);
  long n = 0;
  if (side && side->width == w && side->height >= h && side->index) {
    for (int r = 0; r < h; ++r) {
      int py = ay + r;
      if (py > G().height - 1) break;
      uint8_t* dst = &G().screen[size_t(py) * G().width + ax];
      const uint8_t* src = &side->index[size_t(r) * w];
      if (op == 1) {
        XorRow(dst, src, w);
      } else if (op >= 2 && op <= 4) {
        for (int c = 0; c < w; ++c)
          dst[c] = op == 2   ? uint8_t(dst[c] | src[c])
                   : op == 3 ? uint8_t(dst[c] & src[c])
                             : uint8_t(~src[c] & G().colourMask);
      } else {  // 0, and any operation not known, copies (as from the stored bytes below)
        std::memcpy(dst, src, size_t(w));
      }
      n += w;
    }
    PaceCharge(PaceKind::Block, n);
    return;
  }
  ::WriteImageBytes(buffer);
  bool cga = G().colourMask == 3;
  int planeBytes = (w + 7) / 8;
  const uint8_t* row = in + 4;
  for (int r = 0; r < h; ++r, row += rb) {
    int py = ay + r;
    if (py > G().height - 1) break;
    uint8_t* dst = &G().screen[size_t(py) * G().width + ax];
    for (int c = 0; c < w; ++c) {
      int v = 0;
      if (cga) {
        v = (row[c / 4] >> (6 - 2 * (c % 4))) & 3;
      } else {
        for (int p = 0; p < 4; ++p)
          if (row[p * planeBytes + c / 8] & (0x80 >> (c % 8))) v |= 1 << p;
      }
      uint8_t& d = dst[c];
      switch (op) {
        case 1: d = uint8_t((d ^ v) & G().colourMask); break;
        case 2: d = uint8_t((d | v) & G().colourMask); break;
        case 3: d = uint8_t(d & v); break;
        case 4: d = uint8_t(~v & G().colourMask); break;
        default: d = uint8_t(v); break;
      }
    }
    n += w;
  }
  PaceCharge(PaceKind::Block, n);
}
