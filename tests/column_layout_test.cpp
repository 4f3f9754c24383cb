// The essay's texts line up by character columns: exponents are raised by blanks, fraction bars
// are runs of underscores under their numerators, captions are padded to a fixed count. Checked
// on a whole walk through the essay in the three modes: the trace gives each string and where it
// was drawn, the screen at the next wait gives its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/machine/fonts.h"
#include "tests/harness.h"
#include "tests/letter_gaps.h"

namespace {

constexpr int kSmall = 2, kSmallSize = 7;
constexpr int kCaps = 12;   // rows of the capitals at Small 7, cap top to baseline
constexpr int kWhite = 15;  // the colour of every essay text

// One OutTextXY of the walk, in absolute screen pixels.
struct Drawn {
  int x = 0, y = 0;
  std::string text;
  int font = 0, size = 0;
  int viewBottom = 0;    // the last row the viewport lets through
  int shot = -1;         // the screen at the next wait
  bool cleared = false;  // a ClearViewPort came between the text and that wait
};

std::string Unquote(const std::string& q) {
  std::string out;
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] != '\\') {
      out += q[i];
    } else if (q[i + 1] == 'x') {
      out += char(std::stoi(q.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += q[++i];
    }
  }
  return out;
}

struct Walk {
  CapturedRun run;
  std::vector<Drawn> texts;
  int maxX = 0, maxY = 0;
};

Walk MakeWalk(const std::string& adapter) {
  Walk w;
  w.run = RunHeadless(TourKeys(adapter), adapter);
  w.maxX = w.run.screen.width - 1;
  w.maxY = w.run.screen.height - 1;
  const std::regex style(R"(SetTextStyle\((\d+), 0, (\d+)\))");
  const std::regex view(R"(SetViewPort\((-?\d+), (-?\d+), (-?\d+), (-?\d+), \d\))");
  const std::regex text(R"re(OutTextXY\((-?\d+), (-?\d+), "(.*)"\))re");
  int font = 0, size = 1, vx = 0, vy = 0, vBottom = w.maxY, shots = 0;
  // A read takes a shot only when it has to wait: not when KeyPressed has already taken the key
  // from the script, nor for the scan code that follows the 0 of an extended key.
  int queued = 0;
  std::vector<size_t> open;  // texts still waiting for their shot
  std::smatch m;
  for (const std::string& line : w.run.trace) {
    if (std::regex_match(line, m, style)) {
      font = std::stoi(m[1]), size = std::stoi(m[2]);
    } else if (std::regex_match(line, m, view)) {
      const int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]),
                y2 = std::stoi(m[4]);
      // A rectangle that is inverted or leaves the screen is refused.
      if (x1 <= x2 && y1 <= y2 && x1 >= 0 && y1 >= 0 && x2 <= w.maxX && y2 <= w.maxY)
        vx = x1, vy = y1, vBottom = y2;
    } else if (std::regex_match(line, m, text)) {
      w.texts.push_back(
          {vx + std::stoi(m[1]), vy + std::stoi(m[2]), Unquote(m[3]), font, size, vBottom});
      open.push_back(w.texts.size() - 1);
    } else if (line.rfind("ClearViewPort(", 0) == 0) {
      for (size_t i : open) w.texts[i].cleared = true;
    } else if (line == "KeyPressed() -> 1") {
      queued = std::max(queued, 1);
    } else if (line.rfind("ReadKey(", 0) == 0 || line.rfind("WaitEnter(", 0) == 0) {
      if (queued == 0) {
        for (size_t i : open) w.texts[i].shot = shots;
        open.clear();
        ++shots;
      } else {
        --queued;
      }
      if (line == "ReadKey() -> 0") ++queued;
    }
  }
  EXPECT_EQ(size_t(shots), w.run.shots.size()) << "one shot per wait that waits";
  return w;
}

const Walk& WalkIn(const std::string& adapter) {
  static std::map<std::string, Walk> walks;
  auto it = walks.find(adapter);
  if (it == walks.end()) it = walks.emplace(adapter, MakeWalk(adapter)).first;
  return it->second;
}

int Cell() { return plat::FontTextWidth(kSmall, kSmallSize, " "); }

bool IsSmall(const Drawn& d) { return d.font == kSmall && d.size == kSmallSize; }

