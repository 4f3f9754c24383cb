// The machine's own services, which the graphics system, the console and the pacer share: the
// current machine, the counts of a run, the screen as it is shown, input, the heap's blocks and
// the quoting of trace lines.
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/platform.h"

namespace plat {

// Holds the machine the services below act on; null until SetCurrentMachine is given one.
Machine* currentMachine = nullptr;

Machine::Machine(const PlatformOptions& o, Backend& b, RunWatcher& w, ControlHandler& c, Display& d,
                 Script s, size_t hold, uint64_t toRead)
    : options(o), backend(b), watcher(w), controls(c), display(d), pacer(o.speed) {
  keyboard.script = std::move(s.items);
  keyboard.holdFrom = hold;
  replay.toPlace = s.replayTo != 0 || toRead != 0;
  // The script's own wait number wins. A replay to a read has no wait to stop at, so its target is
  // UINT64_MAX, which no wait count reaches; only without either does the option count, and 0
  // there means no replay.
  replay.to = s.replayTo != 0 ? s.replayTo : toRead != 0 ? UINT64_MAX : o.replayTo;
  replay.toRead = toRead;
  replay.active = replay.to != 0;
}

// Returns the machine that was current, so a caller can put it back afterwards; neither machine is
// created or deleted here.
Machine* SetCurrentMachine(Machine* m) {
  Machine* was = currentMachine;
  currentMachine = m;
  return was;
}

// ================================================================= counts

void NoteOperation() {
  Machine& m = M();
  // Asked at every operation, so a run that draws without ever reading the keyboard can still be
  // quit.
  if (m.backend.QuitAsked()) QuitNow();
  ++m.counts.operations;
  if (++m.stretch > m.counts.longestStretch) m.counts.longestStretch = m.stretch;
  const uint64_t budget = m.options.drawingBudget;
  // A budget of 0 sets no limit. With 1000, the 1001st operation since the last keyboard read ends
  // the run.
  if (budget != 0 && m.stretch > budget) {
    PlainLine(std::to_string(m.stretch) + " drawing operations without a keyboard read");
    m.stretch = 0;
    EndProgram(kStuckExitCode);
  }
}

void NoteKeyboardRead(bool blocking) {
  Machine& m = M();
  ++(blocking ? m.counts.waits : m.counts.polls);
  // Any read, blocking or not, starts a new stretch for NoteOperation.
  m.stretch = 0;
}

[[noreturn]] void QuitNow() { EndProgram(M().backend.QuitCode()); }

// ================================================================= the screen as shown

const uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Writes red, green, blue. Colour 20 has bits 2 and 4 set, which gives 42, 21, 0: brown.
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

bool OpenDisplay(int width, int height) {
  Display& d = M().display;
  const bool kept = d.keptForNext && d.open && d.width == width && d.height == height;
  // Cleared whether or not the mode fits, so a kept mode serves one opening at most.
  d.keptForNext = false;
  if (kept) return true;
  d.open = M().backend.OpenMode(width, height);
  d.width = width;
  d.height = height;
  return d.open;
}

void CloseDisplay() {
  Display& d = M().display;
  d.open = d.keptForNext = false;
  M().backend.CloseMode();
}

ShownScreen ResolveScreen() {
  const Graph& g = M().graph;
  ShownScreen s;
  if (g.screen.empty()) return s;
  s.width = g.width;
  s.height = g.height;
  // Points into the graph's own screen, without a copy.
  s.pixels = g.screen.data();
  s.changed = g.changed;
  for (int i = 0; i < 16; ++i) {
    uint8_t rgb6[3];
    // With four colours, index 0 shows the background and the others repeat the table by their low
    // two bits: index 5 takes cga[1], colour 10.
    if (g.colourMask == 3) {
      static const int cga[4] = {0, 10, 12, 14};
      int c = i == 0 ? (g.bk & 15) : cga[i & 3];
      EgaColour(kDefaultPalette[c], rgb6);
    } else {
      // The background number picks which palette register index 0 goes through. On EGA the
      // register holds a colour number; otherwise it is an index into the DAC's 6-bit levels.
      int reg = g.palette[i == 0 ? (g.bk & 15) : i];
      if (g.driver == kEGA)
        EgaColour(reg & 63, rgb6);
      else
        std::memcpy(rgb6, g.dac[reg], 3);
    }
    // Level 42 becomes 168 | 2 = 170, and 63 becomes 255, so full brightness stays full.
    for (int k = 0; k < 3; ++k) s.rgb[i][k] = To8(rgb6[k] & 63);
  }
  return s;
}

void PresentNow() {
  Graph& g = M().graph;
  if (!g.active || M().replay.active) return;
  M().backend.Present(ResolveScreen());
  // Cleared only after Present, since ResolveScreen hands the changed area to the backend.
  g.changed = ScreenRect::Nothing();
}

void Tell(const std::string& line, bool said) {
  if (!M().replay.active) M().backend.ShowNotice(line, said);
}

void EndReplay() {
  Machine& m = M();
  if (!m.replay.active) return;
  // Must come before PresentNow, which shows nothing while the replay is active.
  m.replay.active = false;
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
    // The mask keeps the lookup within the 16 colours that ResolveScreen fills.
    std::memcpy(out, s.rgb[v & 15], 3);
    out += 3;
  }
  return shot;
}

