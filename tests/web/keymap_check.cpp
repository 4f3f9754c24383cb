// Checks the browser key mapping (platform/wasm_keymap.cpp) natively, one table row per event.
// Built and run by run_in_chromium.sh; prints one line per failure and "N passed, N failed".
#include <cstdio>
#include <string>

#include "platform/backends/web/wasm_keymap.h"

namespace {

enum Mods { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };

struct Case {
  const char* key;
  const char* code;
  int mods;
  bool deliver;
  uint8_t ch, scan;  // the entry when delivered
  bool prevent;
};

constexpr bool kKeep = true, kPass = false;  // preventDefault or not

const Case kCases[] = {
    // Characters as the layout gave them, Shift and Caps Lock already applied.
    {"a", "KeyA", kNone, true, 'a', 0, kKeep},
    {"Q", "KeyQ", kShift, true, 'Q', 0, kKeep},
    {"!", "Digit1", kShift, true, '!', 0, kKeep},
    {"/", "Slash", kNone, true, '/', 0, kKeep},  // kept from the browser's quick find
    {" ", "Space", kNone, true, 32, 0, kKeep},   // kept from scrolling the page
    {"7", "Numpad7", kNone, true, '7', 0, kKeep},
    // Control keys.
    {"Enter", "Enter", kNone, true, 13, 0, kKeep},
    {"Enter", "NumpadEnter", kNone, true, 13, 0, kKeep},
    {"Enter", "Enter", kCtrl, true, 10, 0, kPass},
    {"Escape", "Escape", kNone, true, 27, 0, kKeep},
    {"Backspace", "Backspace", kNone, true, 8, 0, kKeep},
    {"Backspace", "Backspace", kCtrl, true, 127, 0, kPass},
    {"Tab", "Tab", kNone, true, 9, 0, kKeep},
    {"Tab", "Tab", kShift, true, 0, 15, kKeep},
    // Extended keys: 0 and a scan code.
    {"ArrowUp", "ArrowUp", kNone, true, 0, 72, kKeep},
    {"ArrowLeft", "ArrowLeft", kNone, true, 0, 75, kKeep},
    {"ArrowRight", "ArrowRight", kNone, true, 0, 77, kKeep},
    {"ArrowDown", "ArrowDown", kNone, true, 0, 80, kKeep},
    {"PageUp", "PageUp", kNone, true, 0, 73, kKeep},
    {"PageDown", "PageDown", kNone, true, 0, 81, kKeep},
    {"Home", "Home", kNone, true, 0, 71, kKeep},
    {"End", "End", kNone, true, 0, 79, kKeep},
    {"Insert", "Insert", kNone, true, 0, 82, kKeep},
    {"Delete", "Delete", kNone, true, 0, 83, kKeep},
    {"End", "Numpad1", kNone, true, 0, 79, kKeep},  // the keypad without Num Lock
    {"ArrowRight", "ArrowRight", kCtrl, true, 0, 116, kPass},
    {"ArrowUp", "ArrowUp", kCtrl, false, 0, 0, kPass},  // the PC gave nothing
    {"Home", "Numpad7", kCtrl, true, 0, 119, kPass},
    {"7", "Numpad7", kCtrl, true, 0, 119, kPass},  // Ctrl takes the keypad's cursor key
    {"F2", "F2", kNone, true, 0, 60, kKeep},       // F1 is the player's contents, below
    {"l", "KeyL", kCtrl, true, 12, 0, kPass},      // Ctrl+L stays the browser's address bar
    {"F3", "F3", kNone, true, 0, 61, kKeep},
    {"F10", "F10", kNone, true, 0, 68, kKeep},
    {"F2", "F2", kShift, true, 0, 85, kKeep},
    {"F3", "F3", kCtrl, true, 0, 96, kPass},
    {"F4", "F4", kAlt, true, 0, 107, kPass},
    {"F11", "F11", kNone, true, 0, 133, kPass},  // the browser's full screen still works
    {"F12", "F12", kNone, true, 0, 134, kPass},
    {"F12", "F12", kShift, true, 0, 136, kPass},
    {"F5", "F5", kNone, true, 0, 63, kPass},          // and its reload
    {"F5", "F5", kCtrl | kAlt, true, 0, 108, kPass},  // the page records nothing
    // Ctrl and Alt go by the physical key.
    {"c", "KeyC", kCtrl, true, 3, 0, kPass},
    {"[", "BracketLeft", kCtrl, true, 27, 0, kPass},
    {"x", "KeyX", kAlt, true, 0, 45, kPass},
    {"\xC3\xA5", "KeyA", kAlt, true, 0, 30, kPass},  // a layout's own Alt character
    {"1", "Digit1", kAlt, true, 0, 120, kPass},
    {"=", "Equal", kAlt, true, 0, 131, kPass},
    {"@", "KeyQ", kCtrl | kAlt, true, '@', 0, kPass},  // AltGr
    {"1", "Digit1", kCtrl, false, 0, 0, kPass},
    // Keys that never reach the program.
    {"a", "KeyA", kMeta, false, 0, 0, kPass},
    {"Shift", "ShiftLeft", kShift, false, 0, 0, kPass},
    {"Dead", "Quote", kNone, false, 0, 0, kPass},
    {"\xC3\xA9", "KeyE", kNone, false, 0, 0, kPass},  // outside ASCII
    {"Clear", "Numpad5", kNone, false, 0, 0, kPass},
    {"F13", "F13", kNone, false, 0, 0, kPass},
    {"Unidentified", "", kNone, false, 0, 0, kPass},
    {"Escape", "Escape", kAlt, false, 0, 0, kPass},
};

// The player's keys: never delivered, kept from the browser.
const struct {
  const char* key;
  int mods;
  Control does;
} kPlayerCases[] = {
    {"Pause", kNone, Control::kPause},     {"F11", kCtrl, Control::kSlower},
    {"F12", kCtrl, Control::kFaster},      {"F12", kCtrl | kShift, Control::kFaster},
    {"F5", kCtrl, Control::kSaveScreen},   {"PrintScreen", kNone, Control::kSaveScreen},
    {"Enter", kAlt, Control::kFullScreen}, {"Enter", kCtrl | kAlt, Control::kFullScreen},
    {"ArrowLeft", kAlt, Control::kBack},   {"ArrowRight", kAlt, Control::kForward},
    {"F1", kNone, Control::kContents},     {"F1", kShift, Control::kContents},
};

}  // namespace

