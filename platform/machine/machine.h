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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/host.h"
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
  // lines (screen_words.h); the transcript is written from these.
  virtual void TextsAtWait(const std::vector<std::string>& lines) = 0;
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
};

// Where a run has been: every key that reached the keyboard buffer, with the place it reached
// it, and the waits for a key it began. Replaying `items` in a new machine takes it the same
// way, byte for byte; a prefix up to atWait[w - 1] with a replay to wait w takes it to wait w.
struct RunRecord {
  std::vector<ScriptItem> items;
  std::vector<size_t> atWait;           // atWait[w - 1]: how many items came before wait w began
  std::vector<std::string> firstLines;  // firstLines[w - 1]: the first line of words at wait w

  uint64_t Waits() const { return atWait.size(); }
  // The place at wait `w` (1 to Waits()): the keys before it, with a replay to it.
  Script PlaceAt(uint64_t w) const;
};

// What lasts from one run of a session to the next, when the player goes back or forward (a
// new run replays to the place asked for) or to a screen of the contents.
struct Session {
  // What Back undid, for Forward: the record as it stood, and the wait the reader had come to.
  RunRecord future;
  uint64_t futureWaits = 0;
  // When the run is to end and a new one start: what it replays, and the items of the key
  // script still to come, which wait until that replay has come to its wait.
  Script next;
  size_t holdFrom = 0;
  // The shots taken so far in the session, as --shots numbers them: one at each wait shown and
  // one for each picture of the contents; and the number of the last wait's shot.
  uint64_t waitsShown = 0;
  uint64_t waitShot = 0;
};

// Thrown (where there are exceptions) to end the run for a new one, as Session::next says.
struct RunRestart {};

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
// beside the block, so PutImage can copy rows at memory speed; the block itself holds the
// planar bytes. Images are never written into after they are taken.
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
};

// The heap of stored images, with a limit.
struct Heap {
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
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

struct Machine {
  // `script` is pressed from its start; with `holdFrom` below its size, the items from there wait
  // until the replay of `script.replayTo` has come to its wait.
  Machine(const PlatformOptions& options, Backend& backend, RunWatcher& watcher, Script script,
          Session& session, size_t holdFrom = SIZE_MAX);

  const PlatformOptions options;
  Backend& backend;
  RunWatcher& watcher;
  KeyBuffer keys;
  std::vector<ScriptItem> script;  // items still to press, from scriptPos on
  size_t scriptPos = 0;
  size_t holdFrom;  // items from here wait until the replay has ended
  Session& session;
  RunRecord record;      // where this run has been
  bool toPlace = false;  // the replay goes to a place ({Replay N}): looks on the way find
                         // no key, and it is not shown
  // The keyboard read in progress, for the record: its number, whether it found the buffer
  // empty, and whether a key has answered it.
  bool inRead = false, readBlocking = false, readFoundEmpty = false, readAnswered = false;
  uint64_t emptyLooks = 0;    // reads that found the buffer empty since the last key came
  bool inWait = false;        // a wait for a key that found none is waiting for the backend
  bool dropScripted = false;  // a scripted {Pause}: the next scripted key ends it, dropped
  // What the essay said the next wait accepts and offers (SayKeys, SayChoice).
  std::string keysSaid;
  std::vector<std::pair<char, std::string>> choicesSaid;
  // The last wait that offered choices, and what they were (for the contents' sections).
  uint64_t menuWait = 0;
  std::vector<std::pair<char, std::string>> menuChoices;
  Graph graph;
  Heap heap;
  Pacer pacer;
  RunCounts counts;
  TextCollector texts;      // the texts drawn since the last wait for a key
  uint64_t stretch = 0;     // operations since the keyboard was last read
  uint64_t emptyWaits = 0;  // blocking reads that found no key typed ahead (one shot each)
  bool replaying = false;   // the replay's wait not reached yet (EndReplay)
  uint64_t replayTo = 0;    // PlatformOptions::replayTo, or the place's wait
};

// A key has come into the keyboard buffer (from the backend or the script): pushes it, and
// notes it in the record when the buffer had room.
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