// The first Small text that starts with `prefix` (after the blanks it is stored with).
const Drawn* Find(const Walk& w, const std::string& prefix) {
  for (const Drawn& d : w.texts) {
    const size_t start = d.text.find_first_not_of(' ');
    if (IsSmall(d) && start != std::string::npos &&
        d.text.compare(start, prefix.size(), prefix) == 0)
      return &d;
  }
  return nullptr;
}

// The Small text drawn next after `d` at the same x.
const Drawn* Next(const Walk& w, const Drawn* d) {
  for (const Drawn* n = d + 1; n < w.texts.data() + w.texts.size(); ++n)
    if (IsSmall(*n) && n->x == d->x) return n;
  return nullptr;
}

// The text pixels in a rectangle of a shot: their leftmost and rightmost columns and count.
struct Ink {
  int lo = INT_MAX, hi = INT_MIN, count = 0;
};
Ink InkIn(const Shot& s, int x1, int y1, int x2, int y2) {
  Ink k;
  for (int y = std::max(0, y1); y <= std::min(s.height - 1, y2); ++y)
    for (int x = std::max(0, x1); x <= std::min(s.width - 1, x2); ++x)
      if (s.IndexAt(x, y) == kWhite) k.lo = std::min(k.lo, x), k.hi = std::max(k.hi, x), ++k.count;
  return k;
}

const Shot& ShotOf(const Walk& w, const Drawn& d) { return w.run.shots.at(d.shot); }

// Column j of the text is the cell x + j * cell wide one cell: a character there has ink in its
// cell between rows y0 and y1, with the cell's last column free (the underscore alone fills its
// cell); a blank has none.
void ExpectCellsHoldTheirCharacters(const Walk& w, const Drawn& d, int y0, int y1) {
  const Shot& s = ShotOf(w, d);
  const int c = Cell();
  for (int j = 0; j < int(d.text.size()); ++j) {
    const int left = d.x + j * c, right = left + c - 1;
    SCOPED_TRACE("column " + std::to_string(j) + " '" + d.text[j] + "' of \"" + d.text + "\"");
    const Ink ink = InkIn(s, left, y0, right, y1);
    if (d.text[j] == ' ') {
      EXPECT_EQ(ink.count, 0);
      continue;
    }
    EXPECT_GT(ink.count, 0);
    if (d.text[j] != '_') EXPECT_EQ(InkIn(s, right, y0, right, y1).count, 0) << "spills over";
  }
}

const char* const kAdapters[] = {"vga", "ega", "cga"};

// The first row of a text's capitals that no earlier line of its page reaches into: below the
// raised exponent drawn just before a line of h, the line's own top row otherwise.
int FreeTop(const Walk& w, const Drawn& d) {
  const Drawn* prev = &d == w.texts.data() ? nullptr : &d - 1;
  if (prev && IsSmall(*prev) && prev->x == d.x && prev->shot == d.shot && prev->y < d.y &&
      prev->y + kCaps >= d.y)
    return prev->y + kCaps + 1;
  return d.y;
}

// Pairs of lines drawn one under the other at the same x: whatever stands in the same column of
// both stands in the same cell. Checked on the rows of the capitals of each line.
TEST(ColumnLayout, CharactersInTheSameColumnShareACell) {
  struct Case {
    const char* first;
    const char* second;  // the next line at the same x that starts so
  };
  const Case cases[] = {
      // The two values of h, each under its raised exponent.
      {"THIS HAPPENS TO EQUAL", "WHEREAS h ACTUALLY"},
      // Numerator and denominator of the area fraction, and of the fraction for h.
      {"12.5664 x R(SQUARED)", "16.0827 x R(SQUARED)."},
      {"h = ELECTRONIC CHARGE", "2 x C x ELECTRON MASS"},
      // The two "=" and figures one over the other.
      {".7814 x 4 x 4 x ME", "THE FINE STRUCTURE CONSTANT"},
      // Padded caption pairs of sections A and C.
      {"SPACING STAYS", "THE SAME."},
      {"THE SPINNING", "SPHERES OF"},
  };
  for (const char* adapter : {"vga", "ega"}) {
    const Walk& w = WalkIn(adapter);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(adapter) + ": " + k.first);
      const Drawn* a = Find(w, k.first);
      ASSERT_NE(a, nullptr);
      const Drawn* b = Next(w, a);
      while (b && b->text.find(k.second) == std::string::npos) b = Next(w, b);
      ASSERT_NE(b, nullptr);
      if (b->y + kCaps > b->viewBottom) continue;  // cut off at 640 x 350, as laid out
      ASSERT_GE(b->y, a->y + kCaps + 1) << "capitals one over the other";
      EXPECT_EQ(a->shot, b->shot);
      ExpectCellsHoldTheirCharacters(w, *a, FreeTop(w, *a), a->y + kCaps);
      ExpectCellsHoldTheirCharacters(w, *b, FreeTop(w, *b), b->y + kCaps);
    }
  }
}