int main() {
  int passed = 0, failed = 0;
  for (const Case& c : kCases) {
    const DomKeyResult r =
        MapDomKey(c.key, c.code, c.mods & kShift, c.mods & kCtrl, c.mods & kAlt, c.mods & kMeta);
    const bool ok = r.deliver == c.deliver && r.preventDefault == c.prevent &&
                    (!c.deliver || (r.key.code == c.ch && r.key.scan == c.scan));
    if (ok) {
      ++passed;
      continue;
    }
    ++failed;
    std::printf(
        "FAIL key \"%s\" code \"%s\" mods %d: got deliver %d (%d, %d) prevent %d, "
        "want deliver %d (%d, %d) prevent %d\n",
        c.key, c.code, c.mods, r.deliver, r.key.code, r.key.scan, r.preventDefault, c.deliver, c.ch,
        c.scan, c.prevent);
  }
  for (const auto& c : kPlayerCases) {
    const DomKeyResult r =
        MapDomKey(c.key, c.key, c.mods & kShift, c.mods & kCtrl, c.mods & kAlt, false);
    const bool ok = !r.deliver && r.preventDefault && r.isControl && r.control == c.does;
    if (ok) {
      ++passed;
      continue;
    }
    ++failed;
    std::printf("FAIL player key \"%s\" mods %d: deliver %d prevent %d control %d (%d)\n", c.key,
                c.mods, r.deliver, r.preventDefault, r.isControl, int(r.control));
  }
  std::printf("keymap: %d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
