// The keyboard's record of a run, written as each key comes (keyboard.h).
#include "platform/machine/keyboard.h"

namespace plat {

Script RunRecord::PlaceAt(uint64_t w) const {
  Script place;
  place.items.assign(items.begin(), items.begin() + long(atWait.at(w - 1)));
  place.replayTo = w;
  return place;
}

bool Keyboard::Arrives(KeyEntry key, uint64_t reads) {
  if (!buffer.Push(key)) return false;
  ScriptItem item;
  item.key = key;
  if (inRead && readFoundEmpty && !readAnswered) {
    // The key answers the read in progress: where a script's next key would come, it is
    // written so; a wait is answered by its number; a look takes a key typed ahead of it alike.
    readAnswered = true;
    if (emptyLooks == 1) {
      item.when = ScriptItem::When::kFirstEmpty;
    } else if (readBlocking) {
      item.when = ScriptItem::When::kAtWait;
      item.at = emptyWaits;
    } else {
      item.when = ScriptItem::When::kAheadOfRead;
      item.at = reads;
    }
  } else {
    // Typed ahead: the next read finds it.
    item.when = ScriptItem::When::kAheadOfRead;
    item.at = reads + 1;
  }
  emptyLooks = 0;
  record.items.push_back(item);
  return true;
}

Script Keyboard::PlaceNow() const {
  const uint64_t w = inWait ? emptyWaits : WaitBehind();
  return w < 1 ? Script{} : record.PlaceAt(w);
}

}  // namespace plat
