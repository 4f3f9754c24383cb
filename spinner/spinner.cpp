// Spheres, spinners and the lattice piece around a cavity; the shared spinner state and the
// key reader the sections wait with.
#include "spinner/spinner.h"

#include <cmath>
#include <cstring>

#include "essay/essay.h"
#include "platform/platform.h"

SpinnerStateRec SpinnerState;

// The meridian arc of a sphere, turned to MeridianAngle about the vertical axis, and the front
// half of its equator.
void DrawSphereShading(int16_t x, int16_t y, int16_t r) {
  const double a = SpinnerState.MeridianAngle;
  const int16_t w = R(std::fabs(std::cos(a)) * r);
  if ((a >= 0 && a < kPi / 2) || (a >= kPi && a < 3 * kPi / 2)) {
    Ellipse(x, y, 270, 90, w, r);  // right half
  } else if ((a >= kPi / 2 && a < kPi) || (a >= 3 * kPi / 2 && a < 2 * kPi)) {
    Ellipse(x, y, 90, 270, w, r);  // left half
  }
  Ellipse(x, y, 180, 360, r, R(r * 0.1));
}

void DrawSphere(int16_t x, int16_t y, int16_t r) {
  FillEllipse(x, y, r, r);
  DrawSphereShading(x, y, r);
}

// Nine spheres in three layers: the place of a missing particle.
void DrawLatticeCavity() {
  const int16_t x = SpinnerState.AxisX;
  const int16_t r = SpinnerState.SphereRadius;
  const int16_t y0 = SpinnerState.CavityY0;
  const int16_t y1 = SpinnerState.CavityY1;
  const int16_t s = R(r * 0.57735);
  const int16_t t = R(r * 1.13 + 0.57735);  // 0.57735 is added in pixels

  SpinnerState.MeridianAngle = kMeridianAngle105;
  SetFillStyle(kSolidFill, 5);
  DrawSphere(x - r, y1, r);
  DrawSphere(x + r, y1, r);
  DrawSphere(x + 2 * r, y0, r);
  DrawSphere(x, y0, r);

  SetFillStyle(kSolidFill, 13);
  DrawSphere(x - r, y0 + s, r);
  DrawSphere(x + r, y0 + s, r);
  DrawSphere(x + 3 * r, y0 + 2 * s, r);

  SetFillStyle(kSolidFill, 11);
  DrawSphere(x, y0 + t, r);
  DrawSphere(x + 2 * r, y0 + t, r);
}

// The three lower ring spheres at ring angles Phi, Phi + 2pi/3 and Phi + 4pi/3. Spheres 1 and 2
// take their circle centre from the rear row (BackRowY + 0.57 r) rather than BaseY - h.
void ComputeLowerPose() {
  SpinnerStateRec& s = SpinnerState;
  const int16_t r = s.SphereRadius;
  const double h = s.RingRadius;
  const double phi = s.Phi;

  s.Low0X = s.AxisX + R(h * std::sin(phi));
  s.Low0Y = R((s.BaseY - h) + h * std::cos(phi));

  s.Low1DX = R(h * std::sin(phi + 2 * kPi / 3));
  s.Low1NewY = R((s.BackRowY + 0.57 * r) + h * std::cos(phi + 2 * kPi / 3));
  s.Low1X = s.AxisX + r + s.Low1DX;
  s.Low1Y = s.Low1NewY;

  s.Low2DX = R(h * std::sin(phi + 4 * kPi / 3));
  s.Low2NewY = R((s.BackRowY + 0.57 * r) + h * std::cos(phi + 4 * kPi / 3));
  s.Low2X = s.AxisX - r + s.Low2DX;
  s.Low2Y = s.Low2NewY;
}

// The three upper ring spheres, turned by 60 degrees against the lower ones.
void ComputeUpperPose() {
  SpinnerStateRec& s = SpinnerState;
  const double h = s.RingRadius;
  const double phi = s.Phi;
  const double centreY = s.BaseY - h;

  s.Up0X = s.AxisX + R(h * std::sin(phi + kPi / 3));
  s.Up0Y = R(centreY + h * std::cos(phi + kPi / 3));
  s.Up1X = s.AxisX + R(h * std::sin(phi + kPi));
  s.Up1Y = R(centreY + h * std::cos(phi + kPi));
  s.Up2X = s.AxisX + R(h * std::sin(phi + 5 * kPi / 3));
  s.Up2Y = R(centreY + h * std::cos(phi + 5 * kPi / 3));
}

