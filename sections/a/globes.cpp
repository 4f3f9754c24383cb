// Section A, the particle globes: ETA, LAMBDA, SIGMA, XI (the CASCADE) and OMEGA as wire globes
// among the spheres of two spinners or of the wall. A globe's radius is a fixed factor times
// 50 * MX / 639, the sphere radius before rounding, since the radius stands for the mass.
#include <cmath>

#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/a/section_a.h"
#include "sections/a/texts.h"
#include "spinner/spinner.h"

using namespace section_a_text;

namespace {

constexpr int16_t kGlobeCaptionTop = 180;

// The sphere radius unrounded, on which the globe radii are scaled.
double MassUnit() { return 50.0 * GetMaxX() / 639; }

// The two stored spinners, the upper at rest (frame 30) and the lower half a turn on (frame 31).
void PutBothSpinners() {
  const int16_t h = SpinnerHomeX();
  SpinnerState.FrameIndex = 30;
  FramePtr = FrameImages[30];
  PutImage(h, SpinnerImageTop(), FramePtr, kXorPut);
  SpinnerState.FrameIndex = 31;
  FramePtr = FrameImages[31];
  PutImage(h, 231 * GridY, FramePtr, kXorPut);
}

void ClearWholeScreen() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  ClearViewPort();
}

// y of the LAMBDA and XI globes: on the row of the cavity between the two spinners.
int16_t MiddleGlobeY() {
  return static_cast<int16_t>(SpinnerState.BaseY + R(18.0 * GetMaxY() / 479) +
                              R(1.03 * SpinnerState.SphereRadius));
}

}  // namespace

void DrawParticleGlobe(int16_t step) { DrawGlobeFigure(GlobeX, GlobeY, GlobeRadius, step); }

namespace {
void DrawGlobeWithGap(int16_t gap) {
  SetLineStyle(kSolidLn, 0, 1);
  GlobeStep = gap;
  DrawParticleGlobe(GlobeStep);
}
}  // namespace

void DrawEtaGlobe() { DrawGlobeWithGap(5); }
void DrawLambdaGlobe() { DrawGlobeWithGap(3); }
void DrawXiGlobe() { DrawGlobeWithGap(3); }
void DrawSigmaGlobe() { DrawGlobeWithGap(3); }
void DrawOmegaGlobe() { DrawGlobeWithGap(5); }

// Step 8: the ETA globe in the wall's place, on the picture of the two spinners.
bool ShowEta() {
  const int16_t r = SpinnerState.SphereRadius;
  SetColor(10);
  GlobeX = static_cast<int16_t>(SpinnerState.AxisX - r);
  GlobeY = static_cast<int16_t>(SpinnerState.CavityY0 - r);
  GlobeRadius = static_cast<uint16_t>(R(MassUnit() * 0.55735));
  DrawEtaGlobe();
  ClearCaptionColumn(200);
  SetColor(15);
  DrawCaption(kGlobeCaptionTop, kEtaCaption);
  return StandardWait();
}

// Step 9: LAMBDA between the two spinners.
bool ShowLambda() {
  ClearWholeScreen();
  PutBothSpinners();
  SetColor(15);
  DrawCaption(kGlobeCaptionTop, kLambdaCaption);
  SetLineStyle(kSolidLn, 0, 1);
  GlobeX = SpinnerState.AxisX;
  GlobeY = MiddleGlobeY();
  GlobeRadius = static_cast<uint16_t>(R(MassUnit() * 1.124));
  SetColor(2);
  DrawLambdaGlobe();
  return StandardWait();
}

// Step 10: SIGMA, with the light cyan sphere of the lower spinner that it touches.
bool ShowSigma() {
  const int16_t MX = GetMaxX(), MY = GetMaxY(), r = SpinnerState.SphereRadius;
  ClearWholeScreen();
  PutBothSpinners();
  GlobeX = SpinnerState.AxisX;
  GlobeY = static_cast<int16_t>(SpinnerState.BaseY + R(2.1 * r));
  GlobeRadius = static_cast<uint16_t>(R(MassUnit() * 1.27));
  SetColor(15);
  DrawSigmaGlobe();
  SetLineStyle(kSolidLn, 0, 1);
  SetColor(14);
  SetFillStyle(kSolidFill, 11);
  DrawSphere(static_cast<int16_t>(SpinnerState.AxisX + R(4.25 * MX / 639)),
             static_cast<int16_t>(231 * GridY + R(SpinnerState.BaseY / 2.0 + R(33.25 * MY / 479))),
             r);
  SetColor(15);
  DrawCaption(kGlobeCaptionTop, kSigmaCaption);
  return StandardWait();
}

