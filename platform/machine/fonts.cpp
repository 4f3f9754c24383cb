// Text in the bitmap font and the four stroked fonts.
//
// The glyph tables are generated at build time (tools/fontgen, docs/fonts.md). Text is a string
// of bytes, each taken as a Latin-1 code. The bitmap font covers every printable Latin-1 code;
// the stroked fonts cover ASCII 32..126. A code a font lacks draws nothing and advances like a
// blank, so any string can be measured and drawn.
//
// Sizes run from 1 to 10; anything outside is clamped into that range.
#include "platform/machine/fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/machine/font_data.h"

namespace plat {
namespace {

using fontdata::kBitmapFont;
using fontdata::kStrokeFonts;
using fontdata::StrokeFont;

int ClampSize(int size) { return std::clamp(size, 1, 10); }

bool IsStroked(int font) { return font >= 1 && font <= 4; }

// Height of the capital letters in pixels for sizes 1..10. The Small font has its own, finer
// steps: at size 7 it writes the essay's captions and prompts, 12-pixel capitals that leave a
// clear row between lines 18 pixels apart and fit 13 characters in the 170-pixel caption column
// and a 52-character line across the 640-pixel screen; size 4 of it is about as large as the
// 8 x 8 bitmap font. The other three fonts grow 6 pixels per size, so size 4 (24 pixels) is a
// heading, and the SansSerif title fits its title box at size 5 (30-pixel capitals, about 45
// pixels from bracket top to descender) and at size 3 on the 320-pixel screen.
constexpr int kSmallCapPixels[10] = {2, 3, 5, 7, 9, 10, 12, 14, 15, 17};
constexpr int kLargeCapPixels[10] = {6, 12, 18, 24, 30, 36, 42, 48, 54, 60};

const StrokeFont& Stroke(int font) { return kStrokeFonts[font - 1]; }

double Scale(int font, int size) {
  const int caps = (font == 2 ? kSmallCapPixels : kLargeCapPixels)[ClampSize(size) - 1];
  return double(caps) / Stroke(font).capHeight;
}

int Round(double v) { return int(std::lround(v)); }

// The glyph of a code, or null when the font has none.
const fontdata::StrokeGlyph* GlyphFor(const StrokeFont& f, unsigned char c) {
  if (c < fontdata::kFirstStrokeChar || c > fontdata::kLastStrokeChar) return nullptr;
  return &f.glyphs[c - fontdata::kFirstStrokeChar];
}

// Width in font units of the cell every character of a font advances by. Small, Triplex and
// Gothic are laid out in columns, as the essay's texts are written: exponents are raised by
// blanks, fraction bars are runs of underscores under their numerators, captions are padded to a
// fixed count. Small takes 19 units, 11 pixels at Small 7, so that 53 characters fit across the
// 640-pixel screen and 13 in the 170-pixel caption column; Triplex and Gothic take the width of
// their digits. SansSerif is not laid out in cells (see Proportional).
constexpr int kCellUnits[4] = {20, 19, 19, 20};

int CellPixels(int font, int size) { return Round(kCellUnits[font - 1] * Scale(font, size)); }

// SansSerif writes only the title, a display line with no columns to keep, so it is set
// proportionally: each letter takes the columns of its own ink and then an even gap of
// kLetterGapUnits, whatever its shape, so that a narrow "!" stands after the X as the other
// letters stand after theirs. A blank is a word space of a third of the capital height.
bool Proportional(int font) { return font == 3; }
constexpr int kLetterGapUnits = 4;
constexpr int kWordSpaceUnits = 7;

// Extra pen width in pixels. SansSerif writes the title, which stands next to the bold bitmap
// text of its box, so it is drawn with a doubled pen: every stroke is drawn a second time one
// pixel further in, toward the middle of its glyph, across for a stroke at least as steep as it
// is wide and up or down for a flatter one. Stems and bars, diagonals and curves are all two
// pixels thick, and the letters keep their height and, but for strokes on their middle line,
// their width.
int PenExtra(int font) { return font == 3 ? 1 : 0; }

// A pen-down run that closes on itself inside this many font units each way is a dot (full stop,
// the colon's dots, the dots of ! ? i j). Drawn as strokes it would shrink to a tick at the small
// sizes, so it becomes a solid square.
constexpr int kDotUnits = 4;

struct Run {
  const fontdata::StrokePoint* begin;
  const fontdata::StrokePoint* end;
};

// Calls fn(run) for each pen-down run of a glyph.
template <class F>
void ForEachRun(const StrokeFont& f, const fontdata::StrokeGlyph& g, F&& fn) {
  const fontdata::StrokePoint* p = f.points + g.first;
  const fontdata::StrokePoint* end = p + g.count;
  while (p != end) {
    while (p != end && p->x == fontdata::kPenUp) ++p;
    const fontdata::StrokePoint* start = p;
    while (p != end && p->x != fontdata::kPenUp) ++p;
    if (start != p) fn(Run{start, p});
  }
}

struct Box {
  int x0 = 127, x1 = -127, y0 = 127, y1 = -127;
  void Add(const fontdata::StrokePoint& q) {
    x0 = std::min<int>(x0, q.x), x1 = std::max<int>(x1, q.x);
    y0 = std::min<int>(y0, q.y), y1 = std::max<int>(y1, q.y);
  }
};

Box BoxOf(const Run& r) {
  Box b;
  for (const fontdata::StrokePoint* q = r.begin; q != r.end; ++q) b.Add(*q);
  return b;
}

bool IsDot(const Run& r, const Box& b) {
  const fontdata::StrokePoint &first = *r.begin, &last = *(r.end - 1);
  return r.end - r.begin > 2 && first.x == last.x && first.y == last.y &&
         b.x1 - b.x0 <= kDotUnits && b.y1 - b.y0 <= kDotUnits;
}

// Where a glyph's points land in its cell: x from the left of its ink, scaled by sx (the font's
// scale, or less for a glyph too wide for its cell) and shifted by `left` to centre the ink.
struct Placement {
  double sx, sy;
  int inkLeft;       // font units
  int left;          // pixels from the cell's left edge
  int midX2, midY2;  // twice the middle of the glyph's ink, font units
  int X(int ux) const { return left + Round((ux - inkLeft) * sx); }
  int Y(int uy) const { return Round(uy * sy); }
};

// A stroke from (x1, y1) to (x2, y2) in pixels, whose middle lies at (mx2 / 2, my2 / 2) in font
// units; with a doubled pen, its second copy toward the middle of the glyph.
void PenStroke(int x1, int y1, int x2, int y2, int mx2, int my2, const Placement& pl, int pen,
               TextSink& sink) {
  sink.Stroke(x1, y1, x2, y2);
  if (!pen) return;
  if (std::abs(y2 - y1) >= std::abs(x2 - x1)) {
    const int dx = mx2 > pl.midX2 ? -pen : pen;
    sink.Stroke(x1 + dx, y1, x2 + dx, y2);
  } else {
    const int dy = my2 > pl.midY2 ? -pen : pen;
    sink.Stroke(x1, y1 + dy, x2, y2 + dy);
  }
}

// One glyph in the cell starting at x (y = cap top). Each pen-down run becomes strokes between its
// points after rounding; points that round onto the previous one are dropped, and a run that
// shrinks to a single point still leaves a one-pixel mark. Dots become solid squares at least
// 2 x 2 pixels; a doubled pen makes them one pixel larger each way, toward the glyph's middle.
void DrawStrokeGlyph(const StrokeFont& f, const fontdata::StrokeGlyph& g, const Placement& pl,
                     int pen, int x, int y, TextSink& sink) {
  ForEachRun(f, g, [&](const Run& r) {
    const Box b = BoxOf(r);
    if (IsDot(r, b)) {
      const int side = std::max(2, Round((b.y1 - b.y0) * pl.sy));
      const double cx = pl.left + ((b.x0 + b.x1) / 2.0 - pl.inkLeft) * pl.sx;
      const double cy = (b.y0 + b.y1) / 2.0 * pl.sy;
      const int bx = Round(cx - (side - 1) / 2.0) - (b.x0 + b.x1 > pl.midX2 ? pen : 0);
      const int by = Round(cy - (side - 1) / 2.0) - (b.y0 + b.y1 > pl.midY2 ? pen : 0);
      sink.Block(x + bx, y + by, side + pen, side + pen);
      return;
    }
    const fontdata::StrokePoint* p = r.begin;
    int px = x + pl.X(p->x), py = y + pl.Y(p->y);
    bool drew = false;
    for (const fontdata::StrokePoint* q = r.begin + 1; q != r.end; ++q) {
      const int qx = x + pl.X(q->x), qy = y + pl.Y(q->y);
      if (qx == px && qy == py) continue;
      PenStroke(px, py, qx, qy, p->x + q->x, p->y + q->y, pl, pen, sink);
      p = q, px = qx, py = qy;
      drew = true;
    }
    if (!drew) PenStroke(px, py, px, py, 2 * p->x, 2 * p->y, pl, pen, sink);
  });
}

// The columns a glyph's marks cover.
struct Columns : TextSink {
  int lo = INT_MAX, hi = INT_MIN;
  void Block(int x, int, int w, int) override {
    lo = std::min(lo, x), hi = std::max(hi, x + w - 1);
  }
  void Stroke(int x1, int, int x2, int) override {
    lo = std::min({lo, x1, x2}), hi = std::max({hi, x1, x2});
  }
  int Width() const { return hi - lo + 1; }
};

// How a character is laid out: where its glyph's points land, and how far it advances.
struct Laid {
  Placement pl;
  int advance;  // pixels
  bool ink;     // false for a blank
};

// In a font laid out in cells the glyph is centred in its cell and leaves at least one column of
// the cell free, so that neighbours never touch; a glyph too wide for that is narrowed until it
// fits. The underscore alone runs from edge to edge of its cell, so that a run of them is one
// unbroken fraction bar. In the proportional font the glyph keeps its width, half the letter gap
// stands before its ink and half after (the odd pixel after), and a blank is a word space.
Laid Lay(int font, int size, const fontdata::StrokeGlyph& g, unsigned char c) {
  const StrokeFont& f = Stroke(font);
  const double scale = Scale(font, size);
  const int pen = PenExtra(font);
  Box ink;
  ForEachRun(f, g, [&](const Run& r) {
    for (const fontdata::StrokePoint* q = r.begin; q != r.end; ++q) ink.Add(*q);
  });
  Placement pl{scale, scale, ink.x0, 0, ink.x0 + ink.x1, ink.y0 + ink.y1};
  const bool proportional = Proportional(font);
  if (ink.x1 < ink.x0) {  // a blank
    const int space = proportional ? Round(kWordSpaceUnits * scale) : CellPixels(font, size);
    return {pl, space, false};
  }
  auto measure = [&] {
    Columns s;
    DrawStrokeGlyph(f, g, pl, pen, 0, 0, s);
    return s;
  };
  Columns span = measure();
  if (proportional) {
    const int gap = Round(kLetterGapUnits * scale);
    pl.left = gap / 2 - span.lo;
    return {pl, span.Width() + gap, true};
  }
  const int cell = CellPixels(font, size);
  const int units = ink.x1 - ink.x0;
  const int widest = c == '_' ? cell : std::max(1, cell - 1);
  if (units > 0 && (c == '_' || span.Width() > widest)) {
    // What the pen and the dots add to the width does not shrink with the scale.
    const int extra = span.Width() - 1 - Round(units * scale);
    for (int target = widest - 1 - extra; target >= 0; --target) {
      pl.sx = double(target) / units;
      span = measure();
      if (span.Width() <= widest) break;
    }
  }
  pl.left = (cell - span.Width()) / 2 - span.lo;
  return {pl, cell, true};
}

// How a code is laid out; one the font has no glyph for, as a blank.
Laid LayCode(int font, int size, unsigned char c) {
  const StrokeFont& f = Stroke(font);
  const fontdata::StrokeGlyph* g = GlyphFor(f, c);
  return Lay(font, size, g ? *g : f.glyphs[' ' - fontdata::kFirstStrokeChar], g ? c : ' ');
}

// Bitmap text, one row of dots at a time across the whole string, so that a run of dots that
// crosses from one character into the next is still a single block.
void DrawBitmap(int size, int x, int y, const std::string& text, TextSink& sink) {
  const int n = ClampSize(size);
  const int cols = int(text.size()) * 8;
  for (int row = 0; row < 8; ++row) {
    int runStart = -1;
    for (int col = 0; col <= cols; ++col) {
      bool on = false;
      if (col < cols) {
        const unsigned char c = static_cast<unsigned char>(text[col / 8]);
        on = kBitmapFont.present[c] && (kBitmapFont.rows[c][row] & (0x80 >> (col % 8)));
      }
      if (on && runStart < 0) runStart = col;
      if (!on && runStart >= 0) {
        sink.Block(x + runStart * n, y + row * n, (col - runStart) * n, n);
        runStart = -1;
      }
    }
  }
}

// The marks of one character at one size, from the top left of where it stands, and how far it
// advances. A character is laid out and drawn the same way wherever it stands, so each is worked
// out once and kept: one memo for the process, as they follow from the font tables alone.
struct GlyphMarkList : TextSink {
  struct Mark {
    bool block;
    int a, b, c, d;
  };
  std::vector<Mark> marks;
  int advance = 0;  // pixels
  void Block(int x, int y, int w, int h) override { marks.push_back({true, x, y, w, h}); }
  void Stroke(int x1, int y1, int x2, int y2) override { marks.push_back({false, x1, y1, x2, y2}); }
  void DrawAt(int x, int y, TextSink& sink) const {
    for (const Mark& m : marks) {
      if (m.block)
        sink.Block(x + m.a, y + m.b, m.c, m.d);
      else
        sink.Stroke(x + m.a, y + m.b, x + m.c, y + m.d);
    }
  }
};

const GlyphMarkList& GlyphMarks(int font, int size, unsigned char c) {
  static std::vector<std::unique_ptr<GlyphMarkList>> memo(size_t(4 * 10 * 256));
  std::unique_ptr<GlyphMarkList>& m =
      memo[(size_t(font - 1) * 10 + size_t(ClampSize(size) - 1)) * 256 + c];
  if (!m) {
    m = std::make_unique<GlyphMarkList>();
    const Laid laid = LayCode(font, size, c);
    const StrokeFont& f = Stroke(font);
    if (laid.ink) DrawStrokeGlyph(f, *GlyphFor(f, c), laid.pl, PenExtra(font), 0, 0, *m);
    m->advance = laid.advance;
  }
  return *m;
}

}  // namespace

int FontTextWidth(int font, int size, const std::string& text) {
  if (!IsStroked(font)) return int(text.size()) * 8 * ClampSize(size);
  if (!Proportional(font)) return int(text.size()) * CellPixels(font, size);
  int width = 0;
  for (unsigned char c : text) width += GlyphMarks(font, size, c).advance;
  return width;
}

// Rows from the top of the capitals to the bottom of the lowest descender, both included.
int FontTextHeight(int font, int size) {
  if (!IsStroked(font)) return 8 * ClampSize(size);
  const StrokeFont& f = Stroke(font);
  return Round((f.capHeight + f.descent) * Scale(font, size)) + 1;
}

void FontDrawText(int font, int size, int x, int y, const std::string& text, TextSink& sink) {
  if (!IsStroked(font)) {
    DrawBitmap(size, x, y, text, sink);
    return;
  }
  for (unsigned char c : text) {
    const GlyphMarkList& glyph = GlyphMarks(font, size, c);
    glyph.DrawAt(x, y, sink);
    x += glyph.advance;
  }
}

int FontDrawGlyph(int font, int size, unsigned char c, TextSink& sink) {
  if (!IsStroked(font)) {
    DrawBitmap(size, 0, 0, std::string(1, char(c)), sink);
    return 8 * ClampSize(size);
  }
  const GlyphMarkList& glyph = GlyphMarks(font, size, c);
  glyph.DrawAt(0, 0, sink);
  return glyph.advance;
}

}  // namespace plat