// ================================================================= input
// Keys go into the keyboard buffer, each noted in the record; the player's controls the
// backend brought go to the player (ControlHandler), which the machine knows nothing of.

namespace {

void ApplyControls() {
  Machine& m = M();
  Control c;
  while (m.backend.TakeControl(c)) m.controls.Apply(c);
}

// Moves what the backend brought into the keyboard buffer, noting each key.
void KeysArrive(KeyBuffer& incoming) {
  KeyEntry k;
  while (incoming.TakeEntry(k)) KeyArrives(k);
}

}  // namespace

bool KeyArrives(KeyEntry key) {
  Machine& m = M();
  // Waits and polls together are the reads begun so far: after 7 waits and 5 polls, a key typed
  // ahead is recorded for read 13. False means the buffer was full and nothing was recorded.
  return m.keyboard.Arrives(key, m.counts.waits + m.counts.polls);
}

void PumpInput() {
  KeyBuffer incoming;
  if (!M().backend.Pump(incoming)) QuitNow();
  // Keys go in before the controls are applied, so a control that looks at the record finds them
  // there.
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

// The block that holds `p`, or null.
Heap::Block* BlockHolding(const void* p) {
  auto& blocks = M().heap.blocks;
  // Finds the first block that starts beyond p; only the one before it can hold p.
  auto it = blocks.upper_bound(static_cast<const uint8_t*>(p));
  if (it == blocks.begin()) return nullptr;
  --it;
  // The end is exclusive: a block of 100 bytes holds offsets 0 to 99.
  if (static_cast<const uint8_t*>(p) >= it->first + it->second.size) return nullptr;
  return &it->second;
}

std::string BlockName(const void* p) {
  if (!p) return "#0";
  const Heap::Block* b = BlockHolding(p);
  return b ? "#" + std::to_string(b->id) : "#?";
}

size_t BlockRoom(const void* p) {
  const Heap::Block* b = BlockHolding(p);
  if (!b) return SIZE_MAX;
  // At offset 40 in a block of 100 bytes this gives 60.
  return size_t(b->bytes.get() + b->size - static_cast<const uint8_t*>(p));
}

ImagePixels* BlockPixels(const void* p) {
  auto& blocks = M().heap.blocks;
  // Looks for the exact start, so a pointer into the middle of a block finds nothing, unlike in
  // BlockHolding.
  auto it = blocks.find(static_cast<const uint8_t*>(p));
  return it == blocks.end() ? nullptr : &it->second.pixels;
}

// ================================================================= trace lines

std::string trace_detail::QuoteText(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so bytes from 128 up compare as above 126 and print as two hex digits instead of a
  // sign-extended value.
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
