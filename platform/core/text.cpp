// Text in the bitmap font and the four stroked fonts.
//
// The glyph tables are generated at build time (tools/fontgen, docs/fonts.md). Text is a string
// of bytes, each taken as a Latin-1 code. The bitmap font covers every printable Latin-1 code;
// the stroked fonts cover ASCII 32..126. A code a font lacks draws nothing and advances like a
// blank, so any string can be measured and drawn.
//
// Sizes run from 1 to 10; anything outside is clamped into that range.
#include "platform/core/text.h"

#include <algorithm>
#include <cmath>

#include "tools/fontgen/font_data.h"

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

// Advance of one character in pixels; a code without a glyph advances like a blank.
int StrokeAdvance(const StrokeFont& f, double scale, unsigned char c) {
  const fontdata::StrokeGlyph* g = GlyphFor(f, c);
  if (!g) g = GlyphFor(f, ' ');
  return Round(g->advance * scale);
}

// One glyph at pen position (x, y = cap top). Each pen-down run becomes strokes between its
// points after rounding; points that round onto the previous one are dropped, and a run that
// shrinks to a single point still leaves a one-pixel mark.
void DrawStrokeGlyph(const StrokeFont& f, const fontdata::StrokeGlyph& g, double scale, int x, int y,
                     TextSink& sink) {
  const fontdata::StrokePoint* p = f.points + g.first;
  const fontdata::StrokePoint* end = p + g.count;
  while (p != end) {
    while (p != end && p->x == fontdata::kPenUp) ++p;
    if (p == end) break;
    int px = x + Round(p->x * scale), py = y + Round(p->y * scale);
    bool drew = false;
    for (++p; p != end && p->x != fontdata::kPenUp; ++p) {
      const int qx = x + Round(p->x * scale), qy = y + Round(p->y * scale);
      if (qx == px && qy == py) continue;
      sink.Stroke(px, py, qx, qy);
      px = qx, py = qy;
      drew = true;
    }
    if (!drew) sink.Stroke(px, py, px, py);
  }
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

}  // namespace

int FontTextWidth(int font, int size, const std::string& text) {
  if (!IsStroked(font)) return int(text.size()) * 8 * ClampSize(size);
  const StrokeFont& f = Stroke(font);
  const double scale = Scale(font, size);
  int width = 0;
  for (unsigned char c : text) width += StrokeAdvance(f, scale, c);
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
  const StrokeFont& f = Stroke(font);
  const double scale = Scale(font, size);
  for (unsigned char c : text) {
    if (const fontdata::StrokeGlyph* g = GlyphFor(f, c)) DrawStrokeGlyph(f, *g, scale, x, y, sink);
    x += StrokeAdvance(f, scale, c);
  }
}

}  // namespace plat
