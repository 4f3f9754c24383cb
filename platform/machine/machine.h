// platform/machine/: the emulated PC, its graphics, fonts, console, keyboard, pacing and heap.
// It never calls the operating system and knows no reader; everything above it comes to it.
//
// The emulated PC of one run: its screen and graphics settings, heap, keyboard buffer and
// pacer, with the backend it shows through and the watcher that captures what it does.
//
// RunPlatform builds one Machine, makes it current for the length of the run and destroys it;
// a new run is a new machine, so nothing carries over from one run to the next. The free
// functions of platform.h work on the current machine. The machine never calls the operating
// system for time or input (both come from the backend) and writes no files (the watcher does).
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/pacing_model.h"
#include "platform/machine/screen_words.h"

namespace plat {

// What the machine tells whoever captures a run (the trace, shots, the recording, the pace
// log). The machine calls these at its events and never knows what is done with them.
class RunWatcher {
 public:
  virtual ~RunWatcher() = default;
  // Whether trace lines are wanted; Trace is called only then.
  virtual bool Tracing() const = 0;
  virtual void Trace(const std::string& line) = 0;
  // A blocking keyboard read found no key typed ahead: a person would be looking at the screen
  // now (shots are taken here).
  virtual void WaitBegins() = 0;
  // Just before WaitBegins: the texts drawn since the previous wait, in drawing order, as UTF-8
  // with their boxes (screen_words.h); the transcript and the book are written from these.
  virtual void TextsAtWait(const std::vector<ScreenText>& texts) = 0;
  // That wait was answered: by the key script (at once) or by a person after `realMicros`.
  virtual void WaitEnds(bool scripted, double realMicros) = 0;
  // Drawing of `pixels` pixels of `kind` has just been done.
  virtual void Drawn(PaceKind kind, long pixels) = 0;
  // The screen stays as it is for `micros` (a Delay).
  virtual void Held(double micros) = 0;
  // A mode has been opened on the backend, which shows it as `presenting` says
  // (Backend::Presenting).
  virtual void ModeOpened(const std::string& presenting) { (void)presenting; }
  // The player asked for a screenshot (Control::kSaveScreen) of `screen`, as shown now.
  virtual void ScreenshotAsked(const ShownScreen& screen) { (void)screen; }
  // The player asked to start or stop a recording (Control::kRecording); `speed` is the drawing
  // speed now (0: max).
  virtual void RecordingAsked(double speed) { (void)speed; }
  // The contents (Control::kContents) is shown as `screen`, drawn over the screen as shown: a
  // shot of it is taken as at a wait, so that it can be looked at.
  virtual void OverlayShown(const ShownScreen& screen) { (void)screen; }
  // An event of the pacer ("start", "sync"), with the run's totals so far.
  virtual void Paced(const char* event, double realMicros, const pace::PaceTotals& totals) = 0;
  // A replay (PlatformOptions::replayTo, a place) has come to its wait: from here the run is
  // shown.
  virtual void ReplayEnded() {}
  // The shots --shots has numbered so far (one at each wait shown, one for each picture of the
  // contents), and the number of the last wait's (0: it had none); for the lines that name a
  // shot.
  virtual uint64_t ShotsTaken() const { return 0; }
  virtual uint64_t ShotOfLastWait() const { return 0; }
};

// The screen and the graphics settings.
struct Graph {
  bool active = false;
  int driver = 0;
  int width = 0, height = 0;
  int colourMask = 15;
  std::vector<uint8_t> screen;
  // Drawn on since the screen was last shown through the backend (the whole screen after a
  // change of mode, palette or background, as colours are resolved when the screen is shown).
  ScreenRect changed;
  int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  bool clip = true;
  int colour = 15, fillColour = 15, fillPattern = 1;
  int thickness = 1, writeMode = 0;
  int font = 0, size = 1, hjust = 0, vjust = 2;
  int bk = 0;
  uint8_t palette[16] = {};
  uint8_t dac[256][3] = {};
  int result = 0;
  int registeredDrivers = 0;
};

// An image taken with GetImage into the start of a heap block also keeps its pixels unpacked
// beside the block, so PutImage can copy rows at memory speed. The block holds the image's
// header at once, and its planar bytes once they are read (WriteImageBytes): the essay only
// ever hands an image back to PutImage, so most are never packed, and the pages of a block
// whose planes are never written are never touched. Images are never written into after they
// are taken.
struct ImagePixels {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> index;  // width * height, row by row; null before an image
  bool planesPending = false;        // the block's bytes after the header are not written yet
  bool cga = false;                  // packed 2 bits a pixel, else as four bit planes
};

// The heap of stored images, with a limit.
struct Heap {
  // A block's bytes are zeroed once. One of some pages is mapped from the system, whose pages
  // come zeroed as they are first touched: an image's block, whose bit planes are written only
  // when read (WriteImageBytes), costs no more than the page of its header. A smaller one comes
  // from calloc (console.cpp).
  struct FreeBytes {
    size_t mapped = 0;  // the bytes mapped, or 0 for calloc's
    void operator()(uint8_t* p) const;
  };
  struct Block {
    std::unique_ptr<uint8_t[], FreeBytes> bytes;
    size_t size;       // bytes held (at least 1)
    uint64_t charged;  // bytes counted against the limit
    int id;
    ImagePixels pixels;  // unpacked copy of an image stored at the block's start
  };
  std::map<const uint8_t*, Block> blocks;
  uint64_t used = 0;
  int nextId = 1;
};

// The pacer's state (platform/machine/pacing.cpp).
struct Pacer {
  explicit Pacer(double speed);
  double speed;  // drawing speed, 0 for max; the player's Ctrl+F11/F12 change it
  bool maxSpeed;
  pace::EmulatedClock clock;
  pace::RealRefreshGate gate;
  bool rebasePending = true;  // the next charge starts emulated time from the real clock
  double burstStart = -1;     // unpaced: real time drawing went on after the last pause, or -1
  int unreadOperations = 0;   // unpaced: drawing operations since the real clock was read
  pace::PaceTotals totals;
  double origin = -1;       // real time of the run's first charge, for the log
  bool paused = false;      // the player has pressed Pause and no key since
  double pausedMicros = 0;  // real time of all the player's pauses so far
  double delayLate = 0;     // how far the last Delay ran past its end (below 0: short of it),
                            // in real microseconds, which the next Delay takes off its own
};

// Who applies the player's controls (platform/player/): the machine hands over every control
// it takes from the backend or the key script, and knows nothing of what it does.
class ControlHandler {
 public:
  virtual ~ControlHandler() = default;
  virtual void Apply(Control c) = 0;
};

// The display of the backend across the runs of a session. A run that ends for another (Back,
// Forward, a screen of the contents) leaves its mode open: the next run's InitGraph of the same
// size finds it open and keeps it, with the picture the player was looking at, until that run
// shows its own.
struct Display {
  bool open = false;  // the backend has a mode open
  int width = 0, height = 0;
  bool keptForNext = false;  // left open by the run before, for this one
};

// The replay: the run goes unshown, unpaced and without asking the backend for input to a wait
// (PlatformOptions::replayTo, or a place's {Replay N}), then on as usual (EndReplay).
struct Replay {
  bool active = false;   // the replay's wait is not reached yet
  uint64_t to = 0;       // that wait
  bool toPlace = false;  // a place ({Replay N}): looks on the way find no key
  uint64_t toRead = 0;   // or, when not 0, the replay ends at this keyboard read (a look in an
                         // animation, where the player went back from)
};

// What the essay said of the wait to come (SayKeys, SayChoice), and of the last one that
// offered choices (the contents' sections).
struct WaitWords {
  std::string accepts;
  std::vector<std::pair<char, std::string>> choices;
  uint64_t menuWait = 0;
  std::vector<std::pair<char, std::string>> menuChoices;
};

struct Machine {
  // The keyboard's script is `script`, pressed from its start; with `holdFrom` below its size,
  // the items from there wait until the replay of `script.replayTo` has come to its wait.
  Machine(const PlatformOptions& options, Backend& backend, RunWatcher& watcher,
          ControlHandler& controls, Display& display, Script script, size_t holdFrom = SIZE_MAX,
          uint64_t replayToRead = 0);

