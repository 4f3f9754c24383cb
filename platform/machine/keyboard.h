// The keyboard of the emulated PC: its buffer of keys typed ahead, the key script that types
// for a run, the state of the keyboard read in progress, and the record of every key that came.
//
// The record is what makes a run a document: replaying its items in a new machine takes the run
// the same way, byte for byte, and a prefix of them with a replay to a wait is a place in it.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/config/key_script.h"

namespace plat {

// Where a run has been: every key that reached the keyboard buffer, with the place it reached
// it, and the waits for a key it began.
struct RunRecord {
  std::vector<ScriptItem> items;
  std::vector<size_t> atWait;           // atWait[w - 1]: how many items came before wait w began
  std::vector<std::string> firstLines;  // firstLines[w - 1]: the first line of words at wait w
  // Where each wait stands in the essay, for the contents' map: its title (its first line of
  // words that has some, or "picture N of section A"), the part of the essay it belongs to (0
  // for the title and the menu, else the menu's letter of its section), and whether it offered
  // the menu's choices. Filled at every wait, a replayed one too (MapScreen).
  std::vector<std::string> titles;
  std::vector<char> sections;
  std::vector<bool> offered;
  std::vector<std::pair<char, std::string>> menu;   // the choices the last menu offered
  std::vector<std::pair<char, unsigned>> pictures;  // how many pictures each section has had

  uint64_t Waits() const { return atWait.size(); }
  // The place at wait `w` (1 to Waits()): the keys before it, with a replay to it.
  Script PlaceAt(uint64_t w) const;
};

struct Keyboard {
  KeyBuffer buffer;
  // The key script: the items still to press are script[scriptPos...]; while the replay goes
  // on, those from holdFrom wait for its end.
  std::vector<ScriptItem> script;
  size_t scriptPos = 0;
  size_t holdFrom = SIZE_MAX;
  bool dropScripted = false;  // a scripted {Pause}: the next scripted key ends it, dropped
  // The read in progress, for the record: whether there is one, whether it blocks, whether it
  // found the buffer empty, and whether a key has answered it.
  bool inRead = false, readBlocking = false, readFoundEmpty = false, readAnswered = false;
  uint64_t emptyLooks = 0;  // reads that found the buffer empty since the last key came
  uint64_t emptyWaits = 0;  // blocking reads that found no key typed ahead (one shot each)
  bool inWait = false;      // a wait for a key that found none is waiting for the backend
  RunRecord record;         // where this run has been

  // The end of the items that may be pressed now: the held ones wait while `replaying`.
  size_t ScriptEnd(bool replaying) const {
    return replaying && holdFrom < script.size() ? holdFrom : script.size();
  }
  // A read that found the buffer empty begins (a wait when `blocking`, else a look) and ends:
  // while it lasts, a key that comes answers it (Arrives).
  void BeginEmptyRead(bool blocking) {
    inRead = true;
    readBlocking = blocking;
    readFoundEmpty = true;
    readAnswered = false;
    ++emptyLooks;
  }
  void EndEmptyRead() { inRead = readFoundEmpty = inWait = false; }
  // Pushes `key` into the buffer and, when it had room, writes it into the record with its
  // place: `reads` keyboard reads have begun so far.
  bool Arrives(KeyEntry key, uint64_t reads);
  // The wait a Back goes to: the one before the wait in progress, or, while drawing, the last
  // one that began; 0 when there is none.
  uint64_t WaitBehind() const { return inWait ? emptyWaits - 1 : emptyWaits; }
  // The place the run is at: the keys before the wait in progress (or, while drawing, the last
  // one begun) with a replay to it; empty before the first wait.
  Script PlaceNow() const;
};

}  // namespace plat
