// Section A's own globals and procedures, shared by its source files (and read by its tests).
#pragma once

#include <cstdint>
#include <span>

#include "essay/essay.h"

// How many pixels the user's spinner stands right of its home x (pushing it to the right).
extern int16_t SpinnerShiftX;

// The next particle globe: centre, radius and the extra gap between its latitude lines.
extern int16_t GlobeX;
extern int16_t GlobeY;
extern uint16_t GlobeRadius;
extern int16_t GlobeStep;

// Clears the caption column from y = top * GridY down to the bottom right corner and leaves the
// viewport on the whole screen.
void ClearCaptionColumn(int16_t top);
// Draws caption lines in the caption column, line k at y = (top + 20 k) * GridY.
void DrawCaption(int16_t top, std::span<const TextLine> lines);

// After an extended key's first code (0), reads its scan code into KeyCode; a Right arrow
// moves the spinner one step right.
void PushRight();
// After an extended key's first code (0), reads its scan code into KeyCode.
void CompleteExtendedKey();

// Positions shared by the wall and globe screens.
int16_t SpinnerHomeX();     // x at which the spinning animation leaves frame 30
int16_t SpinnerImageTop();  // top of the spinner images

// A wire globe of radius GlobeRadius at (GlobeX, GlobeY): latitude lines 2 + step apart in the
// current colour, meridian, outline and equator in black. Leaves colour 0 and thickness 3.
void DrawParticleGlobe(int16_t step);
void DrawEtaGlobe();
void DrawLambdaGlobe();
void DrawXiGlobe();
void DrawSigmaGlobe();
void DrawOmegaGlobe();

// The screens of the section, in order. Those that return bool return false when Q ended the
// section; the others have no key that leaves.
void ShowSummaryPrompt();
void ShowOpeningEssay();
void SpinSpinnerAboveWall();
bool PushSpinnerRight();
bool LowerSpinnerOntoWall(int16_t& descent);
void ShowRedArrow(int16_t descent);
bool ShowSecondSpinner();
bool ShowEta();
bool ShowLambda();
bool ShowSigma();
bool ShowXi();
bool ShowOmega();
bool ShowOmegaCaptions();
bool ShowClosingEssay();
