// The title animation and the rotation-frame cache: two spinners turn beside the title box and
// every step is stored as an image, so the sections can show a turning spinner with one PutImage.
#include <cmath>

#include "essay/essay.h"
#include "platform/platform.h"
#include "spinner/spinner.h"

void* FrameImages[32];
uint16_t FrameImageSizes[32];
uint16_t FrameImageSize;
void* FramePtr;
void* SpinnerImage;
void* SpinnerFootImage;
int16_t ImageLeftX;
int16_t ImageShiftX;

namespace {

constexpr double kFrameStep = 2 * kPi / 15;

// Radius, axis row and lattice-piece rows shared by both builders; AxisX is set by the caller.
void SetTitleSpinnerRows() {
  SpinnerStateRec& s = SpinnerState;
  const int MY = GetMaxY();
  s.BaseY = R(MY / 2.7);
  s.BackRowY = s.BaseY - 2 * R(s.SphereRadius * std::sin(kPi / 3));
  s.CavityY0 = R(s.SphereRadius * (MY / 480.0 * 2) + MY / 2.45);
  s.CavityY1 = s.CavityY0 + 2 * R(s.SphereRadius * std::sin(kPi / 3));
}

// Takes the rectangle into a fresh heap block; records its size for the release at exit.
void* StoreImage(int x1, int y1, int x2, int y2) {
  FrameImageSize = ImageSize(x1, y1, x2, y2);
  void* image = Allocate(FrameImageSize);
  GetImage(x1, y1, x2, y2, image);
  return image;
}

void StoreFrame(int x1, int y1, int x2, int y2) {
  void* image = StoreImage(x1, y1, x2, y2);
  FrameImages[SpinnerState.FrameIndex] = image;
  FrameImageSizes[SpinnerState.FrameIndex] = FrameImageSize;
}

// Shaded frame rectangle: (x1, 0) to (x2, y2) around the right-hand spinner.
struct FrameRect {
  int x1, y1, x2, y2;
};

FrameRect ShadedRect() {
  const int MX = GetMaxX(), MY = GetMaxY();
  const SpinnerStateRec& s = SpinnerState;
  return {s.AxisX - R(MX / 639.0 * 110), 0, s.AxisX + R(MX / 639.0 * 128),
          s.BaseY + R(MY / 479.0 * 50)};
}

FrameRect SpokeRect() {
  const int MX = GetMaxX(), MY = GetMaxY();
  const SpinnerStateRec& s = SpinnerState;
  return {s.AxisX - R(MX / 639.0 * 110), 0, s.AxisX + R(MX / 639.0 * 130),
          s.BaseY + R(MY / 479.0 * 50)};
}

void ShadedFrameStep() {
  SpinnerStateRec& s = SpinnerState;
  s.Phi = s.Phi + kFrameStep;
  SetColor(14);
  ComputeLowerPose();
  ComputeUpperPose();
  DrawShadedSpinner();
  Delay(0);
  const FrameRect f = ShadedRect();
  StoreFrame(f.x1, f.y1, f.x2, f.y2);
  PutImage(f.x1, 0, FrameImages[s.FrameIndex], kXorPut);
  s.FrameIndex = s.FrameIndex + 1;
}

void SpokeFrameStep() {
  SpinnerStateRec& s = SpinnerState;
  const int16_t r = s.SphereRadius;

  if (!s.FirstFrame) {
    // Paint the previous frame over in colour 0, at its own positions and angle.
    SetFillStyle(kSolidFill, 0);
    SetColor(0);
    FillEllipse(s.Low0X, s.Low0Y, r, r);
    Lower0RadiusLine();
    FillEllipse(s.Low1X - r, s.Low1Y, r, r);
    Lower1RadiusLine();
    FillEllipse(s.Low2X + r, s.Low2Y, r, r);
    Lower2RadiusLine();
    FillEllipse(s.AxisX, TopSphereY(), r, r);
    TopRadiusLine();
  }

  s.Phi = s.Phi + kFrameStep;

  SetColor(14);
  SetFillStyle(kSolidFill, 13);
  FillEllipse(s.AxisX, TopSphereY(), r, r);

  ComputeLowerPose();
  SetFillStyle(kSolidFill, 5);
  FillEllipse(s.Low0X, s.Low0Y, r, r);
  Lower0RadiusLine();

  SetFillStyle(kSolidFill, 5);
  FillEllipse(s.Low1X - r, s.Low1Y, r, r);
  FillEllipse(s.Low2X + r, s.Low2Y, r, r);
  Lower1RadiusLine();
  Lower2RadiusLine();

  SetFillStyle(kSolidFill, 13);
  FillEllipse(s.AxisX, TopSphereY(), r, r);
  TopRadiusLine();

  Delay(0);

  const FrameRect f = SpokeRect();
  StoreFrame(f.x1, f.y1, f.x2, f.y2);

  s.FirstFrame = false;
  s.FrameIndex = s.FrameIndex + 1;
}

}  // namespace

