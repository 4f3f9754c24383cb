// Back, Forward and the contents' "go to": each ends the run for a new one that replays the
// record to the place asked for (player.h). A run is deterministic given its keys, so the new
// run arrives at the screen exactly as it stood.
#include <algorithm>

#include "platform/machine/internal.h"
#include "platform/player/player.h"

namespace plat {

namespace {

bool IsPrefix(const std::vector<ScriptItem>& a, const std::vector<ScriptItem>& b) {
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Ends this run for a new one that replays `place` (to its wait, or with `read` to that look);
// the items of the key script not pressed yet come after, once the replay has come there. A
// build without exceptions (the page) cannot unwind the run: it goes back through places of its
// own (Backend::PlaceReached), and here nothing happens.
void RestartAt(Session& s, Script place, uint64_t read = 0) {
  const Keyboard& kb = M().keyboard;
  s.next = std::move(place);
  s.nextRead = read;
  s.holdFrom = s.next.items.size();
  s.next.items.insert(s.next.items.end(), kb.script.begin() + long(kb.scriptPos), kb.script.end());
#if defined(__cpp_exceptions)
  throw RunRestart{};
#endif
}

// How far into its record the run has come: the waits begun, and while drawing after the last
// the keyboard reads so far (0 at a wait).
uint64_t ReadNow() {
  const Machine& m = M();
  return m.keyboard.inWait ? 0 : m.counts.waits + m.counts.polls;
}

}  // namespace

void GoBack(Session& s) {
  const Keyboard& kb = M().keyboard;
  const uint64_t to = kb.WaitBehind();
  if (to < 1) {
    Tell("nothing before this screen: it is the first");
    return;
  }
  // What Back undoes is kept for Forward, unless Forward already holds more of the same way.
  const uint64_t read = ReadNow();
  const bool further =
      kb.emptyWaits > s.futureWaits || (kb.emptyWaits == s.futureWaits && read > s.futureRead);
  if (!IsPrefix(kb.record.items, s.future.items) || further) {
    s.future = kb.record;
    s.futureWaits = kb.emptyWaits;
    s.futureRead = read;
  }
  RestartAt(s, kb.record.PlaceAt(to));
}

void GoForward(Session& s) {
  const Keyboard& kb = M().keyboard;
  const uint64_t to = kb.emptyWaits + 1;
  if (IsPrefix(kb.record.items, s.future.items)) {
    if (to <= s.futureWaits) return RestartAt(s, s.future.PlaceAt(to));
    // Back was pressed while the screen after this wait was drawn (an animation): Forward goes
    // back to that look, with every key the reader had pressed on the way.
    if (s.futureRead != 0 && kb.emptyWaits == s.futureWaits && kb.inWait)
      return RestartAt(s, Script{s.future.items, 0}, s.futureRead);
  }
  Tell("nothing to go forward to: Forward retraces only what Back undid");
}

void GoToWait(Session& s, uint64_t w, const std::vector<ScriptItem>& then) {
  Keyboard& kb = M().keyboard;
  if (w < 1 || w > kb.record.Waits()) return;
  kb.script.insert(kb.script.begin() + long(kb.scriptPos), then.begin(), then.end());
  RestartAt(s, kb.record.PlaceAt(w));
}

}  // namespace plat
