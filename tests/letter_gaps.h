// How evenly a stroked text is spaced: the blank pixel columns between the ink of one character
// and the ink of the next, inside words and between them.
#pragma once

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "platform/machine/fonts.h"

struct LetterGaps {
  int insideWord = -1;         // the widest gap between two characters of one word
  std::string insideAt;        // the two characters, for messages
  int betweenWords = INT_MAX;  // the narrowest gap across blanks
  std::string betweenAt;
};

namespace letter_gaps {

// The columns a character's marks cover.
struct Columns : plat::TextSink {
  int lo = INT_MAX, hi = INT_MIN;
  void Block(int x, int, int w, int) override {
    lo = std::min(lo, x), hi = std::max(hi, x + w - 1);
  }
  void Stroke(int x1, int, int x2, int) override {
    lo = std::min({lo, x1, x2}), hi = std::max({hi, x1, x2});
  }
  bool Inked() const { return lo <= hi; }
};

inline bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace letter_gaps

// A word is a run of letters and digits; a hyphen between two of them joins them into one word
// (ERG-SECONDS), while other marks ("--", the full stop of "6.6237", brackets) stand between
// words. Gaps between words are measured across blanks, between whatever characters stand there.
inline LetterGaps MeasureLetterGaps(int font, int size, const std::string& text) {
  using letter_gaps::IsAlnum;
  const size_t n = text.size();
  std::vector<letter_gaps::Columns> ink(n);
  int x = 0;
  for (size_t j = 0; j < n; ++j) {
    const std::string c(1, text[j]);
    plat::FontDrawText(font, size, x, 0, c, ink[j]);
    x += plat::FontTextWidth(font, size, c);
  }
  auto inWord = [&](size_t j) {
    if (IsAlnum(text[j])) return true;
    return text[j] == '-' && j > 0 && j + 1 < n && IsAlnum(text[j - 1]) && IsAlnum(text[j + 1]);
  };
  LetterGaps g;
  int last = -1;  // the last inked character
  for (size_t j = 0; j < n; ++j) {
    if (!ink[j].Inked()) continue;
    if (last >= 0) {
      const int gap = ink[j].lo - ink[last].hi - 1;
      if (size_t(last) + 1 == j && inWord(last) && inWord(j)) {
        if (gap > g.insideWord) g.insideWord = gap, g.insideAt = text.substr(last, 2);
      } else if (size_t(last) + 1 < j && gap < g.betweenWords) {
        g.betweenWords = gap, g.betweenAt = text.substr(last, j - last + 1);
      }
    }
    last = int(j);
  }
  return g;
}
