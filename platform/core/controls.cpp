// The machine's side of the player's controls: input from the backend, then the controls it
// brought. Pause holds the drawing and its pacing until the next key, which is dropped, as the
// PC's BIOS did; Ctrl+F11 and Ctrl+F12 step the speed. None of it reaches the program, and none
// of it is traced: a run draws the same whatever the player does.
#include "platform/core/controls.h"

#include <cstdio>

#include "platform/core/internal.h"
#include "platform/core/pacing.h"

namespace {

constexpr double kLadder[] = {0.25, 0.5, 1, 2, 4, 8};   // then max

}  // namespace

double StepSpeed(double speed, Control step) {
  const bool max = !(speed > 0);
  if (step == Control::kFaster) {
    if (max) return 0;
    for (double s : kLadder)
      if (s > speed) return s;
    return 0;
  }
  if (step != Control::kSlower) return speed;
  if (max) return kLadder[5];
  for (int i = 5; i >= 0; --i)
    if (kLadder[i] < speed) return kLadder[i];
  return speed;
}

std::string PlayerTitle(double speed, bool paused, bool unicode) {
  std::string title = "ROTAVEX";
  if (speed == 1 && !paused) return title;
  const char* times = unicode ? "\u00d7" : "x";
  std::string what;
  if (!(speed > 0)) {
    what = "speed max";
  } else if (speed != 1) {
    char number[32];
    if (speed == 0.25) std::snprintf(number, sizeof number, "%s", unicode ? "\u00bc" : "1/4");
    else if (speed == 0.5) std::snprintf(number, sizeof number, "%s", unicode ? "\u00bd" : "1/2");
    else std::snprintf(number, sizeof number, "%.6g", speed);
    what = std::string("speed ") + number + times;
  }
  if (paused) what += what.empty() ? "paused" : ", paused";
  return title + (unicode ? " \u2013 " : " - ") + what;
}

namespace plat {
namespace {

void ApplySpeedStep(Control step) {
  Machine& m = M();
  const double speed = StepSpeed(m.pacer.speed, step);
  if (speed == m.pacer.speed) return;
  PaceSetSpeed(speed);
  m.backend.ShowPlayerState(speed, m.pacer.paused);
}

// Pause: the screen as drawn so far is shown and everything stands until a key comes; that key
// is dropped, and keys that came with it stay for the program. Speed steps meanwhile take
// effect and the pause goes on.
void HoldUntilKey() {
  Machine& m = M();
  Backend& b = m.backend;
  m.pacer.paused = true;
  PresentNow();
  b.ShowPlayerState(m.pacer.speed, true);
  const uint64_t start = b.NowMicros();
  KeyBuffer held;
  while (!held.HasInput()) {
    if (!b.Wait(held, 250)) QuitNow();
    Control c;
    while (b.TakeControl(c))
      if (c != Control::kPause) ApplySpeedStep(c);
  }
  KeyEntry k;
  held.TakeEntry(k);
  while (held.TakeEntry(k)) m.keys.Push(k);
  m.pacer.paused = false;
  PaceHeld(double(b.NowMicros() - start));
  b.ShowPlayerState(m.pacer.speed, false);
}

void ApplyControls() {
  Backend& b = M().backend;
  Control c;
  while (b.TakeControl(c)) {
    if (c == Control::kPause) HoldUntilKey();
    else ApplySpeedStep(c);
  }
}

}  // namespace

void PumpInput() {
  if (!M().backend.Pump(M().keys)) QuitNow();
  ApplyControls();
}

void WaitInput(int timeoutMs) {
  if (!M().backend.Wait(M().keys, timeoutMs)) QuitNow();
  ApplyControls();
}

}  // namespace plat
