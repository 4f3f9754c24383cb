// The speed ladder the player's Ctrl+F11 and Ctrl+F12 step along.
#include "platform/player/controls.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kLadder[] = {0.25, 0.5, 1, 2, 4, 8};  // then max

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
