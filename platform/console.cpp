// Console services: keyboard, delays, the heap and the end of the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/internal.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/recorder.h"

namespace plat {

// Hooks into the runner (runner.cpp).
bool TakeScriptedKey();          // presses the next scripted key; false when the script is empty
void TakeShot();                 // records the screen at a wait that would block a person
uint64_t& DelayTotal();

namespace {

struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;        // bytes held (at least 1)
  uint64_t charged;   // bytes counted against the heap limit
  int id;
  ImagePixels pixels; // unpacked copy of an image stored at the block's start
};

std::map<const uint8_t*, Block> blocks;
uint64_t heapUsed = 0;
int nextBlockId = 1;

// Refills the keyboard buffer when it is empty: from the key script, then from the backend.
// `blocking` is true for ReadKey and WaitEnter, which wait until a key is there.
void FillKeys(bool blocking) {
  KeyBuffer& keys = ActiveKeys();
  Backend* b = ActiveBackend();
  NoteKeyboardRead(blocking);
  if (keys.HasInput()) return;
  if (blocking) TakeShot();
  if (TakeScriptedKey()) {
    if (blocking) rec::Pause(rec::kScriptedKeyHoldMicros);
    return;
  }
  if (b && !b->Headless() && !b->Pump(keys)) QuitNow();
  if (keys.HasInput()) return;
  if (!b || b->Headless()) {
    std::fputs("rotavex: key script ended\n", stderr);
    EndProgram(2);
  }
  if (!blocking) return;
  PaceSync();
  PresentNow();
  const uint64_t waitStart = b->NowMicros();
  while (!keys.HasInput()) {
    if (!b->Wait(keys, 250)) QuitNow();
  }
  rec::Pause(double(b->NowMicros() - waitStart));
}

}  // namespace

void ResetHeap() {
  blocks.clear();
  heapUsed = 0;
  nextBlockId = 1;
}

std::string BlockName(const void* p) {
  if (!p) return "#0";
  auto it = blocks.upper_bound(static_cast<const uint8_t*>(p));
  if (it == blocks.begin()) return "#?";
  --it;
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (q >= it->first + it->second.size) return "#?";
  return "#" + std::to_string(it->second.id);
}

size_t BlockRoom(const void* p) {
  auto it = blocks.upper_bound(static_cast<const uint8_t*>(p));
  if (it == blocks.begin()) return SIZE_MAX;
  --it;
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (q >= it->first + it->second.size) return SIZE_MAX;
  return size_t(it->first + it->second.size - q);
}

uint64_t HeapInUse() { return heapUsed; }

ImagePixels* BlockPixels(const void* p) {
  auto it = blocks.find(static_cast<const uint8_t*>(p));
  return it == blocks.end() ? nullptr : &it->second.pixels;
}

}  // namespace plat

using namespace plat;

char ReadKey() {
  FillKeys(true);
  uint8_t c = ActiveKeys().Take();
  if (Tracing()) TraceLine("ReadKey() -> " + std::to_string(c));
  return static_cast<char>(c);
}

bool KeyPressed() {
  FillKeys(false);
  bool r = ActiveKeys().HasInput();
  if (Tracing()) TraceLine(std::string("KeyPressed() -> ") + (r ? "1" : "0"));
  return r;
}

// How often a pause looks whether the refresh that may show the screen has come.
constexpr int kShowCheckMs = 4;

void Delay(unsigned ms) {
  if (Tracing()) TraceLine("Delay(" + std::to_string(ms) + ")");
  DelayTotal() += ms;
  NoteOperation();
  rec::Pause(ms * 1000.0);
  Backend* b = ActiveBackend();
  if (!b || b->Headless()) return;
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
    if (!b->Wait(ActiveKeys(), waitMs)) QuitNow();
    if (!shown && PaceShowDue()) {
      PresentNow();
      shown = true;
    }
  }
}

void WaitEnter() {
  for (;;) {
    FillKeys(true);
    if (ActiveKeys().Take() == 13) break;
  }
  if (Tracing()) TraceLine("WaitEnter()");
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

void EndProgram(int code) {
  std::fflush(stdout);
  throw ProgramEnd{code};
}

void* Allocate(unsigned size) {
  if (heapUsed + size > ActiveOptions().heapLimit) {
    if (Tracing()) TraceLine("Allocate(" + std::to_string(size) + ") -> #0");
    // The place is fixed: the program has one allocation site that matters, the image store.
    std::fputs("Runtime error 203 at 0001:02C4.\n", stdout);
    EndProgram(203);
  }
  Block b{std::make_unique<uint8_t[]>(size ? size : 1), size ? size : 1, size, nextBlockId++, {}};
  std::memset(b.bytes.get(), 0, b.size);
  uint8_t* p = b.bytes.get();
  int id = b.id;
  blocks.emplace(p, std::move(b));
  heapUsed += size;
  if (Tracing()) TraceLine("Allocate(" + std::to_string(size) + ") -> #" + std::to_string(id));
  return p;
}

void Release(void* buffer, unsigned size) {
  if (Tracing()) TraceLine("Release(" + BlockName(buffer) + ", " + std::to_string(size) + ")");
  auto it = blocks.find(static_cast<const uint8_t*>(buffer));
  if (it == blocks.end()) return;
  heapUsed -= it->second.charged;
  blocks.erase(it);
}