void BuildShadedFrames() {
  SpinnerStateRec& s = SpinnerState;
  const int MX = GetMaxX();

  s.MeridianAngle = kMeridianAngle105;
  s.SphereRadius = R(MX / 639.0 * 50);
  s.AxisX = R(MX / 5.0 * 4);
  SetTitleSpinnerRows();

  s.Phi = 0;
  s.RingRadius = s.SphereRadius * 1.13;
  SetLineStyle(kSolidLn, 0, 1);
  s.FrameIndex = 16;

  do { ShadedFrameStep(); } while (s.FrameIndex < 31);

  // Frame 31: one step past 155.76 degrees, just short of a half turn.
  s.Phi = kLastShadedPhi;
  ShadedFrameStep();
  s.Phi = kLastShadedPhi;
  s.FrameIndex = 31;

  const FrameRect f = ShadedRect();
  SetViewPort(f.x1, f.y1, f.x2, f.y2, true);
  ClearViewPort();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

void PlaceRestPoseImages() {
  SpinnerStateRec& s = SpinnerState;
  const int MX = GetMaxX(), MY = GetMaxY();

  s.AxisX = R(MX / 2.5);
  ImageShiftX = 46;
  // 16-bit arithmetic, as the rest of the layout: (29 - FrameIndex) * (MX div 200).
  const int16_t step = static_cast<int16_t>(MX / 200);
  const int16_t back = static_cast<int16_t>((29 - s.FrameIndex) * step);
  ImageLeftX = static_cast<int16_t>(s.AxisX - R(MX / 639.0 * 110) - back);

  s.FrameIndex = 30;
  FramePtr = FrameImages[s.FrameIndex];
  const int16_t top = R(MY / 479.0 * 17);
  PutImage(ImageLeftX + ImageShiftX, top, FramePtr, kCopyPut);

  const int16_t left = static_cast<int16_t>(ImageLeftX + ImageShiftX - 2);

  // The foot strip first: the bottom of the lowest sphere.
  const int fx1 = left + R(MX / 639.0 * 78) - 4;
  const int fy1 = R(MY / 479.0 * 4 * 50 * 1.05) + top;
  const int fx2 = left + R(MX / 639.0 * 2 * 50 * 1.45) + 4;
  const int fy2 = R(MY / 479.0 * 4 * 50 * 1.14) + top;
  SpinnerFootImage = StoreImage(fx1, fy1, fx2, fy2);
  PutImage(fx1, fy1, SpinnerFootImage, kXorPut);

  // Then the body, whose bottom row is the strip's (already wiped) top row.
  const int bx2 = left + 2 * R(MX / 639.0 * 2 * 50 * 1.3);
  const int by2 = R(MY / 479.0 * 4 * 50 * 1.05) + top;
  SpinnerImage = StoreImage(left, top, bx2, by2);
  PutImage(left, top, SpinnerImage, kXorPut);
}

void BuildSpokeFrames() {
  SpinnerStateRec& s = SpinnerState;
  const int MX = GetMaxX();

  s.SphereRadius = R(MX / 639.0 * 50);
  s.AxisX = R(MX / 5.0);
  SetTitleSpinnerRows();

  s.Phi = 0;
  s.FirstFrame = true;
  s.RingRadius = s.SphereRadius * 1.13;
  SetLineStyle(kSolidLn, 0, 1);
  s.FrameIndex = 0;

  do { SpokeFrameStep(); } while (s.FrameIndex != 16);
}

void ReleaseFrameImages() {
  for (int k = 0; k < 32; ++k) {
    Release(FrameImages[k], FrameImageSizes[k]);
    FrameImages[k] = nullptr;
  }
}