// A raised exponent stands after its 10: the "-27" begins in the blank after the "10", its ink
// right of the ink of the "0"; its minus stands over no glyph of the line below, and nothing of
// the exponent touches a mark of either line. Both values of h, in the modes that show them.
TEST(ColumnLayout, RaisedExponentsStandAfterTheirTen) {
  struct Case {
    const char* base;
    int column;  // the exponent's first column: the blank after "10"
  };
  const Case cases[] = {{"THIS HAPPENS TO EQUAL", 38}, {"WHEREAS h ACTUALLY", 37}};
  for (const char* adapter : {"vga", "ega"}) {
    const Walk& w = WalkIn(adapter);
    const int c = Cell();
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(adapter) + ": " + k.base);
      const Drawn* base = Find(w, k.base);
      ASSERT_NE(base, nullptr);
      const Drawn* exponent = base - 1;
      ASSERT_EQ(exponent->text, std::string(k.column, ' ') + "-27");
      ASSERT_EQ(exponent->x, base->x);
      ASSERT_EQ(base->text.substr(k.column - 2, 6), "10    ") << "blanks for it and after it";
      ASSERT_LT(exponent->y, base->y);
      const Shot& s = ShotOf(w, *base);
      const int left = base->x + k.column * c, right = left + 3 * c - 1;  // the exponent's cells
      const int bottom = base->y + plat::FontTextHeight(kSmall, kSmallSize) - 1;
      // The "0" of the base line, and the exponent: all the ink of its three cells from its top
      // down to the bottom of the base line, since the base line has blanks under it.
      const Ink zero = InkIn(s, left - c, base->y, left - 1, base->y + kCaps);
      const Ink raised = InkIn(s, left, exponent->y, right, bottom);
      ASSERT_GT(zero.count, 0);
      ASSERT_GT(raised.count, 0);
      EXPECT_GT(raised.lo, zero.hi + 1) << "after the ink of the 10";
      EXPECT_EQ(InkIn(s, left, base->y, right, bottom).count,
                InkIn(s, left, base->y, right, exponent->y + kCaps).count)
          << "the line below has no ink under the exponent";
      // Nothing touches the exponent: the columns either side of its cells are blank from a row
      // above its top to a row below the base line.
      EXPECT_EQ(InkIn(s, left - 1, exponent->y - 1, right + 1, bottom + 1).count, raised.count);
      // The minus: the ink of the first cell, a flat stroke in the upper half of the exponent,
      // with nothing of the line below in its columns.
      const Ink minus = InkIn(s, left, exponent->y, left + c - 1, bottom);
      ASSERT_GT(minus.count, 0);
      EXPECT_EQ(minus.count, minus.hi - minus.lo + 1) << "one flat stroke";
      EXPECT_EQ(InkIn(s, minus.lo - 1, base->y, minus.hi + 1, bottom).count, 0);
    }
  }
}

