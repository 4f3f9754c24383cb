// The pacer: emulated drawing time against the real clock.
//
// Every drawing operation charges its pixels (PaceCharge). Whenever emulated time passes a
// refresh (1/70 s) the screen is shown, and if emulated time is ahead of real time the program
// sleeps until real time catches up, blocking on the backend so that keys keep queuing and a
// request to quit ends the program at once. At every wait and Delay (PaceSync) the drawing made
// so far is first allowed its time; the wait itself is real time, so emulated time starts again
// from the real clock afterwards. A backend that does not pace drawing (headless) is never
// paced; at --speed=max the screen is still shown once per refresh of real time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/machine/pacing_model.h"

namespace pace {

double EmulatedClock::Cost(PaceKind kind, long pixels) const {
  if (pixels <= 0) return 0;
  const double perPixel = kind == PaceKind::Pen     ? model_.penMicros
                          : kind == PaceKind::Block ? model_.blockMicros
                                                    : model_.fillMicros;
  return double(pixels) * perPixel / speed_;
}

bool EmulatedClock::Charge(PaceKind kind, long pixels) {
  const double cost = Cost(kind, pixels);
  now_ += cost;
  sinceRefresh_ += cost;
  if (sinceRefresh_ < kRefreshMicros) return false;
  sinceRefresh_ = std::fmod(sinceRefresh_, kRefreshMicros);
  return true;
}

bool RealRefreshGate::Due(double realMicros) {
  if (started_ && realMicros - last_ < kRefreshMicros) return false;
  started_ = true;
  last_ = realMicros;
  return true;
}

double RealRefreshGate::DueIn(double realMicros) const {
  if (!started_) return 0;
  return std::max(0.0, last_ + kRefreshMicros - realMicros);
}

int SleepSliceMs(double aheadMicros) {
  if (aheadMicros < 1000) return 0;
  return int(aheadMicros / 1000);
}

namespace {

using plat::M;
using plat::Pacer;
const EmulatedClock kSpeedOne{1.0};
constexpr int kUnpacedClockEvery = 16;

double RealNow(Pacer& p) {
  const double now = double(M().backend.NowMicros());
  if (p.origin < 0) p.origin = now;
  return now;
}

void Log(Pacer& p, const char* event, double realMicros) {
  M().watcher.Paced(event, realMicros - p.origin, p.totals);
}

// Blocks until real time has reached emulated time, taking keys meanwhile; a step to max on the
// way ends it.
void SleepOffLead(Pacer& p) {
  while (!p.maxSpeed) {
    const int ms = SleepSliceMs(p.clock.Ahead(RealNow(p)));
    if (ms == 0) return;
    plat::WaitInput(ms);
  }
}

void Show(Pacer& p) {
  ++p.totals.refreshes;
  plat::PresentNow();
}

}  // namespace

}  // namespace pace

using namespace pace;

plat::Pacer::Pacer(double s)
    : speed(s > 0 ? s : 0), maxSpeed(!(s > 0)), clock(maxSpeed ? 1.0 : s) {}

void PaceSetSpeed(double speed) {
  Pacer& p = M().pacer;
  const bool wasMax = p.maxSpeed;
  p.speed = speed > 0 ? speed : 0;
  p.maxSpeed = !(speed > 0);
  if (p.maxSpeed) return;
  p.clock.SetSpeed(speed);
  // Unpaced drawing kept no emulated time: it starts again from the real clock.
  if (wasMax) p.rebasePending = true;
}

void PaceResume() {
  Pacer& p = M().pacer;
  p.rebasePending = true;
  p.burstStart = -1;
}

void PaceHeld(double micros) {
  Pacer& p = M().pacer;
  p.pausedMicros += micros;
  if (!p.maxSpeed && !p.rebasePending) p.clock.Rebase(p.clock.Now() + micros);
}

void PaceCharge(PaceKind kind, long pixels) {
  plat::NoteOperation();
  M().watcher.Drawn(kind, pixels);
  Pacer* p = &M().pacer;
  if (pixels <= 0) return;
  (kind == PaceKind::Pen     ? p->totals.penPixels
   : kind == PaceKind::Block ? p->totals.blockPixels
                             : p->totals.fillPixels) += pixels;
  p->totals.costMicros += kSpeedOne.Cost(kind, pixels);
  M().counts.drawingMicros = p->totals.costMicros;
  if (M().replay.active) return;  // counted, but neither paced nor shown

  if (!M().backend.PacesDrawing()) {
    if (p->rebasePending) {
      p->rebasePending = false;
      Log(*p, "start", RealNow(*p));
    }
    return;
  }
  if (p->maxSpeed) {
    // Unpaced, the screen is shown once per refresh of real time while drawing goes on, but not
    // in the first refresh after a pause: what is drawn then may be a passing state that the
    // next pause shows settled (section D paints its ball over and at once draws it again), and
    // shown now it would stay up for a whole refresh. The real clock is read at the first
    // drawing after a pause and then at every kUnpacedClockEvery-th: unpaced, an operation takes
    // a small part of a refresh, and reading the clock costs more than most (on the page, a call
    // into the browser).
    if (p->burstStart >= 0 && ++p->unreadOperations < kUnpacedClockEvery) return;
    p->unreadOperations = 0;
    const double now = RealNow(*p);
    if (p->burstStart < 0) p->burstStart = now;
    if (now - p->burstStart >= kRefreshMicros && p->gate.Due(now)) {
      Show(*p);
      plat::PumpInput();
    }
    return;
  }
  if (p->rebasePending) {
    const double now = RealNow(*p);
    p->clock.Rebase(now);
    p->clock.RestartRefresh();
    p->rebasePending = false;
    Log(*p, "start", now);
  }
  if (!p->clock.Charge(kind, pixels)) return;
  Show(*p);
  const double now = RealNow(*p);
  if (p->clock.Ahead(now) < 0) {
    // Drawing here is slower than the machine modelled: go on from the real clock.
    p->clock.Rebase(now);
    plat::PumpInput();
    return;
  }
  SleepOffLead(*p);
}

void PaceSync() {
  Pacer* p = &M().pacer;
  const bool paced = M().backend.PacesDrawing();
  if (paced && !p->maxSpeed && !p->rebasePending && SleepSliceMs(p->clock.Ahead(RealNow(*p))) > 0) {
    Show(*p);
    SleepOffLead(*p);
  }
  p->rebasePending = true;
  p->burstStart = -1;
  Log(*p, "sync", RealNow(*p));
}

bool PaceShowDue() {
  Pacer* p = &M().pacer;
  if (!M().backend.PacesDrawing() || !p->maxSpeed) return true;
  return p->gate.Due(RealNow(*p));
}

double PaceShowDueIn() {
  Pacer* p = &M().pacer;
  if (!M().backend.PacesDrawing() || !p->maxSpeed) return 0;
  return p->gate.DueIn(RealNow(*p));
}
