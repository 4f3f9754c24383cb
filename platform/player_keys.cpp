// What the player's keys' header defines: the title that shows the speed and the pause, and the
// lines of --help written from the table of the player's keys.
#include "platform/player_keys.h"

#include <algorithm>
#include <cstdio>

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