// Step 11: the CASCADE needs the wall again, under the resting spinner.
bool ShowXi() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetColor(15);
  ClearViewPort();
  DrawCaption(kGlobeCaptionTop, kXiCaption);
  SetColor(14);
  SetLineStyle(kSolidLn, 0, 1);
  DrawLatticeCavity();
  SpinnerState.FrameIndex = 30;
  FramePtr = FrameImages[30];
  PutImage(SpinnerHomeX(), SpinnerImageTop(), FramePtr, kXorPut);
  if (!StandardWait()) return false;
  SetColor(12);
  GlobeX = static_cast<int16_t>(SpinnerState.AxisX + SpinnerState.SphereRadius);
  GlobeY = MiddleGlobeY();
  GlobeRadius = static_cast<uint16_t>(R(MassUnit() * 1.31));
  DrawXiGlobe();
  return StandardWait();
}

// Step 12: a spinner built sphere by sphere, turned by 60 degrees, with three spheres that
// extend its bottom layer; the lower spinner is a stored frame; the OMEGA globe sits on them.
bool ShowOmega() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SpinnerStateRec& s = SpinnerState;
  s.MeridianAngle = 7 * kPi / 12;
  SetViewPort(0, 0, MX, MY, false);
  ClearViewPort();
  SetLineStyle(kSolidLn, 0, 1);
  SetColor(14);

  s.SphereRadius = R(50.0 * MX / 639);
  const int16_t r = s.SphereRadius;
  s.AxisX = R(MX / 2.5);
  s.BaseY = R(248.0 * MY / 639);
  s.BackRowY = static_cast<int16_t>(s.BaseY - 2 * R(r * std::sin(kPi / 3)));
  s.CavityY0 = R(r * (MY / 480.0 * 2) + MY / 2.45);
  s.CavityY1 = static_cast<int16_t>(s.CavityY0 + 2 * R(r * std::sin(kPi / 3)));
  s.Phi = kPi / 3;
  s.RingRadius = 1.13 * r;
  ComputeLowerPose();
  ComputeUpperPose();

  SetFillStyle(kSolidFill, 5);
  DrawSphere(s.Low0X, s.Low0Y, r);
  DrawSphere(static_cast<int16_t>(s.Low1X - r), s.Low1Y, r);
  DrawSphere(static_cast<int16_t>(s.Low2X + r), s.Low2Y, r);
  // Three spheres that extend the bottom layer, on a triangle about the middle of lower spheres
  // 0 and 2.
  const double m = (s.Low0X + s.Low2X + r) / 2.0;
  const int16_t t = TriangleRadius;
  const int16_t raised = R(2 * t * std::sin(kPi / 6) + 0.5 * t);
  DrawSphere(R(m), static_cast<int16_t>(s.Low0Y + R(1.5 * t)), r);
  DrawSphere(R(m + 2 * t * std::cos(kPi / 6)), static_cast<int16_t>(s.Low0Y - raised), r);
  DrawSphere(R(m - 2 * t * std::cos(kPi / 6)), static_cast<int16_t>(s.Low0Y - raised), r);
  SetFillStyle(kSolidFill, 13);
  DrawSphere(s.Up0X, s.Up0Y, r);
  DrawSphere(s.Up1X, s.Up1Y, r);
  DrawSphere(s.Up2X, s.Up2Y, r);
  SetFillStyle(kSolidFill, 11);
  DrawSphere(s.AxisX, TopSphereY(), r);

  s.FrameIndex = 20;
  FramePtr = FrameImages[20];
  PutImage(SpinnerHomeX(), static_cast<int16_t>(231 * GridY + r), FramePtr, kXorPut);

  GlobeX = s.AxisX;
  GlobeY = static_cast<int16_t>(s.BaseY + R(1.60735 * r));
  GlobeRadius = static_cast<uint16_t>(R(49.0 * MX / 639 * 1.732));
  SetColor(14);
  DrawOmegaGlobe();

  SetViewPort(0, 0, MX, MY, true);
  SetColor(15);
  DrawCaption(kGlobeCaptionTop, kOmegaCaption);
  return StandardWait();
}
