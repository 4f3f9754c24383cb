// Console services: keyboard, delays, the heap and the end of the program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/config/options.h"
#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/machine/screen_words.h"
#include "platform/platform.h"

namespace plat {

namespace {

// The items of the script that may be pressed now: those before the held ones while the replay
// goes on.
size_t ScriptEnd() {
  const Machine& m = M();
  return std::min(m.script.size(), m.replaying ? m.holdFrom : m.script.size());
}

// Presses (or does) item `item` of the script; false when it was a control, so that the read
// still wants a key.
bool PressScripted(const ScriptItem& item) {
  Machine& m = M();
  if (item.kind == ScriptItem::Kind::kControl) {
    if (item.control == Control::kPause)
      m.dropScripted = true;
    else
      ApplyControl(item.control);
    return false;
  }
  if (m.dropScripted) {
    m.dropScripted = false;  // the key that ends a pause is dropped, as the BIOS dropped it
    return false;
  }
  KeyArrives(item.key);
  return true;
}

// The keys of the script typed ahead of read `read`.
void PressTypedAhead(uint64_t read) {
  Machine& m = M();
  while (m.scriptPos < ScriptEnd()) {
    const ScriptItem& item = m.script[m.scriptPos];
    if (item.when != ScriptItem::When::kAheadOfRead || item.at > read) return;
    ++m.scriptPos;
    PressScripted(item);
  }
}

// Answers the read in progress, which found the buffer empty, from the script: its next key,
// when that key is not placed later. False when the script has no key for it.
bool TakeScriptedKey(bool blocking) {
  Machine& m = M();
  while (m.scriptPos < ScriptEnd()) {
    const ScriptItem& item = m.script[m.scriptPos];
    if (item.when == ScriptItem::When::kAheadOfRead && item.at > m.counts.waits + m.counts.polls)
      return false;
    if (item.when == ScriptItem::When::kAtWait && (!blocking || item.at > m.emptyWaits))
      return false;
    ++m.scriptPos;
    if (PressScripted(item)) return true;
  }
  return false;
}

// A shown wait has begun: the backend hears where the run stands.
void SayPlace() {
  Machine& m = M();
  PlaceInfo place;
  place.wait = m.emptyWaits;
  place.keys = FormatScript(m.record.PlaceAt(m.emptyWaits));
  place.firstLine = m.record.firstLines.back();
  place.accepts = m.keysSaid.empty() ? "any key" : m.keysSaid;
  place.choices = m.choicesSaid;
  m.backend.PlaceReached(place);
}

// How many times a headless program may look for a key and find none, while the script's next
// key waits for a later place, before the run is taken to be stuck: far more than any animation
// of the essay looks.
constexpr uint64_t kMostEmptyLooks = 100'000;

// The script has keys still to come, placed later than this read.
bool ScriptHasMore() { return M().scriptPos < ScriptEnd(); }

// "0003.png": the name --shots gives the shot of wait number `n`.
std::string ShotName(uint64_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "%04llu.png", static_cast<unsigned long long>(n));
  return name;
}

// A headless run wants a key its script no longer has: how many keys the script held and at
// which wait it ran out, with the shot --shots takes there.
void SayScriptEnded(bool blocking) {
  const Machine& m = M();
  if (m.scriptPos < m.script.size()) {
    const ScriptItem& next = m.script[m.scriptPos];
    const bool ahead = next.when == ScriptItem::When::kAheadOfRead;
    const std::string where =
        blocking ? "waits at wait " + std::to_string(m.emptyWaits)
                 : "looks for keys on and on after wait " + std::to_string(m.emptyWaits);
    PlainLine("key script: its next key is placed at " + std::string(ahead ? "read " : "wait ") +
              std::to_string(next.at) + ", but the program " + where + " (read " +
              std::to_string(m.counts.waits + m.counts.polls) + ")");
    return;
  }
  const size_t n = m.script.size();
  const std::string held = n == 0   ? std::string("--keys gave no keys")
                           : n == 1 ? "its one key was used"
                                    : "all its " + std::to_string(n) + " keys were used";
  const std::string wait = std::to_string(m.counts.waits);
  if (blocking) {
    PlainLine("key script ended: " + held + ", and wait " + wait + " wants " +
              (n == 0 ? "one" : "another") + " (--shots saves it as " +
              ShotName(m.session.waitShot) + ")");
  } else if (m.counts.waits == 0) {
    PlainLine("key script ended: " + held + ", and the program looks for " +
              (n == 0 ? "one" : "another") + " before its first wait");
  } else {
    PlainLine("key script ended: " + held + ", and the program looks for " +
              (n == 0 ? "one" : "another") + " after wait " + wait +
              (m.emptyWaits
                   ? " (the last shot --shots takes is " + ShotName(m.session.waitsShown) + ")"
                   : ""));
  }
}

// Refills the keyboard buffer when it is empty: from the key script, then from the backend.
// `blocking` is true for ReadKey and WaitEnter, which wait until a key is there. The read is
// noted for the record of the run (KeyArrives).
void FillKeys(bool blocking) {
  Machine& m = M();
  KeyBuffer& keys = m.keys;
  Backend& b = m.backend;
  // Keys typed ahead of this read are there before it looks (and are noted as typed ahead of it).
  PressTypedAhead(m.counts.waits + m.counts.polls + 1);
  NoteKeyboardRead(blocking);
  if (keys.HasInput()) return;
  struct InRead {
    Machine& m;
    InRead(Machine& machine, bool blocking) : m(machine) {
      m.inRead = true;
      m.readBlocking = blocking;
      m.readFoundEmpty = true;
      m.readAnswered = false;
      ++m.emptyLooks;
    }
    ~InRead() { m.inRead = m.readFoundEmpty = m.inWait = false; }
  } inRead(m, blocking);
  if (blocking) {
    ++m.emptyWaits;
    m.record.atWait.push_back(m.record.items.size());
    if (!m.choicesSaid.empty()) {
      m.menuWait = m.emptyWaits;
      m.menuChoices = m.choicesSaid;
    }
    if (m.emptyWaits >= m.replayTo) EndReplay();
    HandOutTexts();
    m.watcher.WaitBegins();
    m.inWait = true;
    if (!m.replaying) SayPlace();
  }
  if (TakeScriptedKey(blocking)) {
    if (blocking) m.watcher.WaitEnds(true, 0);
    return;
  }
  // Going to a place, the looks on the way find nothing, and its keys are all in the script.
  if (m.replaying && m.toPlace && !blocking) return;
  // Keys placed later: a look finds none now (a person at the window may still type); a wait
  // ends the replay and waits for them.
  if (!blocking && ScriptHasMore()) {
    if (b.HasTypist() && !m.replaying) {
      PumpInput();
    } else if (m.emptyLooks > kMostEmptyLooks) {
      // Nobody types, and the program looks on and on without waiting: the place of the next
      // key is never reached.
      SayScriptEnded(false);
      EndProgram(2);
    }
    return;
  }
  // A replay ends where the script does: the keys from here on are the backend's.
  EndReplay();
  PumpInput();
  if (keys.HasInput()) return;
  if (!b.HasTypist()) {
    SayScriptEnded(blocking);
    EndProgram(2);
  }
  if (!blocking) return;
  PaceSync();
  PresentNow();
  const uint64_t waitStart = b.NowMicros();
  while (!keys.HasInput()) WaitInput(250);
  // The reader's time: what the last Delay ran over is not made up after it.
  m.pacer.delayLate = 0;
  m.watcher.WaitEnds(false, double(b.NowMicros() - waitStart));
}

}  // namespace

}  // namespace plat

