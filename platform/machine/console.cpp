// Console services: keyboard, delays, the heap and the end of the program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "platform/config/options.h"
#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/machine/screen_words.h"
#include "platform/platform.h"

namespace plat {

namespace {

// The items of the script that may be pressed now: those before the held ones while the replay
// goes on.
size_t ScriptEnd() { return M().keyboard.ScriptEnd(M().replay.active); }

// Presses (or does) item `item` of the script; false when it was a control, so that the read
// still wants a key.
bool PressScripted(const ScriptItem& item) {
  Machine& m = M();
  Keyboard& kb = m.keyboard;
  if (item.kind == ScriptItem::Kind::kControl) {
    if (item.control == Control::kPause)
      kb.dropScripted = true;
    else
      m.controls.Apply(item.control);
    return false;
  }
  if (kb.dropScripted) {
    kb.dropScripted = false;  // the key that ends a pause is dropped, as the BIOS dropped it
    return false;
  }
  KeyArrives(item.key);
  return true;
}

// The keys of the script typed ahead of read `read`.
void PressTypedAhead(uint64_t read) {
  Keyboard& kb = M().keyboard;
  while (kb.scriptPos < ScriptEnd()) {
    const ScriptItem& item = kb.script[kb.scriptPos];
    if (item.when != ScriptItem::When::kAheadOfRead || item.at > read) return;
    ++kb.scriptPos;
    PressScripted(item);
  }
}

// Answers the read in progress, which found the buffer empty, from the script: its next key,
// when that key is not placed later. False when the script has no key for it.
bool TakeScriptedKey(bool blocking) {
  Machine& m = M();
  Keyboard& kb = m.keyboard;
  while (kb.scriptPos < ScriptEnd()) {
    const ScriptItem& item = kb.script[kb.scriptPos];
    if (item.when == ScriptItem::When::kAheadOfRead && item.at > m.counts.waits + m.counts.polls)
      return false;
    if (item.when == ScriptItem::When::kAtWait && (!blocking || item.at > kb.emptyWaits))
      return false;
    ++kb.scriptPos;
    if (PressScripted(item)) return true;
  }
  return false;
}

// A shown wait has begun: the backend hears where the run stands.
void SayPlace() {
  Machine& m = M();
  const Keyboard& kb = m.keyboard;
  PlaceInfo place;
  place.wait = kb.emptyWaits;
  place.keys = [&kb] { return FormatScript(kb.record.PlaceAt(kb.emptyWaits)); };
  place.firstLine = kb.record.firstLines.back();
  place.title = kb.record.titles.back();
  place.section = SectionHeading(kb.record, kb.record.sections.back());
  place.accepts = m.said.accepts.empty() ? "any key" : m.said.accepts;
  place.choices = m.said.choices;
  m.backend.PlaceReached(place);
}

// How many times a headless program may look for a key and find none, while the script's next
// key waits for a later place, before the run is taken to be stuck: far more than any animation
// of the essay looks.
constexpr uint64_t kMostEmptyLooks = 100'000;

// The script has keys still to come, placed later than this read.
bool ScriptHasMore() { return M().keyboard.scriptPos < ScriptEnd(); }

// The script's next item can answer the wait that is beginning (keys typed ahead of it are in
// the buffer already).
bool ScriptAnswersWait() {
  const Keyboard& kb = M().keyboard;
  if (kb.scriptPos >= ScriptEnd()) return false;
  const ScriptItem& item = kb.script[kb.scriptPos];
  return item.when == ScriptItem::When::kFirstEmpty ||
         (item.when == ScriptItem::When::kAtWait && item.at <= kb.emptyWaits);
}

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
  const Keyboard& kb = m.keyboard;
  if (kb.scriptPos < kb.script.size()) {
    const ScriptItem& next = kb.script[kb.scriptPos];
    const bool ahead = next.when == ScriptItem::When::kAheadOfRead;
    const std::string where =
        blocking ? "waits at wait " + std::to_string(kb.emptyWaits)
                 : "looks for keys on and on after wait " + std::to_string(kb.emptyWaits);
    PlainLine("key script: its next key is placed at " + std::string(ahead ? "read " : "wait ") +
              std::to_string(next.at) + ", but the program " + where + " (read " +
              std::to_string(m.counts.waits + m.counts.polls) + ")");
    return;
  }
  const size_t n = kb.script.size();
  const std::string held = n == 0   ? std::string("--keys gave no keys")
                           : n == 1 ? "its one key was used"
                                    : "all its " + std::to_string(n) + " keys were used";
  // The screen is named as --shots names its file, the one numbering a reader can look up; a
  // wait without a mode to take has its number alone.
  const std::string another = n == 0 ? "one" : "another";
  const uint64_t shot = m.watcher.ShotOfLastWait();
  if (blocking) {
    PlainLine("key script ended: " + held + ", and " +
              (shot ? "the screen --shots saves as " + ShotName(shot)
                    : "wait " + std::to_string(m.counts.waits)) +
              " wants " + another);
  } else if (m.counts.waits == 0) {
    PlainLine("key script ended: " + held + ", and the program looks for " + another +
              " before its first wait");
  } else {
    PlainLine("key script ended: " + held + ", and the program looks for " + another + " after " +
              (shot ? "the screen --shots saves as " + ShotName(shot)
                    : "wait " + std::to_string(m.counts.waits)));
  }
}

// Refills the keyboard buffer when it is empty: from the key script, then from the backend.
// `blocking` is true for ReadKey and WaitEnter, which wait until a key is there. The read is
// noted for the record of the run (KeyArrives).
void FillKeys(bool blocking) {
  Machine& m = M();
  Keyboard& kb = m.keyboard;
  KeyBuffer& keys = kb.buffer;
  Backend& b = m.backend;
  // Keys typed ahead of this read are there before it looks (and are noted as typed ahead of it).
  const uint64_t read = m.counts.waits + m.counts.polls + 1;
  PressTypedAhead(read);
  NoteKeyboardRead(blocking);
  // A replay back to a look in an animation ends at that look.
  if (m.replay.toRead != 0 && read >= m.replay.toRead) EndReplay();
  if (keys.HasInput()) return;
  // The read lasts until this returns, however it returns (a key, the end of the run, Back).
  struct EmptyRead {
    Keyboard& kb;
    EmptyRead(Keyboard& keyboard, bool blocking) : kb(keyboard) { kb.BeginEmptyRead(blocking); }
    ~EmptyRead() { kb.EndEmptyRead(); }
  } emptyRead(kb, blocking);
  if (blocking) {
    ++kb.emptyWaits;
    kb.record.atWait.push_back(kb.record.items.size());
    if (!m.said.choices.empty()) {
      m.said.menuWait = kb.emptyWaits;
      m.said.menuChoices = m.said.choices;
    }
    if (kb.emptyWaits >= m.replay.to) {
      EndReplay();
    } else if (m.replay.active && m.replay.toPlace && m.replay.toRead == 0 &&
               !ScriptAnswersWait()) {
      // A place whose keys run out at an earlier wait (a link cut short or garbled) opens at
      // that wait, shown and captured as the place would be, and says so.
      PlainLine("the place {Replay " + std::to_string(m.replay.to) +
                "} is not reached: its keys are used up at wait " + std::to_string(kb.emptyWaits) +
                ", where it opens");
      EndReplay();
    }
    HandOutTexts();
    m.watcher.WaitBegins();
    kb.inWait = true;
    if (!m.replay.active) SayPlace();
  }
  if (TakeScriptedKey(blocking)) {
    if (blocking) m.watcher.WaitEnds(true, 0);
    return;
  }
  // Going to a place, the looks on the way find nothing, and its keys are all in the script. A
  // place the program never comes to (it looks on and on, its keys used up) stops the replay:
  // where it stopped is said, and the run ends there, or in a window goes on from there, shown.
  if (m.replay.active && m.replay.toPlace && !blocking) {
    if (kb.emptyLooks <= kMostEmptyLooks || ScriptHasMore()) return;
    PlainLine("the place {Replay " + std::to_string(m.replay.to) +
              "} is never reached: after wait " + std::to_string(kb.emptyWaits) +
              " the program looks for keys on and on, and the place's keys are used up (read " +
              std::to_string(m.counts.waits + m.counts.polls) + ")");
    if (!b.HasTypist()) EndProgram(2);
    EndReplay();
  }
  // Keys placed later: a look finds none now (a person at the window may still type); a wait
  // ends the replay and waits for them.
  if (!blocking && ScriptHasMore()) {
    if (b.HasTypist() && !m.replay.active) {
      PumpInput();
    } else if (kb.emptyLooks > kMostEmptyLooks) {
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
  M().said.accepts.clear();
  M().said.choices.clear();
}

}  // namespace

void SayKeys(const char* words) { M().said.accepts = words; }
void SayChoice(char key, const char* what) { M().said.choices.emplace_back(key, what); }

char ReadKey() {
  FillKeys(true);
  WaitAnswered();
  uint8_t c = M().keyboard.buffer.Take();
  TraceResult("ReadKey", c);
  return static_cast<char>(c);
}

bool KeyPressed() {
  FillKeys(false);
  bool r = M().keyboard.buffer.HasInput();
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
  if (!m.backend.SleepsInDelay() || m.replay.active) return;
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
  if (M().said.accepts.empty()) SayKeys("Enter");
  for (;;) {
    FillKeys(true);
    if (M().keyboard.buffer.Take() == 13) break;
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

namespace {

// Memory the system refuses, met as operator new meets it.
[[noreturn]] void NoMemory() {
#if defined(__cpp_exceptions)
  throw std::bad_alloc();
#else
  std::abort();
#endif
}

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define ROTAVEX_MAPPED_BLOCKS 1
// Blocks from this size up are mapped (Heap::FreeBytes).
constexpr size_t kMappedBytes = 16384;
#endif

// `n` bytes of 0 for a heap block.
std::unique_ptr<uint8_t[], Heap::FreeBytes> ZeroedBytes(size_t n) {
#if defined(ROTAVEX_MAPPED_BLOCKS)
  if (n >= kMappedBytes) {
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) NoMemory();
    return {static_cast<uint8_t*>(p), Heap::FreeBytes{n}};
  }
#endif
  uint8_t* p = static_cast<uint8_t*>(std::calloc(n, 1));
  if (!p) NoMemory();
  return {p, Heap::FreeBytes{0}};
}

}  // namespace

void Heap::FreeBytes::operator()(uint8_t* p) const {
#if defined(ROTAVEX_MAPPED_BLOCKS)
  if (mapped) {
    munmap(p, mapped);
    return;
  }
#endif
  std::free(p);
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
  const size_t bytes = size ? size : 1;
  Heap::Block b{ZeroedBytes(bytes), bytes, size, heap.nextId++, {}};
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
