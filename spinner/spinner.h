// Spheres, spinners and the lattice piece; the shared spinner state; the title animation and the
// cache of 32 rotation frames.
#pragma once

#include <cstdint>

struct SpinnerStateRec {
  int16_t AxisX, BaseY, BackRowY;
  int16_t CavityY0, CavityY1;
  int16_t SphereRadius;
  int16_t Low0X, Low0Y, Low1X, Low1Y, Low2X, Low2Y;
  int16_t Up0X, Up0Y, Up1X, Up1Y, Up2X, Up2Y;
  int16_t Low1DX, Low2DX;
  int16_t Low1NewY, Low2NewY;
  int16_t FrameIndex;
  double Phi;
  double RingRadius;
  double MeridianAngle;
  bool FirstFrame;
};

extern SpinnerStateRec SpinnerState;

// Rotation-frame cache: 0..15 spoke frames, 16..31 shaded frames.
extern void* FrameImages[32];
extern uint16_t FrameImageSizes[32];  // byte size each frame was taken with
extern uint16_t FrameImageSize;       // size of the image taken last
extern void* FramePtr;
extern void* SpinnerImage;
extern void* SpinnerFootImage;
extern int16_t ImageLeftX;
extern int16_t ImageShiftX;

constexpr double kPi = 3.14159265358979323846;
// The meridian angle of every shaded sphere in the title and the lattice piece: 105 degrees.
constexpr double kMeridianAngle105 = 105.0 * kPi / 180.0;
// Phi before the last shaded frame (frame 31 is drawn one step of 2pi/15 further, at 179.76 deg).
constexpr double kLastShadedPhi = 2.7185248;

void DrawSphereShading(int16_t x, int16_t y, int16_t r);
void DrawSphere(int16_t x, int16_t y, int16_t r);
void DrawLatticeCavity();

// Spinner pose: fills Low0..Low2 (with Low1DX, Low2DX, Low1NewY, Low2NewY) from AxisX, BaseY,
// BackRowY, SphereRadius, RingRadius and Phi.
void ComputeLowerPose();
// Fills Up0..Up2.
void ComputeUpperPose();
int16_t TopSphereY();  // R(BaseY - 1.13 * SphereRadius)
// The radius lines of the flat spoke spinner at the current pose: lower spheres 0, 1 and 2 (at
// their drawn centres Low0, Low1 - r and Low2 + r), and the top sphere, whose line leads the
// ring by 45 degrees.
void Lower0RadiusLine();
void Lower1RadiusLine();
void Lower2RadiusLine();
void TopRadiusLine();
// The shaded whole spinner at the current pose (drawing colour set by the caller).
void DrawShadedSpinner();

// A wire globe of radius r at (cx, cy): the lower halves of latitude ellipses 2 + gap pixels
// apart, above and below the centre, in the current colour and line width; then the meridian,
// the outline and the equator in colour 0 with thin lines. Leaves colour 0 and thick lines set.
void DrawGlobeFigure(int16_t cx, int16_t cy, int16_t r, int16_t gap);

// Frames 16..31: shaded spinner at the top right, each drawn, stored and wiped at once.
void BuildShadedFrames();
// SpinnerImage and SpinnerFootImage: the spinner at rest (frame 30) put at the top centre,
// stored in two pieces and wiped.
void PlaceRestPoseImages();
// Frames 0..15: flat spoke spinner at the top left; the last frame stays on the screen.
void BuildSpokeFrames();
// Releases FrameImages[0..31], each with the size it was taken with.
void ReleaseFrameImages();

// Zeroes the spinner state and the image handles, as at program start.
void ResetSpinnerState();