using namespace plat;

namespace {

// What the essay said of a wait holds until it is answered.
void WaitAnswered() {
  M().keysSaid.clear();
  M().choicesSaid.clear();
}

}  // namespace

void SayKeys(const char* words) { M().keysSaid = words; }
void SayChoice(char key, const char* what) { M().choicesSaid.emplace_back(key, what); }

char ReadKey() {
  FillKeys(true);
  WaitAnswered();
  uint8_t c = M().keys.Take();
  TraceResult("ReadKey", c);
  return static_cast<char>(c);
}

bool KeyPressed() {
  FillKeys(false);
  bool r = M().keys.HasInput();
  TraceResult("KeyPressed", int(r));
  return r;
}

// The most a Delay makes up for the one before it, running short by what that one ran over
// (or long by what it fell short): a refresh. A pause the backend held much longer (a tab in the
// background) is not made up by a run of Delays that take no time.
constexpr double kMostDelayCarried = pace::kRefreshMicros;

void Delay(unsigned ms) {
  Trace("Delay", ms);
  Machine& m = M();
  m.counts.delayMillis += ms;
  NoteOperation();
  m.watcher.Held(ms * 1000.0);
  if (!m.backend.SleepsInDelay() || m.replaying) return;
  Backend* b = &m.backend;
  // The pause starts once the drawing before it has taken its emulated time; showing the
  // screen is part of the pause, not added to it.
  PaceSync();
  // A pause of the player's (Pause) holds the Delay too: its time is added to the end. Waking
  // is never quite on time: what the Delay before this one ran over its end (or fell short of
  // it) is taken off this one (or added), so that a run of Delays keeps the time of their sum.
  const double pausedBefore = m.pacer.pausedMicros;
  const int64_t end = int64_t(b->NowMicros()) + int64_t(ms) * 1000 - int64_t(m.pacer.delayLate);
  // Unpaced, the screen is shown at most once per refresh; when that refresh comes during the
  // pause, the screen is shown then, so a pause longer than a refresh always shows what was
  // drawn before it.
  bool shown = PaceShowDue();
  if (shown) PresentNow();
  int64_t now, until;
  for (;;) {
    now = int64_t(b->NowMicros());
    until = end + int64_t(m.pacer.pausedMicros - pausedBefore);
    // Whole milliseconds to the end, or to the refresh that may show the screen.
    int waitMs = int((until - now) / 1000);
    if (waitMs <= 0) break;
    if (!shown) waitMs = std::min(waitMs, std::max(1, int(std::ceil(PaceShowDueIn() / 1000))));
    WaitInput(waitMs);
    if (!shown && PaceShowDue()) {
      PresentNow();
      shown = true;
    }
  }
  m.pacer.delayLate = std::clamp(double(now - until), -kMostDelayCarried, kMostDelayCarried);
}