// A fraction bar is a run of underscores: one unbroken row of pixels over exactly the cells its
// underscores stand in, which are the columns of its numerator, so the bar spans the numerator's
// ink; and nothing touches it from above or below. The area fraction in the modes that show it,
// the fraction for h at 640 x 480 (at 640 x 350 it lies below the screen).
TEST(ColumnLayout, FractionBarsSpanTheirNumeratorsAndTouchNothing) {
  struct Case {
    const char* line;       // how the numerator's line starts
    const char* numerator;  // the numerator's words, over the bar
    std::vector<const char*> adapters;
  };
  const Case cases[] = {
      {"12.5664 x R(SQUARED)", "12.5664 x R(SQUARED)", {"vga", "ega"}},
      {"h = ELECTRONIC", "ELECTRONIC CHARGE (SQUARED) x NEUTRON MASS", {"vga"}},
  };
  const int c = Cell();
  for (const Case& k : cases) {
    for (const char* adapter : kAdapters) {
      SCOPED_TRACE(std::string(adapter) + ": " + k.numerator);
      const Walk& w = WalkIn(adapter);
      const Drawn* top = Find(w, k.line);
      ASSERT_NE(top, nullptr);
      const Drawn* bar = Next(w, top);
      const Drawn* bottom = Next(w, bar);
      ASSERT_NE(bottom, nullptr);
      const size_t first = top->text.find(k.numerator);
      ASSERT_NE(first, std::string::npos);
      const size_t last = first + std::string(k.numerator).size() - 1;
      ASSERT_EQ(bar->text, std::string(first, ' ') + std::string(last - first + 1, '_'));
      const bool shown = std::find_if(k.adapters.begin(), k.adapters.end(), [&](const char* a) {
                           return std::string(a) == adapter;
                         }) != k.adapters.end();
      if (!shown) {
        // Piled up at the top left at 320 x 200, below the screen at 640 x 350: as laid out.
        EXPECT_TRUE(bottom->y > bottom->viewBottom || top->y == bar->y);
        continue;
      }
      const Shot& s = ShotOf(w, *bar);
      // The bar's row: the one between the two lines with the most text pixels.
      int row = -1, most = 0;
      for (int y = top->y + kCaps + 1; y < bottom->y; ++y) {
        const int n = InkIn(s, bar->x, y, w.maxX, y).count;
        if (n > most) most = n, row = y;
      }
      ASSERT_GE(row, 0);
      const Ink ink = InkIn(s, bar->x, row, w.maxX, row);
      EXPECT_EQ(ink.lo, bar->x + int(first) * c);
      EXPECT_EQ(ink.hi, bar->x + int(last + 1) * c - 1);
      EXPECT_EQ(ink.count, ink.hi - ink.lo + 1) << "unbroken";
      const Ink words =
          InkIn(s, bar->x + int(first) * c, top->y, bar->x + int(last + 1) * c - 1, top->y + kCaps);
      EXPECT_LE(std::abs(ink.lo - words.lo), 6) << "left end under the numerator's first letter";
      EXPECT_LE(std::abs(ink.hi - words.hi), 6) << "right end under its last letter";
      EXPECT_EQ(InkIn(s, ink.lo - 1, row - 1, ink.hi + 1, row - 1).count, 0) << "touched above";
      EXPECT_EQ(InkIn(s, ink.lo - 1, row + 1, ink.hi + 1, row + 1).count, 0) << "touched below";
    }
  }
}

// The two results of the hit probability, ".0068077" and ".0072976", stand one over the other:
// the ink of their "=" in the same columns, within a pixel, in the modes that show the page.
TEST(ColumnLayout, ResultsStandOneOverTheOther) {
  for (const char* adapter : {"vga", "ega"}) {
    SCOPED_TRACE(adapter);
    const Walk& w = WalkIn(adapter);
    const Drawn* first = Find(w, ".7814 x 4 x 4 x ME");
    ASSERT_NE(first, nullptr);
    const Drawn* second = Next(w, first);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->text.rfind("THE FINE STRUCTURE CONSTANT", 0), 0u) << second->text;
    const Shot& s = ShotOf(w, *first);
    const int c = Cell();
    Ink equals[2];
    for (int k = 0; k < 2; ++k) {
      const Drawn* d = k == 0 ? first : second;
      const size_t at = d->text.find('=');
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(d->text.substr(at + 1, 3), ".00");
      equals[k] = InkIn(s, d->x + int(at) * c, d->y, d->x + int(at + 1) * c - 1, d->y + kCaps);
      ASSERT_GT(equals[k].count, 0);
    }
    EXPECT_LE(std::abs(equals[0].lo - equals[1].lo), 1);
    EXPECT_LE(std::abs(equals[0].hi - equals[1].hi), 1);
  }
}

