// Console services: keyboard, delays, the heap and the end of the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/internal.h"
#include "platform/core/pacing.h"
#include "platform/core/texts.h"
#include "platform/platform.h"

namespace plat {

namespace {

// Presses the next key of the script; false when the script has none left.
bool TakeScriptedKey() {
  Machine& m = M();
  if (m.scriptPos >= m.script.size()) return false;
  m.keys.Push(m.script[m.scriptPos++]);
  return true;
}

// Refills the keyboard buffer when it is empty: from the key script, then from the backend.
// `blocking` is true for ReadKey and WaitEnter, which wait until a key is there.
void FillKeys(bool blocking) {
  Machine& m = M();
  KeyBuffer& keys = m.keys;
  Backend& b = m.backend;
  NoteKeyboardRead(blocking);
  if (keys.HasInput()) return;
  if (blocking) {
    HandOutTexts();
    m.watcher.WaitBegins();
  }
  if (TakeScriptedKey()) {
    if (blocking) m.watcher.WaitEnds(true, 0);
    return;
  }
  if (!b.Pump(keys)) QuitNow();
  if (keys.HasInput()) return;
  if (!b.HasTypist()) {
    std::fputs("rotavex: key script ended\n", stderr);
    EndProgram(2);
  }
  if (!blocking) return;
  PaceSync();
  PresentNow();
  const uint64_t waitStart = b.NowMicros();
  while (!keys.HasInput()) {
    if (!b.Wait(keys, 250)) QuitNow();
  }
  m.watcher.WaitEnds(false, double(b.NowMicros() - waitStart));
}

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

}  // namespace plat

using namespace plat;

char ReadKey() {
  FillKeys(true);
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

// How often a pause looks whether the refresh that may show the screen has come.
constexpr int kShowCheckMs = 4;

void Delay(unsigned ms) {
  Trace("Delay", ms);
  Machine& m = M();
  m.counts.delayMillis += ms;
  NoteOperation();
  m.watcher.Held(ms * 1000.0);
  if (!m.backend.SleepsInDelay()) return;
  Backend* b = &m.backend;
  // The pause starts once the drawing before it has taken its emulated time; showing the
  // screen is part of the pause, not added to it.
  PaceSync();
  uint64_t end = b->NowMicros() + uint64_t(ms) * 1000;
  // Unpaced, the screen is shown at most once per refresh; when that refresh comes during the
  // pause, the screen is shown then, so a pause longer than a refresh always shows what was
  // drawn before it.
  bool shown = PaceShowDue();
  if (shown) PresentNow();
  for (;;) {
    uint64_t now = b->NowMicros();
    if (now >= end) break;
    int waitMs = int((end - now + 999) / 1000);
    if (!shown) waitMs = std::min(waitMs, kShowCheckMs);
    if (!b->Wait(m.keys, waitMs)) QuitNow();
    if (!shown && PaceShowDue()) {
      PresentNow();
      shown = true;
    }
  }
}

void WaitEnter() {
  for (;;) {
    FillKeys(true);
    if (M().keys.Take() == 13) break;
  }
  Trace("WaitEnter");
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

void EndProgram(int code) {
  std::fflush(stdout);
  throw ProgramEnd{code};
}

void* Allocate(unsigned size) {
  Machine& m = M();
  Heap& heap = m.heap;
  if (heap.used + size > m.options.heapLimit) {
    TraceResult("Allocate", Raw{"#0"}, size);
    // The place is fixed: the program has one allocation site that matters, the image store.
    std::fputs("Runtime error 203 at 0001:02C4.\n", stdout);
    EndProgram(203);
  }
  Heap::Block b{std::make_unique<uint8_t[]>(size ? size : 1), size ? size : 1, size,
                heap.nextId++, {}};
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
