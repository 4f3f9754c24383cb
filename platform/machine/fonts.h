// Fonts: the 8 x 8 bitmap font and the four stroked fonts, built into the program from Debian's
// console and Hershey font data. Used by OutTextXY, TextWidth and TextHeight.
#pragma once

#include "platform/private.h"

#include <string>

namespace plat {

// Receives the marks of a text line in absolute screen pixels.
struct TextSink {
  virtual ~TextSink() = default;
  virtual void Block(int x, int y, int w, int h) = 0;       // a filled w x h dot (bitmap font)
  virtual void Stroke(int x1, int y1, int x2, int y2) = 0;  // a pen stroke (stroked fonts)
};

// font: 0 bitmap (size n draws each dot n x n), 1 Triplex, 2 Small, 3 SansSerif, 4 Gothic.
int FontTextWidth(int font, int size, const std::string& text);
int FontTextHeight(int font, int size);
// Draws `text` with the top-left corner of its first character cell at (x, y).
void FontDrawText(int font, int size, int x, int y, const std::string& text, TextSink& sink);
// The marks of the character `c` alone, its cell's top left at (0, 0), and how far it advances:
// FontDrawText draws each character of a text so, one cell after another, and so do marks
// kept from it.
int FontDrawGlyph(int font, int size, unsigned char c, TextSink& sink);

}  // namespace plat
