// The player's modal input: while Pause holds or the contents is open the program stands still,
// and the keys are the player's. Both loops read through a ModalInput, so that the player's
// controls mean the same in each: the speed steps, a screenshot and a recording take effect at
// once, whoever asked for them (a person or the key script); the other controls and the keys are
// handed to the loop.
#pragma once

#include "platform/private.h"

#include <vector>

#include "platform/backend.h"

namespace plat {

class ModalInput {
 public:
  // `fromScript`: the key script's items are read first, while it has some that may be taken
  // (the contents); otherwise only a person's (Pause, whose scripted form is the keyboard's).
  explicit ModalInput(bool fromScript) : fromScript_(fromScript) {}
  // The screen a screenshot saves while the loop is open; null: the screen as shown.
  void Showing(const ShownScreen* shown) { shown_ = shown; }
  // What came next, up to a quarter of a second's wait for a person: keys into `keys`, the
  // controls the loop decides about into `controls`. False when nothing more can come (the
  // script has no item left and nobody types), and the loop closes.
  bool Next(std::vector<KeyEntry>& keys, std::vector<Control>& controls);

 private:
  // Applies a control every loop applies alike; false when the loop's own.
  bool Common(Control c);
  bool fromScript_;
  const ShownScreen* shown_ = nullptr;
};

}  // namespace plat
