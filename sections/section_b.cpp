// Section B: the missing particle.
//
// Four screens. 1: the lattice piece around a cavity, the spoke spinner of the title turning
// above it (stored frames 1, 3, 5, 7, 9) and a white particle dropped into the cavity.
// 2: the spinner turns again (frames 1 to 14) while it slides right over the particle.
// 3: the spinner goes back, the lattice piece is wiped and a second spinner is drawn underneath,
// so that no cavity is left; the particle is drawn again. 4: text only, pointing to the menu.
// Drawings stay in the left part of the screen; each text block is written in the column on the
// right, in the Small font, at (470 * UnitX, UnitY * (200 + 20 * k)) for line k.
#include <cmath>
#include <cstdint>

#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/sections.h"
#include "spinner/spinner.h"

// y of the particle as screen 1 drew it; screen 3 draws it again from this value.
int16_t ParticleY = 0;

namespace {

// Screen 1: twelve lines.
// clang-format off
constexpr TextLine kCavityText[] = {
    {0, "THIS CAVITY IS"}, {1, "THE LOGICAL"},   {2, "PLACE FOR A"},    {3, "PARTICLE TO"},
    {4, "EXIST, IF THE"},  {5, "CAVITIES IN"},   {6, "THE VACUUM OF"},  {7, "SPACE ARE THE"},
    {8, "PLACES WHERE"},   {9, "THE PARTICLES"}, {10, "OF NATURE"},     {11, "FORM.  ENTER."},
};

// Screen 2: seven lines and the prompt on line 11.
constexpr TextLine kRubText[] = {
    {0, "YOU CAN SEE"}, {1, "THAT A SPINNER"}, {2, "WOULD RUB THE"}, {3, "MISSING"},
    {4, "PARTICLE AND"}, {5, "TEND TO"},       {6, "REMOVE IT."},    {11, " PRESS ENTER."},
};

// Screen 3: ten lines and the prompt on line 11.
constexpr TextLine kUnderneathText[] = {
    {0, "BETTER YET,"},   {1, "A SPINNER CAN"}, {2, "BE PLACED"},     {3, "UNDERNEATH THE"},
    {4, "TOP SPINNER,"},  {5, "AND IT CAN BE"}, {6, "SEEN THAT"},     {7, "THERE IS THEN"},
    {8, "NO CAVITY FOR"}, {9, "THE PARTICLE."}, {11, " PRESS ENTER."},
};

// Screen 4: thirteen lines.
constexpr TextLine kConclusionText[] = {
    {0, "SO THE MISSING"}, {1, "PARTICLE OF"},    {2, "THE NUCLEOFORM"}, {3, "SCREEN CAN BE"},
    {4, "EXPLAINED BY"},   {5, "PROPOSING A"},    {6, "DYNAMIC RATHER"}, {7, "THAN A STATIC"},
    {8, "FIRST LAYER."},   {9, "TO SEE THE"},     {10, "NUCLEOFORM"},    {11, "SCREEN PRESS "},
    {12, "Q FOR MENU."},
};
// clang-format on

void WholeScreenViewPort() { SetViewPort(0, 0, GetMaxX(), GetMaxY(), true); }

// Clears the text column (470 * UnitX, 200 * UnitY) to (MX, MY). On the 320-pixel mode the
// column starts beyond the right edge: the viewport is refused, the whole screen stays the
// viewport and the whole screen is cleared.
void ClearTextArea() {
  SetViewPort(int16_t(470 * UnitX), int16_t(200 * UnitY), GetMaxX(), GetMaxY(), true);
  ClearViewPort();
  WholeScreenViewPort();
}

// Writes a text block in the column on the right, line k at (470 * UnitX, UnitY * (200 + 20 k)).
void WriteColumn(std::span<const TextLine> lines) {
  WriteTextBlock(int16_t(470 * UnitX), 200, 20, UnitY, lines);
}

// Left edge and top of a frame image put back at its starting place.
int16_t ImageX() { return int16_t(SpinnerState.AxisX - R(110.0 * GetMaxX() / 639)); }
int16_t ImageY() { return R(17.0 * GetMaxY() / 479); }

void PutFrame(int16_t frame, int16_t x) {
  SpinnerState.FrameIndex = frame;
  FramePtr = FrameImages[SpinnerState.FrameIndex];
  PutImage(x, ImageY(), FramePtr, kCopyPut);
}

// The white particle, 0.4 sphere radii, at (AxisX + R(0.99 r), y).
void DrawParticle(int16_t y) {
  const int16_t r = SpinnerState.SphereRadius;
  SetColor(15);
  SetFillStyle(kSolidFill, 15);
  FillEllipse(int16_t(SpinnerState.AxisX + R(0.99 * r)), y, R(0.4 * r), R(0.4 * r));
}

// Screen 1: the lattice piece, five turning steps of the spinner above it, the particle.
bool ShowCavity() {
  SpinnerStateRec& s = SpinnerState;
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  s.AxisX = R(MX / 2.5);
  s.BaseY = R(MY / 2.5);
  WholeScreenViewPort();
  ClearViewPort();
  // On the rows CavityY0 and CavityY1 as the title animation or section A left them.
  DrawLatticeCavity();
  for (int16_t frame = 1; frame <= 9; frame += 2) PutFrame(frame, ImageX());
  ParticleY = int16_t(s.BaseY + R(1.01 * s.SphereRadius));
  DrawParticle(ParticleY);
  SetTextStyle(kSmallFont, 0, 7);
  ClearTextArea();
  WriteColumn(kCavityText);
  return StandardWait();
}

// Screen 2: frames 1 to 14, each r / 15 further right, copied over the one before.
bool ShowRub() {
  const int16_t r = SpinnerState.SphereRadius;
  for (int16_t frame = 1; frame <= 14; ++frame)
    PutFrame(frame, int16_t(ImageX() + R(double(r) * frame / 15)));
  ClearTextArea();
  WriteColumn(kRubText);
  return StandardWait();
}

// The lower spinner, drawn as one frame of the spoke spinner: three flat lower spheres and the
// top sphere, each with its radius line, outlined in yellow.
void DrawLowerSpinner() {
  SpinnerStateRec& s = SpinnerState;
  const int16_t r = s.SphereRadius;
  SetColor(14);
  SetFillStyle(kSolidFill, 13);
  ComputeLowerPose();
  FillEllipse(s.AxisX, TopSphereY(), r, r);
  SetFillStyle(kSolidFill, 5);
  FillEllipse(s.Low0X, s.Low0Y, r, r);
  SetFillStyle(kSolidFill, 13);
  Lower0RadiusLine();
  SetFillStyle(kSolidFill, 5);
  FillEllipse(int16_t(s.Low1X - r), s.Low1Y, r, r);
  FillEllipse(int16_t(s.Low2X + r), s.Low2Y, r, r);
  SetFillStyle(kSolidFill, 13);
  Lower1RadiusLine();
  Lower2RadiusLine();
  FillEllipse(s.AxisX, TopSphereY(), r, r);
  TopRadiusLine();
}

// Screen 3: the spinner back at its start, the lattice piece wiped, a second spinner underneath.
bool ShowUnderneath() {
  SpinnerStateRec& s = SpinnerState;
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  // Still frame 14, now at its starting place.
  PutImage(ImageX(), ImageY(), FramePtr, kCopyPut);
  // The strip at the right where the moved images lay.
  int16_t r = s.SphereRadius;
  SetViewPort(int16_t(s.AxisX + R(110.0 * MX / 639)), R(0.4 * r + 17.0 * MY / 479),
              int16_t(s.AxisX + R(r + 110.0 * MX / 639)), R(4.0 * r + 17.0 * MY / 479), true);
  ClearViewPort();
  // The lower left, with the lattice piece. On the 320-pixel mode its right edge lies beyond
  // the screen: the viewport is refused and the whole screen is cleared.
  SetViewPort(0, int16_t(R(5.0 * MY / 479) + 240 * UnitY), int16_t(465 * UnitX), MY, true);
  ClearViewPort();
  WholeScreenViewPort();

  s.SphereRadius = R(50.0 * MX / 639);
  r = s.SphereRadius;
  s.BaseY = int16_t(R(1.4 * r) + 340 * UnitY);
  s.BackRowY = int16_t(s.BaseY - 2 * R(r * std::sin(kPi / 3)));
  s.RingRadius = 1.13 * r;
  s.Phi = 2.71852484;
  s.Phi = s.Phi + 2 * kPi / 15;
  SetLineStyle(kSolidLn, 0, 1);
  DrawLowerSpinner();

  DrawParticle(R(1.01 * ParticleY));
  ClearTextArea();
  WriteColumn(kUnderneathText);
  return StandardWait();
}

// Screen 4: text only; any key returns.
void ShowConclusion() {
  ClearTextArea();
  WriteColumn(kConclusionText);
  SayKeys("any key goes back to the menu");
  ReadKeyUpper();
}

}  // namespace

void RunSectionB() {
  if (!ShowCavity()) return;
  if (!ShowRub()) return;
  if (!ShowUnderneath()) return;
  ShowConclusion();
}

void ResetSectionB() { ParticleY = 0; }