void WaitEnter() {
  if (M().keysSaid.empty()) SayKeys("Enter");
  for (;;) {
    FillKeys(true);
    if (M().keys.Take() == 13) break;
  }
  WaitAnswered();
  Trace("WaitEnter");
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

void EndProgram(int code) {
  std::fflush(stdout);
#if defined(__cpp_exceptions)
  throw ProgramEnd{code};
#else
  EndRunInPlace(code);
#endif
}

void* Allocate(unsigned size) {
  Machine& m = M();
  Heap& heap = m.heap;
  if (heap.used + size > m.options.heapLimit) {
    TraceResult("Allocate", Raw{"#0"}, size);
    PlainLine("the stored images need more memory than " +
              SpelledOption("heap", std::to_string(m.options.heapLimit)) +
              " allows (default 16 MiB)");
    // The place is fixed: the program has one allocation site that matters, the image store.
    std::fputs("Runtime error 203 at 0001:02C4.\n", stdout);
    EndProgram(203);
  }
  Heap::Block b{
      std::make_unique<uint8_t[]>(size ? size : 1), size ? size : 1, size, heap.nextId++, {}};
  std::memset(b.bytes.get(), 0, b.size);
  uint8_t* p = b.bytes.get();
  int id = b.id;
  heap.blocks.emplace(p, std::move(b));
  heap.used += size;
  TraceResult("Allocate", Raw{"#" + std::to_string(id)}, size);
  return p;
}

void Release(void* buffer, unsigned size) {
  Trace("Release", Raw{BlockName(buffer)}, size);
  Heap& heap = M().heap;
  auto it = heap.blocks.find(static_cast<const uint8_t*>(buffer));
  if (it == heap.blocks.end()) return;
  heap.used -= it->second.charged;
  heap.blocks.erase(it);
}
