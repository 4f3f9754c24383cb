// The player's controls: the speed ladder, the title that shows the speed and the pause, and
// the table of the player's keys (platform/host.h) as the key maps and --help read it. The
// machine applies the controls (machine.cpp).
#include "platform/core/controls.h"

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

std::string PlayerTitle(double speed, bool paused) {
  std::string title = "ROTAVEX";
  if (speed == 1 && !paused) return title;
  std::string what;
  if (!(speed > 0)) {
    what = "speed max";
  } else if (speed != 1) {
    char number[32];
    if (speed == 0.25)
      std::snprintf(number, sizeof number, "1/4");
    else if (speed == 0.5)
      std::snprintf(number, sizeof number, "1/2");
    else
      std::snprintf(number, sizeof number, "%.6g", speed);
    what = std::string("speed ") + number + "x";
  }
  if (paused) what += what.empty() ? "paused" : ", paused";
  return title + " - " + what;
}

std::string PlayerKeysHelp() {
  std::string text;
  constexpr size_t kRows = sizeof kPlayerKeys / sizeof kPlayerKeys[0];
  for (size_t i = 0; i < kRows;) {
    std::string keys = PlayerKeyLabel(kPlayerKeys[i]);
    size_t j = i + 1;
    for (; j < kRows && std::string_view(kPlayerKeys[j].what) == kPlayerKeys[i].what; ++j)
      keys += ", " + PlayerKeyLabel(kPlayerKeys[j]);
    keys.resize(std::max<size_t>(keys.size() + 2, 22), ' ');
    text += "  " + keys + kPlayerKeys[i].what + "\n";
    i = j;
  }
  return text;
}
