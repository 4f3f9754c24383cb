// Layout of the font tables that tools/fontgen writes at build time and platform/machine/fonts.cpp
// reads. The generator and the renderer both include this header, so the two cannot drift
// apart; the generator is the platform's own build tool, and is built with its private headers.
#pragma once

#include "platform/private.h"

#include <cstdint>

namespace plat::fontdata {

// 8 x 8 bitmap font, indexed by Latin-1 code (the byte value of a char).
// Row 0 is the top row; bit 7 of a row is its leftmost dot.
struct BitmapFont {
  uint8_t rows[256][8];
  bool present[256];  // false: the console font has no glyph for this code; draw a blank cell
};

// A stroked glyph: a list of points in font units, x measured from the glyph's left bound,
// y measured downward from the top of the capital letters. A point with x == kPenUp lifts the
// pen; consecutive pen-down points are joined by straight strokes.
constexpr int8_t kPenUp = -128;
struct StrokePoint {
  int8_t x, y;
};
struct StrokeGlyph {
  uint16_t first;  // index of the glyph's first point in StrokeFont::points
  uint16_t count;  // number of points, pen-up markers included
};

constexpr int kFirstStrokeChar = 32, kLastStrokeChar = 126;
constexpr int kStrokeGlyphCount = kLastStrokeChar - kFirstStrokeChar + 1;

struct StrokeFont {
  const char* name;
  const char* source;         // file name the glyphs came from
  int capHeight;              // top of the capitals to the baseline, in font units
  int descent;                // baseline to the bottom of the lowest descender (g j p q y)
  int ascentAboveCaps;        // how far the highest mark of any glyph rises above the capitals
  const StrokeGlyph* glyphs;  // kStrokeGlyphCount entries, codes 32..126 in order
  const StrokePoint* points;
};

extern const BitmapFont kBitmapFont;
// In font-number order: [0] Triplex (font 1), [1] Small (2), [2] SansSerif (3), [3] Gothic (4).
extern const StrokeFont kStrokeFonts[4];

}  // namespace plat::fontdata
