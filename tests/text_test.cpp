// Fonts: glyph data built in from the console and Hershey fonts, and stroked sizes that fit the
// essay's layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host.h"
#include "platform/machine/fonts.h"
#include "platform/platform.h"
#include "tests/letter_gaps.h"

namespace {

constexpr int kDefault = 0, kTriplex = 1, kSmall = 2, kSansSerif = 3, kGothic = 4;

struct Mark {
  bool block;
  int a, b, c, d;  // Block: x, y, w, h. Stroke: x1, y1, x2, y2.
  bool operator<(const Mark& o) const {
    return std::tie(block, a, b, c, d) < std::tie(o.block, o.a, o.b, o.c, o.d);
  }
  bool operator==(const Mark& o) const = default;
};

struct Recorder : plat::TextSink {
  std::vector<Mark> marks;
  void Block(int x, int y, int w, int h) override { marks.push_back({true, x, y, w, h}); }
  void Stroke(int x1, int y1, int x2, int y2) override { marks.push_back({false, x1, y1, x2, y2}); }

  int MinY() const {
    int m = INT_MAX;
    for (const Mark& k : marks) m = std::min({m, k.b, k.block ? k.b : k.d});
    return m;
  }
  int MaxY() const {
    int m = INT_MIN;
    for (const Mark& k : marks) m = std::max({m, k.block ? k.b + k.d - 1 : std::max(k.b, k.d)});
    return m;
  }
};

std::vector<Mark> Draw(int font, int size, int x, int y, const std::string& s) {
  Recorder r;
  plat::FontDrawText(font, size, x, y, s, r);
  return r.marks;
}

// The 8 x 8 dots of the first character cell drawn at (0, 0) in size 1, bit 7 leftmost.
std::array<int, 8> BitmapRows(const std::string& s) {
  std::array<int, 8> rows{};
  for (const Mark& m : Draw(kDefault, 1, 0, 0, s)) {
    EXPECT_TRUE(m.block);
    EXPECT_EQ(m.d, 1);
    for (int x = m.a; x < m.a + m.c; ++x)
      if (x < 8) rows[m.b] |= 0x80 >> x;
  }
  return rows;
}

TEST(BitmapFont, GlyphsComeFromTheConsoleFontThroughItsUnicodeTable) {
  using Rows = std::array<int, 8>;
  EXPECT_EQ(BitmapRows("A"), (Rows{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
  EXPECT_EQ(BitmapRows("I"), (Rows{0x3C, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0x00}));
  // Latin-1 e-acute lives at a different place in the console font's glyph order; only the
  // Unicode table leads to it.
  EXPECT_EQ(BitmapRows("\xE9"), (Rows{0x0C, 0x18, 0x7C, 0xC6, 0xFE, 0xC0, 0x7C, 0x00}));
  EXPECT_EQ(BitmapRows(" "), Rows{});
}

TEST(BitmapFont, SizeScalesDotsAndRunsMergeIntoBlocks) {
  // 'A' row 3 is seven dots in a row: one block, scaled to 14 x 2 at size 2.
  std::vector<Mark> a = Draw(kDefault, 2, 100, 50, "A");
  EXPECT_NE(std::find(a.begin(), a.end(), Mark{true, 100, 56, 14, 2}), a.end());
  for (const Mark& m : a) EXPECT_EQ(m.d, 2);
  // An underline run continues from one character into the next: one block for the row.
  EXPECT_EQ(Draw(kDefault, 1, 0, 0, "___"), (std::vector<Mark>{{true, 0, 7, 24, 1}}));

  EXPECT_EQ(plat::FontTextWidth(kDefault, 1, "WAIT FOR SPINNERS"), 17 * 8);
  EXPECT_EQ(plat::FontTextWidth(kDefault, 2, "TM"), 32);
  EXPECT_EQ(plat::FontTextHeight(kDefault, 1), 8);
  EXPECT_EQ(plat::FontTextHeight(kDefault, 2), 16);
}

TEST(StrokedFont, CapitalsStartAtTheTextTopInEveryFontAndSize) {
  for (int font : {kTriplex, kSmall, kSansSerif, kGothic}) {
    for (int size : {1, 3, 4, 5, 7, 10}) {
      Recorder r;
      plat::FontDrawText(font, size, 10, 40, "HE", r);
      ASSERT_FALSE(r.marks.empty()) << font << "/" << size;
      EXPECT_EQ(r.MinY(), 40) << "font " << font << " size " << size;
      EXPECT_LE(r.MaxY() - 40, plat::FontTextHeight(font, size)) << font << "/" << size;
    }
  }
}

// SansSerif, the title's font, is drawn with a doubled pen: every stroke a second time one
// pixel toward the middle of its glyph, across for steep strokes and up or down for flat ones, so
// that bars are as heavy as stems and the letters keep their height.
TEST(StrokedFont, TheTitleFontDrawsEveryStrokeTwiceTowardTheMiddleOfItsGlyph) {
  for (int size : {3, 5, 7}) {
    SCOPED_TRACE("size " + std::to_string(size));
    // The I: one stem, drawn twice one pixel apart, from the cap top down.
    std::vector<Mark> i = Draw(kSansSerif, size, 30, 100, "I");
    ASSERT_EQ(i.size(), 2u);
    for (const Mark& m : i) {
      EXPECT_FALSE(m.block);
      EXPECT_EQ(m.a, m.c) << "vertical";
      EXPECT_EQ(std::min(m.b, m.d), 100);
    }
    EXPECT_EQ(i[1].a, i[0].a + 1);
    // The E: its stem doubled to the right, its top bar downward, its bottom bar upward, so it is
    // no taller than the stem of the I.
    Recorder e;
    plat::FontDrawText(kSansSerif, size, 0, 100, "E", e);
    const int top = e.MinY(), bottom = e.MaxY();
    EXPECT_EQ(top, 100);
    std::set<int> flatRows;
    for (const Mark& m : e.marks)
      if (m.b == m.d) flatRows.insert(m.b);
    EXPECT_TRUE(flatRows.count(top) && flatRows.count(top + 1)) << "top bar two rows";
    EXPECT_TRUE(flatRows.count(bottom) && flatRows.count(bottom - 1)) << "bottom bar two rows";
    EXPECT_EQ(flatRows.size(), 6u) << "three bars, each twice";
    Recorder single;
    plat::FontDrawText(kSansSerif, size, 0, 100, "I", single);
    EXPECT_EQ(bottom, single.MaxY()) << "no taller than a stem";
  }
  // Small size 7 has 12-pixel capitals, SansSerif 7 is much larger.
  Recorder small, large;
  plat::FontDrawText(kSmall, 7, 0, 0, "I", small);
  plat::FontDrawText(kSansSerif, 7, 0, 0, "I", large);
  EXPECT_EQ(small.MaxY(), 12);
  EXPECT_GT(large.MaxY(), 30);
}

// Small, Triplex and Gothic are laid out in columns: every character advances one cell of its
// font and size, its ink stays inside the cell with a free column left for the neighbour, and
// only the underscore runs from edge to edge, so that underscores join into one fraction bar.
TEST(StrokedFont, EveryCharacterTakesOneCellOfItsFontAndSize) {
  struct Case {
    int font, size, cell;
  };
  const Case cases[] = {
      {kSmall, 7, 11},  // the essay's texts: 53 characters fit across 640 pixels
      {kSmall, 4, 6},
      {kTriplex, 4, 23},
      {kGothic, 4, 23},
  };
  const std::string texts[] = {"1",
                               "W",
                               "  ",
                               "iiiii",
                               "MMMMM",
                               "12.5664 x R(SQUARED)",
                               "YOU ENTERED THE HEXAGON, NOT THE SPHERES. PRESS ENTER"};
  for (const Case& c : cases) {
    SCOPED_TRACE("font " + std::to_string(c.font) + " size " + std::to_string(c.size));
    for (const std::string& t : texts)
      EXPECT_EQ(plat::FontTextWidth(c.font, c.size, t), int(t.size()) * c.cell) << t;
    for (int code = 33; code <= 126; ++code) {
      const std::string s(1, char(code));
      int lo = INT_MAX, hi = INT_MIN;
      for (const Mark& m : Draw(c.font, c.size, 100, 50, s)) {
        lo = std::min({lo, m.a, m.block ? m.a : m.c});
        hi = std::max({hi, m.block ? m.a + m.c - 1 : std::max(m.a, m.c)});
      }
      ASSERT_LE(lo, hi) << s << " draws nothing";
      if (code == '_') {
        EXPECT_EQ(lo, 100);
        EXPECT_EQ(hi, 100 + c.cell - 1);
      } else {
        EXPECT_GE(lo, 100) << s;
        EXPECT_LE(hi - lo + 1, c.cell - 1) << s << " leaves no free column";
        EXPECT_LE(hi, 100 + c.cell - 1) << s;
        // Centred: the free columns on the left are never more than those on the right.
        EXPECT_LE(lo - 100, 100 + c.cell - 1 - hi) << s;
        EXPECT_GE(lo - 100 + 1, 100 + c.cell - 1 - hi) << s;
      }
    }
  }
}

// The screen left by `draw`, run headless in a fresh 640 x 480 mode.
Shot Screen(const std::function<void()>& draw) {
  static std::function<void()> body;
  body = [draw] {
    int driver = kVGA, mode = 2;
    InitGraph(driver, mode, "");
    draw();
  };
  PlatformOptions o;
  o.headless = true;
  o.adapter = "vga";
  o.keepEndScreen = true;
  return RunPlatform(
             o, [] { body(); }, nullptr)
      .screen;
}

// Points at Small 7 read as points: the full stop, the colon's dots and the dot of "!" are solid
// squares of 2 or 3 pixels, standing on the baseline or level with the lower half of the
// capitals, while the comma keeps its tail.
TEST(StrokedFont, PointsAtSmallSevenAreSolidDots) {
  struct Case {
    const char* text;
    int dots;  // pieces no larger than 3 x 3: each must be a solid square
    int pieces;
  };
  const Case cases[] = {{".", 1, 1}, {":", 2, 2}, {"!", 1, 2}, {",", 0, 1}, {";", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Shot s = Screen([&] {
      SetColor(15);
      SetTextStyle(kSmall, 0, 7);
      OutTextXY(100, 100, c.text);
    });
    // The pieces of the glyph: pixels joined by an edge or a corner.
    std::vector<int> seen(size_t(s.width) * s.height, 0);
    int pieces = 0, dots = 0;
    for (int y0 = 90; y0 < 130; ++y0)
      for (int x0 = 95; x0 < 120; ++x0) {
        if (s.IndexAt(x0, y0) != 15 || seen[size_t(y0) * s.width + x0]) continue;
        ++pieces;
        int lx = x0, hx = x0, ly = y0, hy = y0, n = 0;
        std::vector<std::pair<int, int>> todo{{x0, y0}};
        seen[size_t(y0) * s.width + x0] = 1;
        while (!todo.empty()) {
          auto [x, y] = todo.back();
          todo.pop_back();
          ++n, lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y),
               hy = std::max(hy, y);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const size_t at = size_t(y + dy) * s.width + (x + dx);
              if (s.IndexAt(x + dx, y + dy) == 15 && !seen[at])
                seen[at] = 1, todo.push_back({x + dx, y + dy});
            }
        }
        const int w = hx - lx + 1, h = hy - ly + 1;
        if (w <= 3 && h <= 3) {
          ++dots;
          EXPECT_EQ(n, w * h) << "solid";
          EXPECT_EQ(w, h);
          EXPECT_GE(w, 2);
          EXPECT_LE(hy, 100 + 12) << "not below the baseline";
        }
      }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(dots, c.dots);
  }
}

// The white pixels of the cell of column `column` of a text drawn at (x, y) in Small 7, from the
// cap top down to the descenders: rows[r][c] for row y + r and column c of the cell.
struct CellInk {
  std::vector<std::string> rows;   // '#' for ink
  int lo = INT_MAX, hi = INT_MIN;  // the columns of the ink
  int Width() const { return hi - lo + 1; }
  int InRow(int r) const { return int(std::count(rows[r].begin(), rows[r].end(), '#')); }
};
CellInk InkOfCell(const Shot& s, int x, int y, int column) {
  const int cell = plat::FontTextWidth(kSmall, 7, " ");
  CellInk k;
  for (int r = 0; r < plat::FontTextHeight(kSmall, 7); ++r) {
    std::string row;
    for (int c = 0; c < cell; ++c) {
      const bool on = s.IndexAt(x + column * cell + c, y + r) == 15;
      row += on ? '#' : '.';
      if (on) k.lo = std::min(k.lo, c), k.hi = std::max(k.hi, c);
    }
    k.rows.push_back(row);
  }
  return k;
}

// Small is laid out in 11-pixel cells, so its letters are drawn for them, as in a monospaced
// face: the I and the 1 stand on serifs, M and W are as wide as H with shorter middle strokes,
// the hyphen is half a cell long, and every letter and digit covers at least 7 of the 11 columns,
// so that two side by side never leave more than 4 blank columns between them.
TEST(StrokedFont, SmallLettersAreDrawnForTheirCells) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const Shot s = Screen([&] {
    SetColor(15);
    SetTextStyle(kSmall, 0, 7);
    OutTextXY(20, 100, letters);
    OutTextXY(20, 140, "-");
    OutTextXY(20, 180, "(SQUARED)");
    OutTextXY(20, 184, "_________");
  });
  const int caps = 12;  // rows 0 to 12, cap top to baseline
  auto ink = [&](char c) { return InkOfCell(s, 20, 100, int(letters.find(c))); };
  for (char c : letters) {
    SCOPED_TRACE(std::string(1, c));
    const CellInk k = ink(c);
    EXPECT_GE(k.Width(), 7);
    EXPECT_GT(k.InRow(0) + k.InRow(1), 0) << "reaches the cap top";
    EXPECT_GT(k.InRow(caps) + k.InRow(caps - 1), 0) << "reaches the baseline";
  }
  // I: serifs across its whole width at the cap top and on the baseline, a single stem between
  // them, in the middle.
  const CellInk i = ink('I');
  EXPECT_EQ(i.InRow(0), i.Width());
  EXPECT_EQ(i.InRow(caps), i.Width());
  for (int r = 2; r <= caps - 2; ++r) {
    ASSERT_EQ(i.InRow(r), 1) << "row " << r;
    EXPECT_LE(std::abs(2 * int(i.rows[r].find('#')) - (i.lo + i.hi)), 1) << "row " << r;
  }
  // 1: a stem on a foot serif as wide as the glyph.
  const CellInk one = ink('1');
  EXPECT_EQ(one.InRow(caps), one.Width());
  for (int r = 5; r <= caps - 2; ++r) EXPECT_EQ(one.InRow(r), 1) << "row " << r;
  // M and W as wide as H; the M on two upright stems.
  const CellInk h = ink('H'), m = ink('M');
  EXPECT_EQ(m.Width(), h.Width());
  EXPECT_EQ(ink('W').Width(), h.Width());
  for (int r = 0; r <= caps; ++r)
    EXPECT_TRUE(m.rows[r][m.lo] == '#' && m.rows[r][m.hi] == '#') << "row " << r;
  // The hyphen: one row in the middle of the capitals, about half the cell, centred.
  const CellInk hyphen = InkOfCell(s, 20, 140, 0);
  int hyphenRows = 0;
  for (int r = 0; r < int(hyphen.rows.size()); ++r)
    if (hyphen.InRow(r)) {
      ++hyphenRows;
      EXPECT_GE(r, caps / 2 - 1);
      EXPECT_LE(r, caps / 2 + 1);
    }
  EXPECT_EQ(hyphenRows, 1);
  EXPECT_EQ(hyphen.Width(), 6);
  EXPECT_LE(std::abs(hyphen.lo - (10 - hyphen.hi)), 1) << "centred";
  // A run of underscores four rows below a line, as a fraction bar, leaves a clear row under
  // the line's parentheses.
  int parens = -1, bar = -1;
  for (int y = 180; y < 180 + 24; ++y) {
    int n = 0;
    for (int x = 20; x < 20 + 9 * 11; ++x) n += s.IndexAt(x, y) == 15;
    if (n == 9 * 11)
      bar = y;
    else if (n > 0 && bar < 0)
      parens = y;
  }
  ASSERT_GT(bar, 0);
  EXPECT_LT(parens, bar - 1);
}

// The widest gap between the letters of a word and the narrowest between words, in blank pixel
// columns at Small 7. Letters are about 2 pixels apart in a word and words one cell and more.
TEST(StrokedFont, LettersOfAWordStandEvenlyAndWordsApart) {
  struct Case {
    const char* text;
    int inside;   // the widest gap inside a word
    int between;  // the narrowest between words, or -1
  };
  const Case cases[] = {
      {"FIRST", 3, -1},       {"POSSIBILITY", 3, -1}, {"SUMMARY", 2, -1},   {"WALL", 3, -1},
      {"ERG-SECONDS", 4, -1}, {"RADII", 3, -1},       {"UNITS", 3, -1},     {"10", 3, -1},
      {"TRON-LIKE", 4, -1},   {"MINIMUM", 3, -1},     {"WAVE", 2, -1},      {"GOING ON", 3, 12},
      {"IT IS", 3, 13},       {"x 10", 3, 15},        {"AWAY WITH", 3, 13}, {"M W", -1, 13},
  };
  for (const Case& c : cases) {
    const LetterGaps g = MeasureLetterGaps(kSmall, 7, c.text);
    EXPECT_EQ(g.insideWord, c.inside) << c.text << " at \"" << g.insideAt << "\"";
    EXPECT_EQ(g.betweenWords == INT_MAX ? -1 : g.betweenWords, c.between) << c.text;
  }
}

// The title's font is set proportionally: each letter takes the columns of its ink and an even
// gap, half before and half after, so the "!" stands after the X as every letter after the one
// before; a blank is a word space of a third of the capital height.
TEST(StrokedFont, TheTitleFontSetsItsLettersAnEvenGapApart) {
  struct Case {
    int size, gap, space;
  };
  for (const Case& c : {Case{3, 3, 6}, Case{5, 6, 10}}) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const std::string title = "ROTAVEX!";
    int x = 0, prevHi = INT_MIN, width = 0;
    for (char ch : title) {
      letter_gaps::Columns k;
      plat::FontDrawText(kSansSerif, c.size, x, 0, std::string(1, ch), k);
      ASSERT_TRUE(k.Inked()) << ch;
      if (prevHi != INT_MIN) EXPECT_EQ(k.lo - prevHi - 1, c.gap) << ch;
      EXPECT_EQ(k.lo - x, c.gap / 2) << ch;
      prevHi = k.hi;
      const int advance = plat::FontTextWidth(kSansSerif, c.size, std::string(1, ch));
      EXPECT_EQ(advance, k.hi - k.lo + 1 + c.gap) << ch;
      x += advance, width += advance;
    }
    EXPECT_EQ(plat::FontTextWidth(kSansSerif, c.size, title), width);
    EXPECT_EQ(plat::FontTextWidth(kSansSerif, c.size, " "), c.space);
    EXPECT_EQ(plat::FontTextWidth(kSansSerif, c.size, "  " + title), width + 2 * c.space);
  }
}

// Where the essay puts its stroked texts, and how much room each has.
TEST(StrokedFont, SizesFitTheEssayLayouts) {
  struct Case {
    const char* what;
    int font, size;
    std::string text;
    int maxWidth;
  };
  const Case cases[] = {
      // Caption column of section A: 13 characters from x = 470 to the right edge 639.
      {"caption, wide letters", kSmall, 7, "MOMENTUM WAVE", 170},
      {"caption with blanks", kSmall, 7, "120 DEGREES  ", 170},
      {"caption prompt", kSmall, 7, "PRESS ENTER. ", 170},
      // Full-width prompts of section C, from x = 20 (or 0 for the last) to 639.
      {"52 characters", kSmall, 7, "THE PHOTON MUST ENTER THE HEXAGON AND MEET A SPHERE.", 620},
      {"first prompt", kSmall, 7, "TRY TO HIT THE ELECTRON WITH A PHOTON. PRESS ENTER.", 620},
      {"lucky prompt", kSmall, 7, "HOW LUCKY CAN YOU GET?  TRY IT AGAIN.   PRESS ENTER", 620},
      {"hexagon prompt", kSmall, 7, "YOU ENTERED THE HEXAGON, NOT THE SPHERES. PRESS ENTER", 640},
      // Title, centred at 190 in the 400-pixel title box, must end left of the "TM" (bitmap
      // size 2, centred at 370, so starting at 354): 190 + w / 2 < 354.
      {"title 640 wide", kSansSerif, 5, "  ROTAVEX!", 327},
      // The same at 320 x 200: centred at 95 in a 200-pixel box, "TM" from 177 on.
      {"title 320 wide", kSansSerif, 3, "  ROTAVEX!", 163},
  };
  for (const Case& c : cases) {
    const int w = plat::FontTextWidth(c.font, c.size, c.text);
    EXPECT_LE(w, c.maxWidth) << c.what << ": \"" << c.text << "\" is " << w << " px";
    // The drawn marks stay within the measured width.
    Recorder r;
    plat::FontDrawText(c.font, c.size, 0, 0, c.text, r);
    for (const Mark& m : r.marks) EXPECT_LE(std::max(m.a, m.c), w) << c.what;
  }
  EXPECT_EQ(std::string("THE PHOTON MUST ENTER THE HEXAGON AND MEET A SPHERE.").size(), 52u);

  // Title heights: at 640 x 480 it starts 12 below the box top and the notice line follows at
  // 72; at 320 x 200 it starts at 5 and the notice follows at 30.
  const int h5 = plat::FontTextHeight(kSansSerif, 5), h3 = plat::FontTextHeight(kSansSerif, 3);
  EXPECT_GE(h5, 35);
  EXPECT_LE(h5, 50);
  EXPECT_LE(h3, 25);
}

TEST(StrokedFont, SmallSevenLinesEighteenApartDoNotTouch) {
  // Everything that reaches above the capitals or below the baseline.
  const std::string s = "HQgjpqy,;()[]{}|";
  Recorder line, next;
  plat::FontDrawText(kSmall, 7, 0, 100, s, line);
  plat::FontDrawText(kSmall, 7, 0, 118, "HEMWZ", next);
  EXPECT_LT(plat::FontTextHeight(kSmall, 7), 18);
  // Cap top to descender bottom leaves a free row before the next line's capitals.
  EXPECT_EQ(next.MinY(), 118);
  EXPECT_LT(line.MaxY() + 1, next.MinY());
  // Brackets rise only a little above the capitals.
  EXPECT_GE(line.MinY(), 100 - 4);
}

TEST(StrokedFont, GrowsWithSizeAndClampsOutOfRangeSizes) {
  const std::string s = "ROTAVEX gyp";
  for (int font : {kDefault, kTriplex, kSmall, kSansSerif, kGothic}) {
    for (int size = 2; size <= 10; ++size) {
      EXPECT_GT(plat::FontTextWidth(font, size, s), plat::FontTextWidth(font, size - 1, s))
          << font << "/" << size;
      EXPECT_GT(plat::FontTextHeight(font, size), plat::FontTextHeight(font, size - 1))
          << font << "/" << size;
    }
    EXPECT_EQ(plat::FontTextWidth(font, 0, s), plat::FontTextWidth(font, 1, s)) << font;
    EXPECT_EQ(plat::FontTextWidth(font, 11, s), plat::FontTextWidth(font, 10, s)) << font;
    EXPECT_EQ(Draw(font, -3, 0, 0, s), Draw(font, 1, 0, 0, s)) << font;
  }
}

TEST(StrokedFont, DrawnCharactersAdvanceByTheirMeasuredWidths) {
  for (int font : {kTriplex, kSmall, kSansSerif, kGothic}) {
    const int wA = plat::FontTextWidth(font, 5, "A");
    std::vector<Mark> both = Draw(font, 5, 0, 0, "AB");
    std::vector<Mark> expect = Draw(font, 5, 0, 0, "A");
    std::vector<Mark> b = Draw(font, 5, wA, 0, "B");
    expect.insert(expect.end(), b.begin(), b.end());
    EXPECT_EQ(both, expect) << font;
    EXPECT_EQ(plat::FontTextWidth(font, 5, "AB"), wA + plat::FontTextWidth(font, 5, "B")) << font;
  }
}

TEST(Text, UnknownCharactersDrawAsBlanks) {
  // Control codes, DEL and codes beyond ASCII in the stroked fonts; control codes in the
  // bitmap font, which covers printable Latin-1 only.
  const std::string odd[] = {"\x01", "\x1F", "\x7F", "\x80",
                             "\x9F", "\xE9", "\xFF", std::string(1, '\0')};
  for (int font : {kTriplex, kSmall, kSansSerif, kGothic}) {
    for (const std::string& c : odd) {
      EXPECT_TRUE(Draw(font, 7, 0, 0, c).empty()) << font << " code " << int(uint8_t(c[0]));
      EXPECT_EQ(plat::FontTextWidth(font, 7, c), plat::FontTextWidth(font, 7, " ")) << font;
    }
    EXPECT_EQ(Draw(font, 7, 0, 0, "A\x01Z"), Draw(font, 7, 0, 0, "A Z")) << font;
  }
  for (const char* c : {"\x01", "\x1F", "\x7F", "\x80", "\x9F"}) {
    EXPECT_TRUE(Draw(kDefault, 2, 0, 0, c).empty()) << int(uint8_t(c[0]));
    EXPECT_EQ(plat::FontTextWidth(kDefault, 2, c), 16);
  }
  EXPECT_EQ(Draw(kDefault, 1, 0, 0, "A\x01Z"), Draw(kDefault, 1, 0, 0, "A Z"));
  EXPECT_EQ(plat::FontTextWidth(kSmall, 7, ""), 0);
  EXPECT_TRUE(Draw(kSmall, 7, 0, 0, "").empty());
}

}  // namespace