// The letters of a word stand close and evenly, words stand apart: over every Small text of the
// walk at 640 x 480, the widest gap inside a word is at most 4 blank columns and every gap between
// words is at least twice that.
TEST(ColumnLayout, WordsHoldTogetherAndStandApart) {
  const Walk& w = WalkIn("vga");
  LetterGaps worst;
  std::string insideLine, betweenLine;
  int lines = 0;
  for (const Drawn& d : w.texts) {
    if (!IsSmall(d)) continue;
    ++lines;
    const LetterGaps g = MeasureLetterGaps(kSmall, kSmallSize, d.text);
    if (g.insideWord > worst.insideWord)
      worst.insideWord = g.insideWord, worst.insideAt = g.insideAt, insideLine = d.text;
    if (g.betweenWords < worst.betweenWords)
      worst.betweenWords = g.betweenWords, worst.betweenAt = g.betweenAt, betweenLine = d.text;
  }
  EXPECT_GT(lines, 400);
  EXPECT_LE(worst.insideWord, 4) << "\"" << worst.insideAt << "\" in \"" << insideLine << "\"";
  EXPECT_GE(worst.betweenWords, 2 * worst.insideWord)
      << "\"" << worst.betweenAt << "\" in \"" << betweenLine << "\"";
  RecordProperty("widest_gap_inside_a_word", worst.insideWord);
  RecordProperty("narrowest_gap_between_words", worst.betweenWords);
}

// No Small text of any section runs past the right edge of the screen, with two exceptions at
// 320 x 200, both as laid out: the layout puts the texts of sections A, C and E at x = 0 in the
// size they have at 640 pixels wide, 29 characters across, so longer lines run past the edge
// (the shorter ones, the captions among them, fit); and section B's captions start at x = 470,
// beyond the edge.
TEST(ColumnLayout, SmallTextsEndAtTheRightEdge) {
  for (const char* adapter : kAdapters) {
    const Walk& w = WalkIn(adapter);
    const int c = Cell();
    const int across = (w.maxX + 1) / c;
    int checked = 0;
    for (const Drawn& d : w.texts) {
      if (!IsSmall(d)) continue;
      const size_t end = d.text.find_last_not_of(' ');
      if (end == std::string::npos) continue;
      const int n = int(end) + 1;
      if (w.maxX < 639 && (n > across || d.x > w.maxX)) continue;
      EXPECT_LE(d.x + n * c - 1, w.maxX) << adapter << ": \"" << d.text << "\"";
      ++checked;
    }
    EXPECT_GT(checked, 200) << adapter;  // the walk's texts were found
  }
}

// Captions stand in their column: from x = 470 (sections A and B, 13 and 14 characters) and from
// x = 440 (section C, 11 and 12), padding included, to the right edge. Consecutive lines of a
// page leave a clear pixel row between them.
TEST(ColumnLayout, CaptionsKeepToTheirColumnAndLinesDoNotTouch) {
  for (const char* adapter : {"vga", "ega"}) {
    const Walk& w = WalkIn(adapter);
    const int c = Cell();
    int captions = 0, pairs = 0;
    for (size_t i = 0; i < w.texts.size(); ++i) {
      const Drawn& d = w.texts[i];
      if (!IsSmall(d) || d.cleared || d.shot < 0 || d.y + kCaps > d.viewBottom) continue;
      SCOPED_TRACE(std::string(adapter) + ": \"" + d.text + "\"");
      if (d.x == 470 || d.x == 440) {
        EXPECT_LE(d.x + int(d.text.size()) * c - 1, w.maxX);
        ExpectCellsHoldTheirCharacters(w, d, d.y, d.y + kCaps);
        const Ink ink = InkIn(ShotOf(w, d), d.x, d.y, w.maxX, d.y + kCaps);
        if (ink.count) EXPECT_LE(ink.hi, d.x + int(d.text.size()) * c - 1);
        ++captions;
      }
      // The next line of the same page, at least a line's step below: some row between the two
      // lines' capitals holds no text pixel across both.
      const Drawn* n = Next(w, &d);
      if (!n || n->shot != d.shot || n->cleared || n->y < d.y + 18 || n->y > d.y + 30) continue;
      if (n->text.find_first_not_of(' ') == std::string::npos ||
          d.text.find_first_not_of(' ') == std::string::npos)
        continue;
      const int right = d.x + int(std::max(d.text.size(), n->text.size())) * c - 1;
      bool clear = false;
      for (int y = d.y + kCaps + 1; y < n->y && !clear; ++y)
        clear = InkIn(ShotOf(w, d), d.x, y, right, y).count == 0;
      EXPECT_TRUE(clear) << "touches \"" << n->text << "\"";
      ++pairs;
    }
    EXPECT_GT(captions, 100) << adapter;
    EXPECT_GT(pairs, 150) << adapter;
  }
}

}  // namespace
