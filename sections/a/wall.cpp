// Section A, the wall: the user pushes the resting spinner to the right with the Right arrow,
// lowers it onto the wall with the Down arrow, sees the red arrow where a spinning spinner would
// hit the wall, sends it back with Enter, and a second spinner takes the place of the wall.
// Nothing tests for contact: the spinner moves by fixed steps and stops after fixed distances.
#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/a/section_a.h"
#include "sections/a/texts.h"
#include "spinner/spinner.h"

using namespace section_a_text;

namespace {

// Distance from the top of the body image to the top of the foot strip.
int16_t FootOffset() { return R(GetMaxY() / 479.0 * 4 * 50 * 1.05); }

// Left x base of the foot strip, which follows the spinner's shift.
int16_t FootBaseX() {
  return static_cast<int16_t>(SpinnerHomeX() + SpinnerShiftX - 2 + R(78.0 * GetMaxX() / 639));
}

// Both stored pieces of the resting spinner, lowered by `descent` pixels, foot first.
void PutRestingSpinner(int16_t descent, int op) {
  const int16_t h = SpinnerHomeX(), t = SpinnerImageTop(), f = FootOffset(), w = FootBaseX();
  PutImage(w - 6, t + f + descent, SpinnerFootImage, op);
  PutImage(h + SpinnerShiftX - 4, t + descent, SpinnerImage, op);
}

void DrawRedArrowLines() {
  Line(50 * GridX, 200 * GridY, 250 * GridX, 243 * GridY);
  Line(240 * GridX, 233 * GridY, 250 * GridX, 243 * GridY);
}

}  // namespace

void PushRight() {
  if (KeyCode == 0) {
    KeyCode = ReadKey();
    if (KeyCode == 77)
      SpinnerShiftX = static_cast<int16_t>(SpinnerShiftX + R(2.0 * GetMaxX() / 639));
  }
}

void CompleteExtendedKey() {
  if (KeyCode == 0) KeyCode = ReadKey();
}

// Step 4: every key redraws frame 30 at the spinner's shift; only the Right arrow moves it,
// 24 presses in all. Q (or Page Down's scan code, which is the same byte) leaves.
bool PushSpinnerRight() {
  const int16_t h = SpinnerHomeX(), t = SpinnerImageTop();
  const int16_t farthest = R(48.0 * GetMaxX() / 639);
  SpinnerShiftX = 0;
  ClearCaptionColumn(200);
  DrawCaption(200, kPushCaption);
  SpinnerState.FrameIndex = 30;
  FramePtr = FrameImages[30];
  do {
    SayKeys("Right arrow pushes the spinner; Q or PgDn leaves the section");
    ReadKeyUpper();
    PushRight();
    PutImage(h + SpinnerShiftX, t, FramePtr, kCopyPut);
    if (KeyCode == 'Q') return false;
  } while (SpinnerShiftX < farthest);
  return StandardWait();
}

// Step 5: the two rest-pose pieces replace frame 30, a pixel lower at once, then one pixel lower
// after each P (the Down arrow's scan code) and one more key.
bool LowerSpinnerOntoWall(int16_t& descent) {
  const int16_t limit = R(13.0 * GetMaxY() / 479);
  ClearCaptionColumn(200);
  DrawCaption(200, kDescentCaption);
  descent = 0;
  const int16_t h = SpinnerHomeX(), t = SpinnerImageTop();
  PutImage(h + SpinnerShiftX - 4, t, SpinnerImage, kCopyPut);
  PutImage(FootBaseX() - 6, t + FootOffset(), SpinnerFootImage, kCopyPut);
  do {
    PutRestingSpinner(descent, kXorPut);
    ++descent;
    PutRestingSpinner(descent, kXorPut);
    do {
      SayKeys("Down arrow or P");
      ReadKeyUpper();
      CompleteExtendedKey();
    } while (KeyCode != 'P');
    if (!StandardWait()) return false;
  } while (descent < limit);
  return true;
}

// Step 6: only Enter goes on, Q included; then the arrow and the lowered spinner are wiped and
// frame 30 stands again at home.
void ShowRedArrow(int16_t descent) {
  ClearCaptionColumn(200);
  DrawCaption(200, kArrowCaption);
  SetColor(12);
  SetLineStyle(kSolidLn, 0, 2);
  DrawRedArrowLines();
  SetLineStyle(kSolidLn, 0, 1);
  do {
    SayKeys("Enter");
    ReadKeyUpper();
  } while (KeyCode != 13);
  SetColor(0);
  DrawRedArrowLines();
  PutRestingSpinner(descent, kXorPut);
  SpinnerState.FrameIndex = 30;
  PutImage(SpinnerHomeX(), SpinnerImageTop(), FramePtr, kCopyPut);
}

// Step 7: the wall is cleared and frame 31, the spinner half a turn on, stands below the first.
bool ShowSecondSpinner() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  ClearCaptionColumn(200);
  SetColor(15);
  DrawCaption(200, kSecondSpinnerCaption);
  if (!StandardWait()) return false;
  SetViewPort(0, 245 * GridY, 465 * GridX, MY, true);
  ClearViewPort();
  SetViewPort(0, 0, MX, MY, true);
  SpinnerState.FrameIndex = 31;
  FramePtr = FrameImages[31];
  PutImage(SpinnerHomeX(), 231 * GridY, FramePtr, kXorPut);
  return StandardWait();
}
