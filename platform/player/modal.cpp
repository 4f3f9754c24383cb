// The player's modal input (modal.h).
#include "platform/player/modal.h"

#include "platform/machine/internal.h"
#include "platform/player/player.h"

namespace plat {

bool ModalInput::Common(Control c) {
  const bool replaying = M().replay.active;
  switch (c) {
    case Control::kSlower:
    case Control::kFaster: ApplySpeedStep(c); return true;
    case Control::kSaveScreen:
      if (!replaying) SaveScreen(shown_);
      return true;
    case Control::kRecording:
      if (!replaying) ToggleRecording();
      return true;
    default: return false;
  }
}

bool ModalInput::Next(std::vector<KeyEntry>& keys, std::vector<Control>& controls) {
  Machine& m = M();
  Keyboard& kb = m.keyboard;
  if (fromScript_ && kb.scriptPos < kb.ScriptEnd(m.replay.active)) {
    const ScriptItem& item = kb.script[kb.scriptPos++];
    if (item.kind == ScriptItem::Kind::kKey)
      keys.push_back(item.key);
    else if (!Common(item.control))
      controls.push_back(item.control);
    return true;
  }
  // The contents closes where the script ends when nobody types; Pause, which only a person at
  // the backend can press, waits for that person's key.
  Backend& b = m.backend;
  if (m.replay.active || (fromScript_ && !b.HasTypist())) return false;
  KeyBuffer typed;
  if (!b.Wait(typed, 250)) QuitNow();
  Control c;
  while (b.TakeControl(c))
    if (!Common(c)) controls.push_back(c);
  KeyEntry k;
  while (typed.TakeEntry(k)) keys.push_back(k);
  return true;
}

}  // namespace plat
