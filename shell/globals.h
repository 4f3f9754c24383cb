// Globals of the program shell: display set-up, the menu's key, the title's notice and the
// procedures of start-up and the menu. What the sections share with the shell (the layout
// scale, the menu's flags, R) is in essay/essay.h.
#pragma once

#include <cstdint>

#include "essay/essay.h"

// Display set-up (all 0 until the main program sets them).
extern int16_t GraphDriver, GraphMode, CgaMode;

// The key read at the menu.
extern char MenuChoice;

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
