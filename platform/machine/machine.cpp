// The machine's own services, which the graphics system, the console and the pacer share: the
// current machine, the counts of a run, the screen as it is shown, input with the player's
// controls, the heap's blocks and the quoting of trace lines.
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/platform.h"
#include "platform/player/controls.h"

namespace plat {

Machine* currentMachine = nullptr;

Machine::Machine(const PlatformOptions& o, Backend& b, RunWatcher& w, Script s, Session& session,
                 size_t hold)
    : options(o),
      backend(b),
      watcher(w),
      script(std::move(s.items)),
      holdFrom(hold),
      session(session),
      toPlace(s.replayTo != 0),
      pacer(o.speed),
      replaying(s.replayTo != 0 || o.replayTo > 0),
      replayTo(s.replayTo != 0 ? s.replayTo : o.replayTo) {}

Script RunRecord::PlaceAt(uint64_t w) const {
  Script place;
  place.items.assign(items.begin(), items.begin() + long(atWait.at(w - 1)));
  place.replayTo = w;
  return place;
}

Machine* SetCurrentMachine(Machine* m) {
  Machine* was = currentMachine;
  currentMachine = m;
  return was;
}

// ================================================================= counts

void NoteOperation() {
  Machine& m = M();
  if (m.backend.QuitAsked()) QuitNow();
  ++m.counts.operations;
  if (++m.stretch > m.counts.longestStretch) m.counts.longestStretch = m.stretch;
  const uint64_t budget = m.options.drawingBudget;
  if (budget != 0 && m.stretch > budget) {
    PlainLine(std::to_string(m.stretch) + " drawing operations without a keyboard read");
    m.stretch = 0;
    EndProgram(kStuckExitCode);
  }
}

void NoteKeyboardRead(bool blocking) {
  Machine& m = M();
  ++(blocking ? m.counts.waits : m.counts.polls);
  m.stretch = 0;
}

[[noreturn]] void QuitNow() { EndProgram(M().backend.QuitCode()); }

// ================================================================= the screen as shown

const uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void EgaColour(int v, uint8_t out[3]) {
  out[0] = uint8_t(((v >> 2) & 1) * 42 + ((v >> 5) & 1) * 21);
  out[1] = uint8_t(((v >> 1) & 1) * 42 + ((v >> 4) & 1) * 21);
  out[2] = uint8_t(((v >> 0) & 1) * 42 + ((v >> 3) & 1) * 21);
}

namespace {

// A colour register's 6-bit level as 8 bits, the top bits repeated below.
uint8_t To8(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }

}  // namespace

bool ModeActive() { return M().graph.active; }

ShownScreen ResolveScreen() {
  const Graph& g = M().graph;
  ShownScreen s;
  if (g.screen.empty()) return s;
  s.width = g.width;
  s.height = g.height;
  s.pixels = g.screen.data();
  s.changed = g.changed;
  for (int i = 0; i < 16; ++i) {
    uint8_t rgb6[3];
    if (g.colourMask == 3) {
      static const int cga[4] = {0, 10, 12, 14};
      int c = i == 0 ? (g.bk & 15) : cga[i & 3];
      EgaColour(kDefaultPalette[c], rgb6);
    } else {
      int reg = g.palette[i == 0 ? (g.bk & 15) : i];
      if (g.driver == kEGA)
        EgaColour(reg & 63, rgb6);
      else
        std::memcpy(rgb6, g.dac[reg], 3);
    }
    for (int k = 0; k < 3; ++k) s.rgb[i][k] = To8(rgb6[k] & 63);
  }
  return s;
}

void PresentNow() {
  Graph& g = M().graph;
  if (!g.active || M().replaying) return;
  M().backend.Present(ResolveScreen());
  g.changed = ScreenRect::Nothing();
}

void EndReplay() {
  Machine& m = M();
  if (!m.replaying) return;
  m.replaying = false;
  m.graph.changed = ScreenRect();  // the backend has seen none of it
  PaceResume();
  PresentNow();
  m.watcher.ReplayEnded();
}

Shot ScreenShot() {
  Shot shot;
  ShownScreen s = ResolveScreen();
  shot.width = s.width;
  shot.height = s.height;
  if (s.width == 0) return shot;
  shot.index.assign(s.pixels, s.pixels + size_t(s.width) * s.height);
  shot.rgb.resize(shot.index.size() * 3);
  uint8_t* out = shot.rgb.data();
  for (const uint8_t v : shot.index) {
    std::memcpy(out, s.rgb[v & 15], 3);
    out += 3;
  }
  return shot;
}

// ================================================================= input and the player's controls
// Pause holds the drawing and its pacing until the next key, which is dropped, as the PC's BIOS
// did; Ctrl+F11 and Ctrl+F12 step the speed; PrintScreen saves the screen and Ctrl+Alt+F5
// starts and stops a recording, both through the watcher.
// None of it reaches the program, and none of it is traced: a run draws the same whatever the
// player does.

namespace {

void ApplySpeedStep(Control step) {
  Machine& m = M();
  const double speed = StepSpeed(m.pacer.speed, step);
  if (speed == m.pacer.speed) return;
  PaceSetSpeed(speed);
  m.backend.ShowPlayerState(speed, m.pacer.paused);
}

void SaveScreen() {
  if (ModeActive()) M().watcher.ScreenshotAsked(ResolveScreen());
}

void ToggleRecording() { M().watcher.RecordingAsked(M().pacer.speed); }

// Pause: the screen as drawn so far is shown and everything stands until a key comes; that key
// is dropped, and keys that came with it stay for the program. Speed steps, screenshots and
// recordings meanwhile take effect and the pause goes on.
void HoldUntilKey() {
  Machine& m = M();
  Backend& b = m.backend;
  m.pacer.paused = true;
  PresentNow();
  b.ShowPlayerState(m.pacer.speed, true);
  const uint64_t start = b.NowMicros();
  KeyBuffer held;
  while (!held.HasInput()) {
    if (!b.Wait(held, 250)) QuitNow();
    Control c;
    while (b.TakeControl(c)) {
      if (c == Control::kSaveScreen)
        SaveScreen();
      else if (c == Control::kRecording)
        ToggleRecording();
      else if (c == Control::kSlower || c == Control::kFaster)
        ApplySpeedStep(c);
    }
  }
  KeyEntry k;
  held.TakeEntry(k);
  while (held.TakeEntry(k)) KeyArrives(k);
  m.pacer.paused = false;
  PaceHeld(double(b.NowMicros() - start));
  b.ShowPlayerState(m.pacer.speed, false);
}

bool IsPrefix(const std::vector<ScriptItem>& a, const std::vector<ScriptItem>& b) {
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Ends this run for a new one that replays `from` to wait `w`; the items of the key script not
// pressed yet come after, once the replay has come there. A build without exceptions (the page)
// cannot unwind the run: it goes back through places of its own (Backend::PlaceReached), and
// here nothing happens.
void RestartAt(const RunRecord& from, uint64_t w) {
  Machine& m = M();
  Session& s = m.session;
  s.next = from.PlaceAt(w);
  s.holdFrom = s.next.items.size();
  s.next.items.insert(s.next.items.end(), m.script.begin() + long(m.scriptPos), m.script.end());
#if defined(__cpp_exceptions)
  throw RunRestart{};
#endif
}

// The wait a Back goes to: the one before the wait in progress, or, while drawing, the last
// one that began. 0: there is none.
uint64_t WaitBehind() {
  const Machine& m = M();
  return m.inWait ? m.emptyWaits - 1 : m.emptyWaits;
}

}  // namespace

void GoBack() {
  Machine& m = M();
  const uint64_t to = WaitBehind();
  if (to < 1) return;  // nothing came before
  Session& s = m.session;
  if (!IsPrefix(m.record.items, s.future.items) || s.futureWaits < m.emptyWaits) {
    s.future = m.record;
    s.futureWaits = m.emptyWaits;
  }
  RestartAt(m.record, to);
}

void GoForward() {
  Machine& m = M();
  Session& s = m.session;
  const uint64_t to = m.emptyWaits + 1;
  if (to > s.futureWaits || !IsPrefix(m.record.items, s.future.items)) return;
  RestartAt(s.future, to);
}

void GoToWait(uint64_t w, const std::vector<ScriptItem>& then) {
  Machine& m = M();
  if (w < 1 || w > m.record.Waits()) return;
  m.script.insert(m.script.begin() + long(m.scriptPos), then.begin(), then.end());
  RestartAt(m.record, w);
}

Script PlaceNow() {
  const Machine& m = M();
  const uint64_t w = m.inWait ? m.emptyWaits : WaitBehind();
  return w < 1 ? Script{} : m.record.PlaceAt(w);
}

void ApplyControl(Control c) {
  switch (c) {
    case Control::kPause: HoldUntilKey(); break;
    case Control::kSlower:
    case Control::kFaster: ApplySpeedStep(c); break;
    case Control::kSaveScreen: SaveScreen(); break;
    case Control::kRecording: ToggleRecording(); break;
    case Control::kFullScreen: break;  // the backend's own
    case Control::kBack: GoBack(); break;
    case Control::kForward: GoForward(); break;
    case Control::kContents: ShowContents(); break;
    case Control::kCopyLink: CopyPlace(); break;
  }
}

namespace {

void ApplyControls() {
  Backend& b = M().backend;
  Control c;
  while (b.TakeControl(c)) ApplyControl(c);
}

// Moves what the backend brought into the keyboard buffer, noting each key.
void KeysArrive(KeyBuffer& incoming) {
  KeyEntry k;
  while (incoming.TakeEntry(k)) KeyArrives(k);
}

}  // namespace

bool KeyArrives(KeyEntry key) {
  Machine& m = M();
  if (!m.keys.Push(key)) return false;
  ScriptItem item;
  item.key = key;
  const uint64_t reads = m.counts.waits + m.counts.polls;
  if (m.inRead && m.readFoundEmpty && !m.readAnswered) {
    // The key answers the read in progress: where a script's next key would come, it is
    // written so; a wait is answered by its number; a look takes a key typed ahead of it alike.
    m.readAnswered = true;
    if (m.emptyLooks == 1) {
      item.when = ScriptItem::When::kFirstEmpty;
    } else if (m.readBlocking) {
      item.when = ScriptItem::When::kAtWait;
      item.at = m.emptyWaits;
    } else {
      item.when = ScriptItem::When::kAheadOfRead;
      item.at = reads;
    }
  } else {
    // Typed ahead: the next read finds it.
    item.when = ScriptItem::When::kAheadOfRead;
    item.at = reads + 1;
  }
  m.emptyLooks = 0;
  m.record.items.push_back(item);
  return true;
}

void PumpInput() {
  KeyBuffer incoming;
  if (!M().backend.Pump(incoming)) QuitNow();
  KeysArrive(incoming);
  ApplyControls();
}

void WaitInput(int timeoutMs) {
  KeyBuffer incoming;
  if (!M().backend.Wait(incoming, timeoutMs)) QuitNow();
  KeysArrive(incoming);
  ApplyControls();
}

// ================================================================= heap blocks

namespace {

// The block that holds `p`, or null.
const Heap::Block* BlockHolding(const void* p) {
  auto& blocks = M().heap.blocks;
  auto it = blocks.upper_bound(static_cast<const uint8_t*>(p));
  if (it == blocks.begin()) return nullptr;
  --it;
  if (static_cast<const uint8_t*>(p) >= it->first + it->second.size) return nullptr;
  return &it->second;
}

}  // namespace

std::string BlockName(const void* p) {
  if (!p) return "#0";
  const Heap::Block* b = BlockHolding(p);
  return b ? "#" + std::to_string(b->id) : "#?";
}

size_t BlockRoom(const void* p) {
  const Heap::Block* b = BlockHolding(p);
  if (!b) return SIZE_MAX;
  return size_t(b->bytes.get() + b->size - static_cast<const uint8_t*>(p));
}

ImagePixels* BlockPixels(const void* p) {
  auto& blocks = M().heap.blocks;
  auto it = blocks.find(static_cast<const uint8_t*>(p));
  return it == blocks.end() ? nullptr : &it->second.pixels;
}

// ================================================================= trace lines

std::string trace_detail::QuoteText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

}  // namespace plat
