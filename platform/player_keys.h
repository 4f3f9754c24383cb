// The player's keys: what a person at the window or the page asks of the player rather than
// of the essay (Pause, the speed, Back, the contents, ...), and the one table of their keys.
//
// A backend turns a key press into a Control with FindPlayerKey and hands it over through
// Backend::TakeControl; --help, the contents and the page's key list are written from
// kPlayerKeys. Nothing here reaches the essay, and nothing of it is traced.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// What a person at the window or the page asks of the platform itself rather than of the
// program: these never reach the keyboard buffer, and none of them is traced, so a run draws
// the same whatever the player does.
enum class Control : uint8_t {
  kPause,       // hold the drawing and its pacing until the next key, which is dropped (the
                // PC's Pause key did so in its BIOS)
  kSlower,      // one step down the speed ladder: 1/4, 1/2, 1, 2, 4, 8, max
  kFaster,      // one step up
  kSaveScreen,  // save the screen as shown into the screenshot folder (PrintScreen)
  kFullScreen,  // full screen on and off: the backend's own, never passed to the machine
  kBack,        // back to the previous wait for a key, its screen as it was when it began
  kForward,     // forward again through the waits Back undid, until another key is pressed
  kContents,    // the contents: the keys, the screens passed and the way to each
  kCopyLink,    // the place in the essay onto the clipboard, as a --keys value
  kRecording,   // start or stop a GIF recording into the screenshot folder
};

// The controls a backend has received and the machine has not taken yet (Backend::TakeControl).
class ControlQueue {
 public:
  void Push(Control c) { queue_.push_back(c); }
  bool Empty() const { return queue_.empty(); }
  bool Take(Control& c) {
    if (queue_.empty()) return false;
    c = queue_.front();
    queue_.pop_front();
    return true;
  }

 private:
  std::deque<Control> queue_;
};

// The player's keys: one table, which the window's and the page's key maps and --help read.
// A key is named as a browser's KeyboardEvent.key names it; the window's key map names SDL's
// keys the same way. `chord` says how it is held: kAny with any modifiers, kCtrl with Ctrl and
// without Alt, kAlt with Alt, kCtrlAlt with both. Rows in a row with the same `what` share one
// line of --help.
enum class KeyChord : uint8_t { kAny, kCtrl, kAlt, kCtrlAlt };
struct PlayerKey {
  const char* key;
  KeyChord chord;
  Control control;
  const char* what;   // what it does, as --help says it
  const char* brief;  // the same in a word or two, where room is short (the contents in CGA)
};
inline constexpr PlayerKey kPlayerKeys[] = {
    {"Pause", KeyChord::kAny, Control::kPause,
     "hold the drawing until the next key, which is dropped", "hold"},
    {"F11", KeyChord::kCtrl, Control::kSlower, "drawing speed down, up: 1/4, 1/2, 1, 2, 4, 8, max",
     "speed"},
    {"F12", KeyChord::kCtrl, Control::kFaster, "drawing speed down, up: 1/4, 1/2, 1, 2, 4, 8, max",
     "speed"},
    {"PrintScreen", KeyChord::kAny, Control::kSaveScreen,
     "save the screen as a PNG (see --screenshot-dir)", "save"},
    {"F5", KeyChord::kCtrl, Control::kSaveScreen, "save the screen as a PNG (see --screenshot-dir)",
     "save"},
    // Ctrl+R first, as the lines that tell of a recording name it: under X, Ctrl+Alt+F5 is the
    // display server's, which switches to a text console (the essay reads no Ctrl+letter).
    {"r", KeyChord::kCtrl, Control::kRecording,
     "start and stop a GIF recording (see --screenshot-dir)", "record"},
    {"F5", KeyChord::kCtrlAlt, Control::kRecording,
     "start and stop a GIF recording (see --screenshot-dir)", "record"},
    {"Enter", KeyChord::kAlt, Control::kFullScreen, "full screen on and off", "full screen"},
    {"ArrowLeft", KeyChord::kAlt, Control::kBack,
     "back a screen; forward again through what was undone", "back, forward"},
    {"ArrowRight", KeyChord::kAlt, Control::kForward,
     "back a screen; forward again through what was undone", "back, forward"},
    {"F1", KeyChord::kAny, Control::kContents, "the contents; the one key taken from the essay",
     "contents"},
    {"l", KeyChord::kCtrl, Control::kCopyLink, "copy the place in the essay as options",
     "copy place"},
};

// The player's key that `key` is when pressed with these modifiers, or null (the key is the
// program's).
inline const PlayerKey* FindPlayerKey(std::string_view key, bool ctrl, bool alt) {
  for (const PlayerKey& k : kPlayerKeys) {
    const bool held = k.chord == KeyChord::kAny || (k.chord == KeyChord::kCtrl && ctrl && !alt) ||
                      (k.chord == KeyChord::kAlt && alt) ||
                      (k.chord == KeyChord::kCtrlAlt && ctrl && alt);
    if (key == k.key && held) return &k;
  }
  return nullptr;
}
// "Ctrl+F11": the key as a person is told to press it.
inline std::string PlayerKeyLabel(const PlayerKey& k) {
  const char* chord = k.chord == KeyChord::kCtrl      ? "Ctrl+"
                      : k.chord == KeyChord::kAlt     ? "Alt+"
                      : k.chord == KeyChord::kCtrlAlt ? "Ctrl+Alt+"
                                                      : "";
  std::string key = k.key;
  if (key.starts_with("Arrow")) key.erase(0, 5);  // "Alt+Left"
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 'a' + 'A');
  return chord + key;
}
// What a first run tells a newcomer over the title, from the table: "F1 opens the contents;
// Alt+Left goes back a screen".
std::string FirstRunHint();
// The lines of --help that list the player's keys, from the table.
std::string PlayerKeysHelp();

// The window's (or the page's) title: "ROTAVEX" at speed 1 and running; otherwise with the
// speed and the pause, as in "ROTAVEX - speed 4x", "ROTAVEX - speed 1/4x, paused", "ROTAVEX -
// speed max", "ROTAVEX - paused". ASCII, the one form the speed is written in everywhere: an X
// window's title reaches many window managers only as Latin-1 text when the program runs in
// the C locale, where other signs would show garbled.
std::string PlayerTitle(double speed, bool paused);
// The speed as the title writes it: "1/4x", "2x", "max" (0).
std::string SpeedName(double speed);
