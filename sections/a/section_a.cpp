// Section A, the spinner tutorial: the order of its seventeen screens, the summary prompt, the
// opening essay, the spinning spinner above the wall, the captions over the OMEGA picture and
// the closing essay. The wall screens are in wall.cpp, the particle globes in globes.cpp.
#include "sections/a/section_a.h"

#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/a/texts.h"
#include "sections/sections.h"
#include "spinner/spinner.h"

using namespace section_a_text;

int16_t SpinnerShiftX = 0;
int16_t GlobeX = 0;
int16_t GlobeY = 0;
uint16_t GlobeRadius = 0;
int16_t GlobeStep = 0;

namespace {

constexpr int16_t kCaptionX = 470;

// Full-page text: line k at (x * GridX, (top + spacing * k) * GridY).
void DrawPage(int16_t x, int16_t top, int16_t spacing, std::span<const TextLine> lines) {
  WriteTextBlock(x * GridX, top, spacing, GridY, lines);
}

}  // namespace

void ClearCaptionColumn(int16_t top) {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SetViewPort(kCaptionX * GridX, top * GridY, MX, MY, true);
  ClearViewPort();
  SetViewPort(0, 0, MX, MY, true);
}

void DrawCaption(int16_t top, std::span<const TextLine> lines) {
  WriteTextBlock(kCaptionX * GridX, top, 20, GridY, lines);
}

int16_t SpinnerHomeX() {
  const int16_t MX = GetMaxX();
  return static_cast<int16_t>(SpinnerState.AxisX - R(110.0 * MX / 639) + MX / 200);
}

int16_t SpinnerImageTop() { return R(17.0 * GetMaxY() / 479); }

// Step 1: shown only on the first visit from the menu; only S goes on, then section D's summary.
void ShowSummaryPrompt() {
  SetColor(15);
  SetTextStyle(kSmallFont, 0, 7);
  WriteTextBlock(20 * GridX, 240, 30, GridY, kSummaryPrompt);
  do {
    SayKeys("S or Del");  // Del is 0 and then 83, the code of S
    KeyCode = ReadKey();
    KeyCode = UpperCase(KeyCode);
  } while (KeyCode != 'S');
  ClearViewPort();
  RunSectionD(SummaryFlag, SummaryQuarterA, SummaryQuarterB, SummaryQuarterC, SummaryQuarterD);
  SummaryShown = true;
}

// Step 2: only the Space bar goes on.
void ShowOpeningEssay() {
  SetColor(15);
  SetTextStyle(kSmallFont, 0, 7);
  ClearViewPort();
  DrawPage(20, 10, 20, kOpeningEssay);
  do {
    SayKeys("Space");
    ReadKeyUpper();
  } while (KeyCode != ' ');
}

// Step 3: the stored shaded frames 16 to 30 replayed over the wall, each 3 pixels (one on the
// 320-pixel mode) right of the one before, until a key is waiting at the end of a cycle. The key
// is left for the next screen to read.
void SpinSpinnerAboveWall() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SetLineStyle(kSolidLn, 0, 1);
  SetColor(14);
  SetViewPort(0, 0, MX, MY, true);
  ClearViewPort();
  SpinnerState.AxisX = R(MX / 2.5);
  SpinnerState.BaseY = static_cast<int16_t>(R(MY / 2.5) - R(17.0 * MY / 479));
  DrawLatticeCavity();
  SpinnerState.FrameIndex = 16;
  SetTextStyle(kSmallFont, 0, 7);
  SetColor(15);
  DrawCaption(200, kSpinningCaption);

  const int16_t frameLeft = static_cast<int16_t>(SpinnerState.AxisX - R(110.0 * MX / 639));
  const int16_t frameTop = R(17.0 * MY / 479);
  const int16_t step = static_cast<int16_t>(MX / 200);
  // The strip right of frame 16 that later frames of the cycle reach into.
  const int16_t clearLeft = R(2.711 * MX / 5);
  const int16_t clearBottom = R(195.0 * GridY * MY / 479);
  bool keySeen = false;
  do {
    FramePtr = FrameImages[SpinnerState.FrameIndex];
    const int16_t lag = static_cast<int16_t>((29 - SpinnerState.FrameIndex) * step);
    PutImage(frameLeft - lag, frameTop, FramePtr, kCopyPut);
    ++SpinnerState.FrameIndex;
    if (SpinnerState.FrameIndex >= 31) {
      SpinnerState.FrameIndex = 16;
      SetViewPort(clearLeft, 0, MX, clearBottom, true);
      ClearViewPort();
      SetViewPort(0, 0, MX, MY, true);
      if (KeyPressed()) keySeen = true;
    }
  } while (!keySeen);
}

// Steps 13 to 15: three captions over the OMEGA picture.
bool ShowOmegaCaptions() {
  const std::span<const TextLine> captions[] = {kBothSpinnersCaption, kSimplerSpinnerCaption,
                                                kNoSpecialCaption};
  for (const std::span<const TextLine> caption : captions) {
    ClearCaptionColumn(180);
    SetColor(15);
    DrawCaption(180, caption);
    if (!StandardWait()) return false;
  }
  return true;
}

// Steps 16 and 17: two pages of text; any key leaves the second.
bool ShowClosingEssay() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SetViewPort(0, 0, MX, MY, true);
  ClearViewPort();
  SetColor(15);
  DrawPage(10, 20, 30, kClosingPage1);
  if (!StandardWait()) return false;
  SetViewPort(0, 0, MX, MY, true);
  ClearViewPort();
  SetColor(15);
  DrawPage(10, 20, 30, kClosingPage2);
  SayKeys("any key goes back to the menu");
  ReadKeyUpper();
  return true;
}

void RunSectionA() {
  ClearViewPort();
  if (FromMenu && !SummaryShown) ShowSummaryPrompt();
  ShowOpeningEssay();
  SpinSpinnerAboveWall();
  if (!PushSpinnerRight()) return;
  int16_t descent = 0;
  if (!LowerSpinnerOntoWall(descent)) return;
  ShowRedArrow(descent);
  if (!ShowSecondSpinner()) return;
  if (!ShowEta() || !ShowLambda() || !ShowSigma() || !ShowXi() || !ShowOmega()) return;
  if (!ShowOmegaCaptions()) return;
  ShowClosingEssay();
}

void ResetSectionA() {
  SpinnerShiftX = 0;
  GlobeX = 0;
  GlobeY = 0;
  GlobeRadius = 0;
  GlobeStep = 0;
}
