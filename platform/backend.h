// The backend contract: what a display, a keyboard and a clock must do for the platform to
// run the essay on them. A backend is written from this header alone (and run.h, for the
// options its factory is given); platform/backends/headless/ is the smallest one, and the
// template for a new one.
//
// Sections: the keyboard buffer a backend fills; what is shown; the Backend itself; what a
// backend may call (PlainLine, AbandonRun).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/player_keys.h"

// ================================================================= the keyboard buffer
// The PC's buffer holds up to 15 keys typed ahead. Each entry is one key: a character (its
// code) or an extended key (code 0 and a scan code, read as 0 and then the scan code). When the
// buffer is full further keys are dropped, as the PC did (it beeped).
struct KeyEntry {
  uint8_t code;  // character code; 0 for an extended key
  uint8_t scan;  // scan code of an extended key, 0 otherwise
};

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;
  bool PushChar(uint8_t c) { return Push({c, 0}); }
  bool PushExtended(uint8_t scan) { return Push({0, scan}); }
  bool Push(KeyEntry k);
  // True when ReadKey would return at once (a key, or the second half of an extended key).
  bool HasInput() const { return pendingScan_ != 0 || !keys_.empty(); }
  // The next code ReadKey returns; call only when HasInput().
  uint8_t Take();
  // Takes the oldest whole key (a character or an extended key); false when none is left or the
  // second half of an extended key is still to be read.
  bool TakeEntry(KeyEntry& k);
  void Clear() {
    keys_.clear();
    pendingScan_ = 0;
  }

 private:
  std::deque<KeyEntry> keys_;
  uint8_t pendingScan_ = 0;
};

// Scan codes of the named extended keys.
constexpr uint8_t kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanDown = 80, kScanPgUp = 73,
                  kScanPgDn = 81, kScanHome = 71, kScanEnd = 79, kScanIns = 82, kScanDel = 83,
                  kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;

// ================================================================= what is shown
// A rectangle of the screen, both corners included. The default covers any screen whole; one
// with x2 < x1 or y2 < y1 is empty.
struct ScreenRect {
  int x1 = 0, y1 = 0, x2 = INT_MAX, y2 = INT_MAX;

  static constexpr ScreenRect Nothing() { return {0, 0, -1, -1}; }
  bool Empty() const { return x2 < x1 || y2 < y1; }
  // Grows to take in the rectangle (ax1, ay1)-(ax2, ay2), which must not be empty.
  void Add(int ax1, int ay1, int ax2, int ay2) {
    if (Empty()) {
      *this = {ax1, ay1, ax2, ay2};
      return;
    }
    x1 = std::min(x1, ax1);
    y1 = std::min(y1, ay1);
    x2 = std::max(x2, ax2);
    y2 = std::max(y2, ay2);
  }
  void Add(const ScreenRect& r) {
    if (!r.Empty()) Add(r.x1, r.y1, r.x2, r.y2);
  }
  // The part that lies on a screen of width x height.
  ScreenRect Within(int width, int height) const {
    ScreenRect r{std::max(x1, 0), std::max(y1, 0), std::min(x2, width - 1),
                 std::min(y2, height - 1)};
    return r.Empty() ? Nothing() : r;
  }
  bool operator==(const ScreenRect&) const = default;
};

// A screen as it is to be shown: palette indices plus the 8-bit RGB of each index, already
// resolved through the palette, background colour and colour registers.
struct ShownScreen {
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;  // width * height indices, row by row
  uint8_t rgb[16][3] = {};
  // What may differ from the screen given to the backend's previous Present: nothing outside
  // it has been drawn on since, and the colours are the same unless it is the whole screen (a
  // change of palette or background marks the whole screen). The default, the whole screen, is
  // always right.
  ScreenRect changed;
};

// Where a run stands at a wait for a key (Backend::PlaceReached).
struct PlaceInfo {
  uint64_t wait = 0;  // the wait's number in this run, from 1, as --shots numbers them
  // The place as a key script: "{Replay N}" and the keys that lead there. Made when asked, as
  // it grows with the run; valid during PlaceReached.
  std::function<std::string()> keys;
  std::string firstLine;  // the first line of words drawn since the wait before, or ""
  // The screen as the contents' map names it, and the part of the essay it is in ("A  the
  // spinners", "The title and the menu").
  std::string title, section;
  std::string accepts;  // what the screen accepts, in words ("any key", "Enter")
  std::vector<std::pair<char, std::string>> choices;  // what it offers ('A', "the spinners")
};

// How the player left the window (Backend::WindowLeft).
struct WindowState {
  int zoom = 1;             // the picture's size as a multiple of the mode's
  bool fullscreen = false;  // in full screen
};

// ================================================================= the Backend
// Where the screen is shown, where keys come from and what time it is. The machine owns the
// screen and draws into memory; a backend only shows finished screens and delivers input. The
// headless backend, the SDL window and the web page implement this one contract, and the
// machine never asks which one it has: what differs between them is said by the three
// behaviours below.
class Backend {
 public:
  virtual ~Backend() = default;

