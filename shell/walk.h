// The essay read from end to end as a reader meets it, for --book: the title, then each section
// from the menu in order, a key for every screen, then Q at the menu. It is the walk of the
// golden traces (tests/golden/tour.keys, whose notes say what each key does); a test holds the
// two to one another.
#pragma once

#include <string>

// The walk in a mode whose spinner in section A comes down `downs` - 1 steps (and one more
// Down): 14 in VGA, 10 in EGA, 6 in CGA.
inline std::string EssayWalk(int downs) {
  auto times = [](const char* key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += key;
    return out;
  };
  return "{Enter}" +                                                      // the title
         ("AS{Enter}{Enter}{Space}" + times("{Right}", 24) + "{Enter}" +  // section A
          times("{Down}", downs) + "{Enter}" + times("{Enter}", 13)) +
         "B" + times("{Enter}", 4) +   // section B
         "C" + times("{Enter}", 21) +  // section C
         "D{Enter}x" +                 // section D's second showing
         "E{Space}" +                  // the reference
         "Q";
}
