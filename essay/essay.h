// What every part of the essay shares: the rounding rule of its positions, the layout scale,
// the flags that cross from the menu into the sections, the sections' wait for a key and the
// blocks of text. The shell sets the scale and the flags (shell/startup.cpp, shell/menu.cpp);
// spinner/ and sections/ read them here without depending on the shell.
//
// Positions are computed in double precision from the mode's largest coordinates, which every
// procedure names MX and MY (const int16_t MX = GetMaxX(), MY = GetMaxY()), and rounded with R.
// Integer division is C++'s `/` on integers, which truncates toward zero as `div` did.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

// R(v): nearest integer, halves away from zero, as a 16-bit screen coordinate.
inline int16_t R(double v) { return static_cast<int16_t>(std::round(v)); }

// The layout scale (all 0 until start-up sets them).
extern int16_t HScale;          // 1 on the 320-pixel mode, 2 on the 640-pixel modes
extern int16_t UnitX, UnitY;    // R(MX / 479), R(MY / 479)
extern int16_t GridX, GridY;    // R(MX / 639), R(MY / 479)
extern int16_t TriangleRadius;  // R(50 * 1.1547) = 58, computed before the display exists
// The sphere radius itself is SpinnerState.SphereRadius (spinner/spinner.h): 50 at start,
// R(MX / 639 * 50) from the title animation on.

// Set by the menu: whether a section was entered from the menu, and section D's summary state
// (its first showing, and the four quarter images it keeps).
extern bool FromMenu;
extern bool SummaryShown;
extern bool SummaryFlag;
extern void* SummaryQuarterA;
extern void* SummaryQuarterB;
extern void* SummaryQuarterC;
extern void* SummaryQuarterD;

// The sections' wait for a key. KeyCode is the last key a section read, upper-cased by
// ReadKeyUpper. StandardWait is ReadKeyUpper, then false when the key is Q (Page Down's scan
// code 81 counts as Q), which ends the section with its picture left for the menu to clear;
// any other key goes on. It says so for the player's contents (SayKeys).
extern char KeyCode;
void ReadKeyUpper();
bool StandardWait();

// A line of a block of text: written on row `row` of its block, after `lead` blanks. Every text
// of the essay is a block of such lines (an array of TextLine).
struct TextLine {
  int16_t row;
  const char* text;
  int16_t lead = 0;
};

// Writes each line of `lines` with OutTextXY at (x, (top + step * row) * scale), in the current
// text settings. Captions step 20 design rows at a time on the grid, the pages of section C one
// row (their rows are design y coordinates).
void WriteTextBlock(int16_t x, int16_t top, int16_t step, int16_t scale,
                    std::span<const TextLine> lines);