  const PlatformOptions options;
  Backend& backend;
  RunWatcher& watcher;
  ControlHandler& controls;
  Display& display;
  Keyboard keyboard;
  Replay replay;
  WaitWords said;
  Graph graph;
  Heap heap;
  Pacer pacer;
  RunCounts counts;
  TextCollector texts;   // the texts drawn since the last wait for a key
  uint64_t stretch = 0;  // operations since the keyboard was last read
};

// Thrown by EndProgram and caught by RunPlatform, so an exit unwinds cleanly (and tests can run
// the program in-process).
struct ProgramEnd {
  int code;
};

#if !defined(__cpp_exceptions)
// In a build without exceptions (the web page, where they would take a good part of the
// program's code and slow down its calls) EndProgram cannot unwind to RunPlatform, so the run
// ends where it stands: its files are finished, the mode is closed and the backend let go as
// at the end of RunPlatform, and the program stops (the page is told the exit code, and the
// program is halted; elsewhere the process ends with `code`). The runner's (runner.cpp).
[[noreturn]] void EndRunInPlace(int code);
#endif

// A key has come into the keyboard buffer (from the backend or the script): pushes it, and
// notes it in the record when the buffer had room (Keyboard::Arrives).
bool KeyArrives(KeyEntry key);

// The machine of the run in progress (set by SetCurrentMachine). Inline, as every platform
// call starts with it.
extern Machine* currentMachine;
// The machine of the run in progress. Platform calls are only made inside a run.
inline Machine& M() { return *currentMachine; }
// Makes `m` current (null: none) and returns the one that was.
Machine* SetCurrentMachine(Machine* m);
inline bool InRun() { return currentMachine != nullptr; }

}  // namespace plat
