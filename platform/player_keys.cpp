// What the player's keys' header defines: the title that shows the speed and the pause, and the
// lines of --help written from the table of the player's keys.
#include "platform/player_keys.h"

#include <algorithm>
#include <cstdio>

// Writes the player's speed, pause and keys as text for the title, the first-run hint and --help.
// PlayerTitle builds on SpeedName, while the hint and the help read kPlayerKeys, so a changed row
// there changes both.
std::string SpeedName(double speed) {
  if (!(speed > 0)) return "max";
  if (speed == 0.25) return "1/4x";
  if (speed == 0.5) return "1/2x";
  char number[32];
  std::snprintf(number, sizeof number, "%.6gx", speed);
  return number;
}

std::string PlayerTitle(double speed, bool paused) {
  std::string title = "ROTAVEX";
  if (speed == 1 && !paused) return title;
  std::string what = speed == 1 ? "" : "speed " + SpeedName(speed);
  if (paused) what += what.empty() ? "paused" : ", paused";
  return title + " - " + what;
}

std::string FirstRunHint() {
  std::string contents, back;
  for (const PlayerKey& k : kPlayerKeys) {
    // The first row for a control wins, so the table's order decides which key is named.
    if (k.control == Control::kContents && contents.empty()) contents = PlayerKeyLabel(k);
    if (k.control == Control::kBack && back.empty()) back = PlayerKeyLabel(k);
  }
  return contents + " opens the contents; " + back + " goes back a screen";
}

std::string PlayerKeysHelp() {
  std::string text;
  constexpr size_t kRows = sizeof kPlayerKeys / sizeof kPlayerKeys[0];
  for (size_t i = 0; i < kRows;) {
    std::string keys = PlayerKeyLabel(kPlayerKeys[i]);
    size_t j = i + 1;
    // Only neighbouring rows merge, compared by text: Ctrl+F11 and Ctrl+F12 share one line.
    for (; j < kRows && std::string_view(kPlayerKeys[j].what) == kPlayerKeys[i].what; ++j)
      keys += ", " + PlayerKeyLabel(kPlayerKeys[j]);
    // Pads to 22 columns, or two spaces past longer keys: "Ctrl+F11, Ctrl+F12" is 18 long and gets
    // four.
    keys.resize(std::max<size_t>(keys.size() + 2, 22), ' ');
    text += "  " + keys + kPlayerKeys[i].what + "\n";
    i = j;
  }
  return text;
}