int16_t TopSphereY() { return R(SpinnerState.BaseY - 1.13 * SpinnerState.SphereRadius); }

namespace {

// A radius line of the spoke spinner, from a rim point to the sphere's drawn centre.
void LowerRadiusLine(int16_t cx, int16_t cy, double angle) {
  const int16_t r = SpinnerState.SphereRadius;
  Line(cx + R(r * std::sin(angle)), cy + R(r * std::cos(angle)), cx, cy);
}

}  // namespace

void Lower0RadiusLine() {
  const SpinnerStateRec& s = SpinnerState;
  LowerRadiusLine(s.Low0X, s.Low0Y, s.Phi);
}

void Lower1RadiusLine() {
  const SpinnerStateRec& s = SpinnerState;
  LowerRadiusLine(s.Low1X - s.SphereRadius, s.Low1Y, s.Phi + 2 * kPi / 3);
}

void Lower2RadiusLine() {
  const SpinnerStateRec& s = SpinnerState;
  LowerRadiusLine(s.Low2X + s.SphereRadius, s.Low2Y, s.Phi + 4 * kPi / 3);
}

// The top sphere's line leads the ring by 45 degrees; its rim point is taken about
// BaseY - 1.2 r and stretched by 1.025, so it lies a little off the disc's rim.
void TopRadiusLine() {
  const SpinnerStateRec& s = SpinnerState;
  const int16_t r = s.SphereRadius;
  const double a = s.Phi + kPi / 4;
  Line(s.AxisX + R(r * std::sin(a)), R(1.025 * ((s.BaseY - 1.2 * r) + r * std::cos(a))), s.AxisX,
       TopSphereY());
}

// Seven shaded spheres: top (under everything), lower ring, upper ring, top again on top.
void DrawShadedSpinner() {
  const SpinnerStateRec& s = SpinnerState;
  const int16_t r = s.SphereRadius;
  const int16_t topY = TopSphereY();

  SetFillStyle(kSolidFill, 13);
  DrawSphere(s.AxisX, topY, r);

  SetFillStyle(kSolidFill, 5);
  DrawSphere(s.Low0X, s.Low0Y, r);
  DrawSphere(s.Low1X - r, s.Low1Y, r);
  DrawSphere(s.Low2X + r, s.Low2Y, r);

  SetFillStyle(kSolidFill, 13);
  DrawSphere(s.Up0X, s.Up0Y, r);
  DrawSphere(s.Up1X, s.Up1Y, r);
  DrawSphere(s.Up2X, s.Up2Y, r);

  SetFillStyle(kSolidFill, 11);
  DrawSphere(s.AxisX, topY, r);
}

void ResetSpinnerState() {
  std::memset(&SpinnerState, 0, sizeof SpinnerState);
  SpinnerState.Phi = 0;
  SpinnerState.RingRadius = 0;
  SpinnerState.MeridianAngle = 0;
  SpinnerState.FirstFrame = false;
  for (int k = 0; k < 32; ++k) {
    FrameImages[k] = nullptr;
    FrameImageSizes[k] = 0;
  }
  FrameImageSize = 0;
  FramePtr = nullptr;
  SpinnerImage = nullptr;
  SpinnerFootImage = nullptr;
  ImageLeftX = 0;
  ImageShiftX = 0;
}

void DrawGlobeFigure(int16_t cx, int16_t cy, int16_t r, int16_t gap) {
  for (int16_t i = 0; i < r; i = int16_t(i + 2 + gap)) {
    // Half chord of the circle at height r - i above or below the centre; 2ri in 32 bits.
    const int32_t chord = 2 * int32_t(r) * i - int32_t(i) * i;
    const int16_t xr = R(std::sqrt(static_cast<double>(chord)));
    const int16_t yr = R(0.15 * i);
    Ellipse(cx, int16_t(cy - (r - i)), 180, 360, xr, yr);
    Ellipse(cx, int16_t(cy + (r - i)), 180, 360, xr, yr);
  }
  SetColor(0);
  SetLineStyle(kSolidLn, 0, 1);
  Ellipse(cx, cy, 270, 90, R(0.15 * r), r);
  Circle(cx, cy, r);
  Ellipse(cx, cy, 180, 360, r, R(0.15 * r));
  SetLineStyle(kSolidLn, 0, 3);
}
