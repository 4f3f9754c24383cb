// The arithmetic of the drawing-time model, kept apart from the clock and the window so that
// it can be checked on its own.
//
// The machine modelled is a 386/486 of the early nineties with a 16-bit ISA VGA card, where
// every pixel went through the card's planar memory over the slow bus:
// - Fills (Bar, ClearViewPort, the inside of FillEllipse) used the card's set/reset logic: one
//   byte written covers eight pixels in all four planes at once.
// - Image transfers (GetImage, PutImage) moved each of the four planes separately, reading
//   them back for GetImage and for an exclusive-or put: several bus cycles per eight pixels.
// - Pen drawing (lines, outlines, arcs, thick circles, text, single pixels) set one pixel per
//   step: the driver computed the next point, loaded the bit mask, did a latch read and a
//   write, so a pen pixel cost some thirty times an image pixel.
//
// The costs below are calibrated against how the program's animations looked on such a
// machine: the title animation about 3 s, one turn of 15 stored frames (241 x 228 pixels each)
// about a third of a second, section D's first showing, 48 thickly filled balls and a chart of
// wire globes, about 7 s.
#pragma once

#include "platform/private.h"

#include <cstdint>

#include "platform/machine/pacing.h"

namespace pace {

struct CostModel {
  double penMicros;    // per pixel drawn with the pen
  double blockMicros;  // per pixel of an image transfer
  double fillMicros;   // per pixel of a solid fill
};

inline constexpr CostModel kEraModel{13.0, 0.38, 0.08};

// The VGA's refresh: the screen is shown at every 1/70 s of emulated time.
inline constexpr double kRefreshMicros = 1e6 / 70.0;

// Emulated time of a run, in microseconds on the same scale as the real clock it is compared
// with. It only adds and compares; the caller reads the real clock and sleeps.
class EmulatedClock {
 public:
  // `speed` multiplies the drawing speed (2 draws twice as fast); it must be above 0.
  explicit EmulatedClock(double speed, CostModel model = kEraModel)
      : speed_(speed), model_(model) {}

  // Adds the cost of `pixels` pixels of `kind`. Returns true when emulated time has passed at
  // least one refresh since the last one, that is when the screen is due to be shown.
  bool Charge(PaceKind kind, long pixels);

  // Microseconds by which emulated time is ahead of `realMicros` (negative when behind).
  double Ahead(double realMicros) const { return now_ - realMicros; }

  // Emulated time jumps to `realMicros`: after a wait or a Delay, whose real time is not
  // drawing time, and whenever drawing has fallen behind real time, so that no lead builds up
  // that a later animation would then run through unpaced.
  void Rebase(double realMicros) { now_ = realMicros; }
  // Starts the refresh count afresh (the screen has just been shown).
  void RestartRefresh() { sinceRefresh_ = 0; }

  double Now() const { return now_; }
  // Later charges cost as at `speed` (above 0).
  void SetSpeed(double speed) { speed_ = speed; }
  // Drawing cost of `pixels` of `kind` at this clock's speed.
  double Cost(PaceKind kind, long pixels) const;

 private:
  double speed_;
  CostModel model_;
  double now_ = 0;
  double sinceRefresh_ = 0;
};

// At --speed=max the screen is shown at most once per refresh of real time.
class RealRefreshGate {
 public:
  // True when `realMicros` is a refresh or more past the last time this returned true.
  bool Due(double realMicros);
  // How long from `realMicros` until Due would say so: 0 when it would now.
  double DueIn(double realMicros) const;

 private:
  bool started_ = false;
  double last_ = 0;
};

// How long to block, in milliseconds, when emulated time is `aheadMicros` ahead of real time:
// whole milliseconds not beyond the lead, 0 once it is under a millisecond (the rest is left to
// the next refresh, whose target is absolute, so nothing accumulates).
int SleepSliceMs(double aheadMicros);

// Totals of a run so far, for measurements (ROTAVEX_PACE_LOG, see docs/window.md).
struct PaceTotals {
  long long penPixels = 0, blockPixels = 0, fillPixels = 0;
  double costMicros = 0;    // emulated drawing time at speed 1
  long long refreshes = 0;  // times the pacer showed the screen
};

}  // namespace pace
