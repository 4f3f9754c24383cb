// Globals of the program shell: display set-up, layout scale, menu flags, and the rounding rule
// every position of the essay uses.
#pragma once

#include <cmath>
#include <cstdint>

// R(v): nearest integer, halves away from zero, as a 16-bit screen coordinate.
inline int16_t R(double v) { return static_cast<int16_t>(std::round(v)); }

// Display set-up and layout scale (all 0 until the main program sets them).
extern int16_t GraphDriver, GraphMode, CgaMode;
extern int16_t HScale;          // 1 on the 320-pixel mode, 2 on the 640-pixel modes
extern int16_t UnitX, UnitY;    // R(MX / 479), R(MY / 479)
extern int16_t GridX, GridY;    // R(MX / 639), R(MY / 479)
extern int16_t TriangleRadius;  // R(50 * 1.1547) = 58, computed before the display exists
// The sphere radius itself is SpinnerState.SphereRadius (spinner/spinner.h): 50 at start,
// R(MX / 639 * 50) from the title animation on.

// Menu and section-D summary state.
extern char MenuChoice;
extern bool FromMenu;
extern bool SummaryShown;
extern bool SummaryFlag;
extern void* SummaryQuarterA;
extern void* SummaryQuarterB;
extern void* SummaryQuarterC;
extern void* SummaryQuarterD;

// The three lines of the maker's notice in the title box; item 0's first letter is ringed.
extern const char* const MakerNotice[3];

void InitDisplay();
[[noreturn]] void GraphFail(const char* name);
// Colours 6, 13, 11 and 3 become shades of purple for the rest of the run.
void SetPurpleShades();
void DrawTitleScreen();
void MainMenu();
// The whole program, from start-up to exit code 0.
void RotavexProgram();
// Zeroes every global of the essay, as at program start (so a process can run it twice).
void ResetProgramState();
