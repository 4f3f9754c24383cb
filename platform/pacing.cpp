// The pacer: emulated drawing time against the real clock.
//
// Every drawing operation charges its pixels (PaceCharge). Whenever emulated time passes a
// refresh (1/70 s) the screen is shown, and if emulated time is ahead of real time the program
// sleeps until real time catches up, blocking on the backend so that keys keep queuing and a
// request to quit ends the program at once. At every wait and Delay (PaceSync) the drawing made
// so far is first allowed its time; the wait itself is real time, so emulated time starts again
// from the real clock afterwards. Headless runs are never paced; at --speed=max the screen is
// still shown once per refresh of real time.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"
#include "platform/pacing.h"
#include "platform/pacing_model.h"
#include "platform/recorder.h"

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

int SleepSliceMs(double aheadMicros) {
  if (aheadMicros < 1000) return 0;
  return int(aheadMicros / 1000);
}

namespace {

struct Pacer {
  Backend* owner = nullptr;
  bool headless = true;
  bool maxSpeed = false;
  EmulatedClock clock{1.0};
  RealRefreshGate gate;
  bool rebasePending = true;   // the next charge starts emulated time from the real clock
  PaceTotals totals;
  double origin = -1;          // real time of the run's first charge, for the log
  std::FILE* log = nullptr;
};

Pacer pacer;
const EmulatedClock kSpeedOne{1.0};

// The pacer of the running program; starts afresh when a new run has a new backend.
Pacer* Current() {
  Backend* b = plat::ActiveBackend();
  if (!b) return nullptr;
  if (pacer.owner != b) {
    if (pacer.log) std::fclose(pacer.log);
    pacer = Pacer();
    pacer.owner = b;
    pacer.headless = b->Headless();
    const double speed = plat::ActiveOptions().speed;
    pacer.maxSpeed = !(speed > 0);
    pacer.clock = EmulatedClock(pacer.maxSpeed ? 1.0 : speed);
    if (const char* path = std::getenv("ROTAVEX_PACE_LOG"); path && *path) {
      pacer.log = std::fopen(path, "w");
      if (pacer.log)
        std::fputs("# event real_us cost_us pen_px block_px fill_px refreshes\n", pacer.log);
    }
  }
  return &pacer;
}

double RealNow(Pacer& p) {
  const double now = double(p.owner->NowMicros());
  if (p.origin < 0) p.origin = now;
  return now;
}

void Log(Pacer& p, const char* event, double realMicros) {
  if (!p.log) return;
  std::fprintf(p.log, "%s %.0f %.0f %lld %lld %lld %lld\n", event, realMicros - p.origin,
               p.totals.costMicros, p.totals.penPixels, p.totals.blockPixels,
               p.totals.fillPixels, p.totals.refreshes);
  std::fflush(p.log);
}

void PumpOrQuit(Pacer& p) {
  if (!p.owner->Pump(plat::ActiveKeys())) plat::QuitNow();
}

// Blocks until real time has reached emulated time, taking keys meanwhile.
void SleepOffLead(Pacer& p) {
  for (;;) {
    const int ms = SleepSliceMs(p.clock.Ahead(RealNow(p)));
    if (ms == 0) return;
    if (!p.owner->Wait(plat::ActiveKeys(), ms)) plat::QuitNow();
  }
}

void Show(Pacer& p) {
  ++p.totals.refreshes;
  plat::PresentNow();
}

}  // namespace

void ResetPacer() {
  if (pacer.log) std::fclose(pacer.log);
  pacer = Pacer();
}

PaceTotals CurrentPaceTotals() {
  Pacer* p = Current();
  return p ? p->totals : PaceTotals{};
}

}  // namespace pace

using namespace pace;

void PaceCharge(PaceKind kind, long pixels) {
  plat::NoteOperation();
  rec::Charge(kind, pixels);
  Pacer* p = Current();
  if (!p || pixels <= 0) return;
  (kind == PaceKind::Pen     ? p->totals.penPixels
   : kind == PaceKind::Block ? p->totals.blockPixels
                             : p->totals.fillPixels) += pixels;
  p->totals.costMicros += kSpeedOne.Cost(kind, pixels);

  if (p->headless) {
    if (p->log && p->rebasePending) {
      p->rebasePending = false;
      Log(*p, "start", RealNow(*p));
    }
    return;
  }
  if (p->maxSpeed) {
    if (p->gate.Due(RealNow(*p))) {
      Show(*p);
      PumpOrQuit(*p);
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
    PumpOrQuit(*p);
    return;
  }
  SleepOffLead(*p);
}

void PaceSync() {
  Pacer* p = Current();
  if (!p) return;
  if (!p->headless && !p->maxSpeed && !p->rebasePending &&
      SleepSliceMs(p->clock.Ahead(RealNow(*p))) > 0) {
    Show(*p);
    SleepOffLead(*p);
  }
  p->rebasePending = true;
  Log(*p, "sync", RealNow(*p));
}

bool PaceShowDue() {
  Pacer* p = Current();
  if (!p || p->headless || !p->maxSpeed) return true;
  return p->gate.Due(RealNow(*p));
}
