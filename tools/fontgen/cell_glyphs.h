// Glyphs of our own for the Small font, drawn for its fixed cells (docs/fonts.md, "Letters
// designed for the cell"). They replace the Hershey glyphs of the same codes when fontgen reads
// rowmans.jhf.
//
// Every character of the Small font advances one cell, 19 font units (11 pixels at size 7), and
// is centred in it. A proportional face leaves that to the glyph widths; in cells a letter has to
// carry its own weight: a one-stroke I or l would float in the middle of its cell with five blank
// columns either side, and an M or W as wide as the proportional face draws it would have to be
// squeezed. So, as a monospaced face does it:
//   I 1 l i  get serifs, so that they fill about two thirds of the cell like the other letters;
//   J        gets a top serif over its hook;
//   M W m w  are drawn as wide as an H, with their middle strokes shortened instead of squeezed;
//   -        is a hyphen of its natural length, not a rule across the whole cell;
//   _        lies lower, four units below the baseline, so that a fraction bar drawn four rows
//            under its numerator clears the parentheses that reach into the descenders.
//
// Coordinates are those of the Hershey files: x from the glyph's centre, y downward with the top
// of the capitals at -12, the baseline at 9 and the descenders down to 16. kUp lifts the pen.
#pragma once

#include <climits>
#include <utility>
#include <vector>

namespace fontgen {

constexpr int kUp = INT_MIN;

struct CellGlyph {
  char code;
  int left, right;  // the glyph's bounds, as in the Hershey files
  std::vector<std::pair<int, int>> points;
};

inline const std::vector<CellGlyph>& SmallCellGlyphs() {
  // clang-format off
  static const std::vector<CellGlyph> glyphs = {
      // A stem with a serif at the top and at the foot.
      {'I', -6, 6, {{-6, -12}, {6, -12}, {kUp, 0}, {0, -12}, {0, 9}, {kUp, 0}, {-6, 9}, {6, 9}}},
      // The Hershey flag on a centred stem, standing on a foot serif.
      {'1', -10, 10, {{-4, -8}, {-2, -9}, {0, -12}, {0, 9}, {kUp, 0}, {-5, 9}, {5, 9}}},
      // The hook of the Hershey J under a serif that reaches back over it.
      {'J', -8, 8, {{-1, -12}, {6, -12}, {kUp, 0}, {4, -12}, {4, 4}, {3, 7}, {2, 8}, {0, 9},
                    {-2, 9}, {-4, 8}, {-5, 7}, {-6, 4}, {-6, 2}}},
      // A stem with a flag to the left at the top and a foot serif; i the same from the x-height.
      {'l', -6, 6, {{-4, -12}, {0, -12}, {0, 9}, {kUp, 0}, {-5, 9}, {5, 9}}},
      {'i', -6, 6, {{-1, -12}, {0, -11}, {1, -12}, {0, -13}, {-1, -12}, {kUp, 0},
                    {-4, -5}, {0, -5}, {0, 9}, {kUp, 0}, {-5, 9}, {5, 9}}},
      // Upright stems as far apart as those of H; the middle of the M stops a third above the
      // baseline, the middle of the W a third below the top.
      {'M', -11, 11, {{-7, 9}, {-7, -12}, {0, 3}, {7, -12}, {7, 9}}},
      {'W', -11, 11, {{-7, -12}, {-4, 9}, {0, -3}, {4, 9}, {7, -12}}},
      // Three stems as far apart as the stems of h, with narrower arches; w like W, from the
      // x-height.
      {'m', -9, 10, {{-7, -5}, {-7, 9}, {kUp, 0}, {-7, -2}, {-5, -4}, {-3, -5}, {-1, -4}, {0, -2},
                     {0, 9}, {kUp, 0}, {0, -2}, {2, -4}, {4, -5}, {6, -4}, {7, -2}, {7, 9}}},
      {'w', -9, 9, {{-7, -5}, {-4, 9}, {0, -1}, {4, 9}, {7, -5}}},
      // A hyphen (and minus) of eight units, half the width of the Hershey one.
      {'-', -8, 8, {{-4, 0}, {4, 0}}},
      // The underscore; the renderer stretches it across the cell, so only its row counts.
      {'_', -8, 8, {{-8, 13}, {8, 13}}},
  };
  // clang-format on
  return glyphs;
}

}  // namespace fontgen
