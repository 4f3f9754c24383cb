// ROTAVEX platform layer, the host's side: what main(), a backend author and the tests use.
// The essay itself sees only platform/platform.h. Everything under platform/*/ is private to
// the platform library.
//
// A run: RunPlatform(options, program, window) builds one machine (screen, heap, keyboard
// buffer, pacer, trace) for `options`, runs `program` on it, destroys it and returns what the
// run left (RunResult). The machine never calls the operating system for time or input: both
// come through the Backend, and files (shots, traces, recordings, screenshots) are written by
// the capture the runner wires in. A backend is written from this header alone.
//
// Sections: the keyboard buffer; the player's controls and keys; the Backend contract; options;
// what a run leaves; running.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// ================================================================= the player's controls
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
  kRecord,      // start or stop a GIF recording into the screenshot folder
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
    {"F5", KeyChord::kCtrlAlt, Control::kRecord,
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
// The lines of --help that list the player's keys, from the table.
std::string PlayerKeysHelp();

// The window's (or the page's) title: "ROTAVEX" at speed 1 and running; otherwise with the
// speed and the pause, as in "ROTAVEX - speed 4x", "ROTAVEX - speed 1/4x, paused", "ROTAVEX -
// speed max", "ROTAVEX - paused". ASCII, the one form the speed is written in everywhere: an X
// window's title reaches many window managers only as Latin-1 text when the program runs in
// the C locale, where other signs would show garbled.
std::string PlayerTitle(double speed, bool paused);

// Says on standard error, in today's words, why the program cannot go on or what the player's
// key did: "rotavex: " and `text`, one line. Every such line of the platform goes through here
// (PlainLineText is the line itself, for a text that goes on with more lines).
void PlainLine(const std::string& text);
std::string PlainLineText(const std::string& text);

// ================================================================= backends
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

struct PlatformOptions;

// Where the screen is shown, where keys come from and what time it is. The machine owns the
// screen and draws into memory; a backend only shows finished screens and delivers input. The
// headless backend, the SDL window and the web page implement this one contract, and the
// machine never asks which one it has: what differs between them is said by the three
// behaviours below.
class Backend {
 public:
  virtual ~Backend() = default;

  // --- behaviours
  // True: drawing takes the time a PC of the era took (platform/core/pacing_model.h); the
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
  // Puts `text` on the clipboard (Control::kCopyLink); false when there is none.
  virtual bool CopyText(const std::string& /*text*/) { return false; }
  // A wait for a key has begun and is shown (PlaceInfo): for a backend that keeps its own
  // history of places (the page: its Back button, links, the place kept for next time).
  virtual void PlaceReached(const struct PlaceInfo& /*place*/) {}

  // --- what the player left
  // For the settings a window's run remembers (docs/window.md), called once the run has ended
  // and the mode is closed: sets in `settings` (the run's options) the zoom the window's size
  // came to as the player left it, and whether it was in full screen, and returns true; false
  // when no window was shown, and nothing is remembered then.
  virtual bool WindowLeft(PlatformOptions& settings) const {
    (void)settings;
    return false;
  }
};

// Where a run stands at a wait for a key (Backend::PlaceReached).
struct PlaceInfo {
  uint64_t wait = 0;      // the wait's number in this run, from 1, as --shots numbers them
  std::string keys;       // the place as a key script: "{Replay N}" and the keys that lead there
  std::string firstLine;  // the first line of words drawn since the wait before, or ""
  std::string accepts;    // what the screen accepts, in words ("any key", "Enter")
  std::vector<std::pair<char, std::string>> choices;  // what it offers ('A', "the spinners")
};

// ================================================================= options and running
// Thrown by EndProgram and caught by RunPlatform, so an exit unwinds cleanly (and tests can run
// the program in-process). A build without exceptions (the web page) ends the run in place
// instead (EndRunInPlace).
struct ProgramEnd {
  int code;
};

// Exit code of a run ended by PlatformOptions::drawingBudget (never given by the program itself).
constexpr int kStuckExitCode = 3;

struct PlatformOptions {
  bool headless = false;
  std::string adapter = "vga";  // vga ega cga herc att pc3270 mcga none
  std::string keys;             // key script, as given
  // The replay mode: the run goes through the key script at full speed, as a headless run
  // would, up to wait `replayTo` (a blocking keyboard read that finds no key typed ahead,
  // counted from 1 as --shots numbers its shots) or the first point where the script has no key
  // left, whichever comes first. Until then the backend is not asked to show anything, drawing
  // is not paced, Delays do not sleep and nothing is asked of the backend's input or clock (on
  // the page, the browser gets no turn); the program sees the key script alone. There the screen
  // is shown and the run goes on as usual. A replay to wait N leaves the screen and the run's
  // state (counts, trace, shots, heap) as a run with the script's first N - 1 keys leaves them at
  // wait N. 0: no replay.
  uint64_t replayTo = 0;
  // --resume: start at the place the window's last run ended (its saved place), instead of the
  // key script.
  bool resume = false;
  // The window's runs (RunPlatformMain without --headless): the place the run ends at is saved
  // for --resume ($XDG_STATE_HOME/rotavex/place).
  bool keepPlace = false;
  std::string shotsDir;            // empty: no shots
  std::string traceFile;           // empty: no trace file
  std::string transcriptFile;      // empty: no transcript (the texts of each wait)
  std::string recordFile;          // empty: no GIF recording
  uint64_t heapLimit = 16u << 20;  // bytes
  int zoom = 0;                    // 0: the largest size that fits the desktop
  bool fullscreen = false;
  double speed = 1.0;              // drawing-speed multiplier; 0 means unpaced ("max")
  std::string screenshotDir;       // empty: the XDG pictures folder (PrintScreen, Ctrl+F5)
  std::string renderer = "auto";   // the window's presenting path: auto gpu software
  bool noSettings = false;         // neither read nor write the remembered settings
  bool keepTraceInMemory = false;  // the trace lines go into RunResult::trace
  bool keepShotsInMemory = false;  // and the shots into RunResult::shots
  // Tests: a run that makes this many drawing operations (and Delays) in a row without reading
  // the keyboard is stuck; it ends with kStuckExitCode. 0: no limit.
  uint64_t drawingBudget = 0;

  bool operator==(const PlatformOptions&) const = default;
};

// Makes the window (or page) backend for a run that is not headless; null when it cannot.
using WindowBackendFactory = std::unique_ptr<Backend> (*)(const PlatformOptions&);

// The backends of this build. MakeSdlBackend exists when built with SDL (ROTAVEX_HAVE_SDL),
// MakeWasmBackend in the web build (__EMSCRIPTEN__), MakeWin32Backend in the Windows build
// (ROTAVEX_HAVE_WIN32).
std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeSdlBackend(const PlatformOptions& options);
std::unique_ptr<Backend> MakeWasmBackend(const PlatformOptions& options);
std::unique_ptr<Backend> MakeWin32Backend(const PlatformOptions& options);
// Tells the page that the program has ended with `code`, so that it can say so.
void WasmProgramEnded(int code);
// Stops the page's program for good where it stands: it is suspended and never resumed.
[[noreturn]] void WasmHaltProgram();

// For a backend that finds the run cannot go on at a place the program cannot be unwound from
// (the window system's callback when the display has gone away): says `why` in a plain line,
// finishes the files of the run in progress as at its end and ends the process with `code`.
[[noreturn]] void AbandonRun(int code, const std::string& why);

#if !defined(__cpp_exceptions)
// In a build without exceptions (the web page, where they would take a good part of the
// program's code and slow down its calls) EndProgram cannot unwind to RunPlatform, so the run
// ends where it stands: its files are finished, the mode is closed and the backend let go as
// at the end of RunPlatform, and the program stops (the page is told the exit code, and the
// program is halted; elsewhere the process ends with `code`).
[[noreturn]] void EndRunInPlace(int code);
#endif

// ================================================================= what a run leaves
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> index;  // palette indices, row by row
  std::vector<uint8_t> rgb;    // 8-bit RGB triples as shown
  uint8_t IndexAt(int x, int y) const { return index[size_t(y) * width + x]; }
  uint32_t RgbAt(int x, int y) const {
    size_t i = (size_t(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

// What a run counted.
struct RunCounts {
  uint64_t waits = 0;           // blocking keyboard reads (ReadKey, WaitEnter)
  uint64_t polls = 0;           // KeyPressed calls
  uint64_t operations = 0;      // drawing operations and Delays
  uint64_t longestStretch = 0;  // most operations in a row without a keyboard read
  uint64_t delayMillis = 0;     // the milliseconds of all Delays
  double drawingMicros = 0;     // emulated drawing time at speed 1
};

// What a run leaves behind, as RunPlatform returns it.
struct RunResult {
  int exitCode = 0;  // 0 when the program returned, else EndProgram's code
  RunCounts counts;
  Shot screen;                     // the screen as the run left it (width 0 without a mode)
  std::vector<std::string> trace;  // with PlatformOptions::keepTraceInMemory, one line per call
  std::vector<Shot> shots;         // with keepShotsInMemory, one per wait shown
  // Where the run went: every key that reached the program with its place, as a key script
  // (--keys) that takes a new run the same way, byte for byte.
  std::string record;
  // The place it ended at (the keys to its last wait, with {Replay N}); empty before a wait.
  std::string place;
  // When a window was shown: the run's options with the zoom, the speed and full screen as the
  // player left them (Backend::WindowLeft), which RunPlatformMain remembers.
  std::optional<PlatformOptions> windowLeft;
};

// The screen as it is now, inside a run (what a program that draws for a tool reads, as
// tools/icongen does); width 0 outside a run or without a mode.
Shot CurrentScreen();
// Writes `shot` as a 16-colour palette PNG; false when the file cannot be written.
bool WriteShotPng(const std::string& path, const Shot& shot);

// ================================================================= running
// Parses argv into `out` (in the web page: the page's address options, passed as
// --name=value). Returns -1 to go on, or the exit code to end with at once: 0 after --help or
// --version, 2 after an error, with its line and a hint already written to standard error.
// `programKeys` is what --help says of the program's own keys (see PlatformUsage).
int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out,
                         const char* programKeys = nullptr);
// The text of --help. `programKeys`, lines each ending in '\n' and under 80 columns, is the
// program's own section of it (its heading and keys), put between the options and the player's
// keys; the platform knows nothing of the program it runs.
const char* PlatformUsage(const char* programKeys = nullptr);

// Sets up a run for `options` (the headless backend with --headless, otherwise `window`), runs
// `program` on a new machine and returns what it left (platform/runner.cpp).
RunResult RunPlatform(const PlatformOptions& options, void (*program)(),
                      WindowBackendFactory window);
// Both steps: what main() calls; returns the exit code.
int RunPlatformMain(int argc, char** argv, void (*program)(), WindowBackendFactory window,
                    const char* programKeys = nullptr);
