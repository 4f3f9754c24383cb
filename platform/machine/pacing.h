// Emulated drawing time. The graphics core reports what each operation touched; the pacer turns
// that into the time a PC of the era would have taken, shows the screen at each 1/70 s of
// emulated time and sleeps so that emulated time keeps pace with real time. A backend that does not
// pace drawing, and --speed=max, are unpaced.
#pragma once

#include "platform/private.h"

#include <cstdint>

enum class PaceKind {
  Pen,    // lines, outlines, arcs, text strokes, single pixels: per pixel
  Block,  // GetImage, PutImage: per pixel
  Fill,   // Bar, ClearViewPort, the inside of FillEllipse: per pixel
};

// Adds the cost of `pixels` pixels of `kind` to emulated time.
void PaceCharge(PaceKind kind, long pixels);
// Called at every wait and every Delay: emulated time catches up with real time before the wait.
void PaceSync();
// Whether a Delay should show the screen now: always when paced; at --speed=max only once per
// refresh of real time, so a run of short pauses does not redraw the window hundreds of times
// a second.
bool PaceShowDue();
// How long until PaceShowDue says so, in microseconds of real time: 0 when it would now.
double PaceShowDueIn();
// Drawing goes on after a stretch that was not paced (a replay): emulated time starts again from
// the real clock.
void PaceResume();
// The player changed the drawing speed (0: max) while the program runs.
void PaceSetSpeed(double speed);
// The player held everything for `micros` of real time (Pause): that time is no drawing time,
// so emulated time moves on by as much and a lead it had over the real clock is kept.
void PaceHeld(double micros);