  // --- behaviours
  // True: drawing takes the time a PC of the era took (platform/machine/pacing_model.h); the
  // screen is shown at each 1/70 s of that time and the program sleeps off any lead over
  // NowMicros. False: drawing takes no time and the screen is shown only at waits and Delays.
  virtual bool PacesDrawing() const = 0;
  // True: Delay(ms) lasts ms of NowMicros, taking input meanwhile. False: it returns at once.
  virtual bool SleepsInDelay() const = 0;
  // True: someone may still type, so a wait with no key left blocks in Wait until one comes.
  // False: nobody types beyond the key script, so a wait with no key left ends the run with
  // "rotavex: key script ended" and exit code 2.
  virtual bool HasTypist() const = 0;

  // --- the display
  // True when a display exists; false makes DetectGraph report no graphics hardware.
  virtual bool Available() = 0;
  // A mode of this size has been set (InitGraph) / left (CloseGraph). False: it cannot be shown.
  virtual bool OpenMode(int width, int height) = 0;
  virtual void CloseMode() = 0;
  // Shows `screen` now. Called at each 1/70 s of emulated time, at every wait and every Delay.
  virtual void Present(const ShownScreen& screen) = 0;
  // The texts drawn since the previous wait for a key, in drawing order, as UTF-8 lines (blank
  // ones left out); called at every wait for a key, before it blocks or the key script answers
  // it. A backend that can show words as text (the web page) shows them; the others need not.
  virtual void ShowTexts(const std::vector<std::string>& lines) { (void)lines; }
  // How the screen reaches the display and why, once a mode is open (for the pace log); empty
  // when there is nothing to say.
  virtual std::string Presenting() const { return {}; }

  // --- input and time
  // Moves the keys the user has typed into `keys` without blocking. Returns false when the user
  // asked to quit (window closed, SIGINT, SIGTERM).
  virtual bool Pump(KeyBuffer& keys) = 0;
  // Like Pump, but first blocks until input arrives or `timeoutMs` has passed.
  virtual bool Wait(KeyBuffer& keys, int timeoutMs) = 0;
  // Real time in microseconds from an arbitrary start.
  virtual uint64_t NowMicros() = 0;
  // The exit code a request to quit (Pump or Wait returned false) ends the run with: 0 when the
  // window was closed, 128 + the signal's number for SIGINT (130), SIGTERM (143) and SIGHUP
  // (129).
  virtual int QuitCode() const { return 0; }
  // True once a signal has asked the program to quit. The machine looks at it at every drawing
  // operation, so that a run that draws without reading the keyboard (an animation, a headless
  // recording) ends at once too, with its files finished.
  virtual bool QuitAsked() const { return false; }

  // --- the player's controls
  // The window and the page have them; the headless backend has none, as nobody is there to
  // press them, and keeps these defaults.
  // Takes the oldest control asked for and not yet taken; false when there is none. The machine
  // calls it after every Pump and Wait. A Wait may end early when a control comes. The machine
  // applies kPause, the speed steps and kSaveScreen (the screen as drawn goes to the capture,
  // which writes it into the screenshot folder and says where); kFullScreen is the backend's
  // own and a backend that saves screens its own way (the page downloads them) keeps
  // kSaveScreen too.
  virtual bool TakeControl(Control&) { return false; }
  // The drawing speed (0: max) or the pause has changed: show it (PlayerTitle, in the window's
  // title).
  virtual void ShowPlayerState(double /*speed*/, bool /*paused*/) {}
  // Tells the person at the player what a control did ("screen saved as ...", "speed 2x"):
  // where there is a picture, the words over it for a moment (platform/notice.h), never drawn
  // into the program's screen; and when `said`, one line on standard error (PlainLine), which
  // is all the default does. The speed and the pause, which the title shows, are not said.
  virtual void ShowNotice(const std::string& line, bool said);
  // Puts `text` on the clipboard (Control::kCopyLink); false when there is none.
  virtual bool CopyText(const std::string& /*text*/) { return false; }
  // A wait for a key has begun and is shown (PlaceInfo): for a backend that keeps its own
  // history of places (the page: its Back button, links, the place kept for next time).
  virtual void PlaceReached(const PlaceInfo& /*place*/) {}

  // --- what the player left
  // For the settings a window's run remembers (docs/window.md), called once the run has ended
  // and the mode is closed: the size the window came to as the player left it, as a zoom, and
  // whether it was in full screen; nothing when no window was shown, and nothing is remembered
  // then.
  virtual std::optional<WindowState> WindowLeft() const { return std::nullopt; }
};

// ================================================================= what a backend may call
// Says on standard error, in today's words, why the program cannot go on or what the player's
// key did: "rotavex: " and `text`, one line. Every such line of the platform goes through here
// (PlainLineText is the line itself, for a text that goes on with more lines).
void PlainLine(const std::string& text);
std::string PlainLineText(const std::string& text);

// For a backend that finds the run cannot go on at a place the program cannot be unwound from
// (the window system's callback when the display has gone away): says `why` in a plain line,
// finishes the files of the run in progress as at its end and ends the process with `code`.
[[noreturn]] void AbandonRun(int code, const std::string& why);
