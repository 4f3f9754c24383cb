// platform/player/: what a reader has around the machine: the player's controls, going back,
// the contents, the link and the saved place. It stands on the machine, which never sees it.
//
// The player: what a reader has around the machine. It applies the player's controls (Pause, the
// speed, a screenshot, a recording, Back and Forward, the contents, the link), keeps the session
// of runs that going back rests on, and reads and writes the saved place (saved_place.h).
//
// The machine hands it every control it takes (ControlHandler) and knows nothing of what it
// does. Back, Forward and a screen of the contents end the run (RunRestart) with Session::next
// set to a place; the runner starts a new machine on it, which replays the way there unshown.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/machine/machine.h"
#include "platform/player_keys.h"

namespace plat {

// What lasts from one run of a session to the next, when the player goes back or forward (a
// new run replays to the place asked for) or to a screen of the contents.
struct Session {
  // What Back undid, for Forward: the record as it stood and where the reader had come to in it
  // (the wait, or a look at the keyboard while the screen was still being drawn after it).
  RunRecord future;
  uint64_t futureWaits = 0;
  uint64_t futureRead = 0;  // not 0: the reader was at this look, drawing after futureWaits
  // When the run is to end and a new one start: what it replays (to a wait, or, with nextRead,
  // to that look), and the items of the key script still to come, which wait until that replay
  // has come there.
  Script next;
  uint64_t nextRead = 0;
  size_t holdFrom = 0;
};

// Thrown (where there are exceptions) to end the run for a new one, as Session::next says.
struct RunRestart {};

class Player final : public ControlHandler {
 public:
  explicit Player(Session& session) : session_(session) {}
  void Apply(Control c) override;

 private:
  Session& session_;
};

// The speed one step down (kSlower) or up (kFaster) the ladder 1/4, 1/2, 1, 2, 4, 8, max from
// `speed` (0: max). A speed between two steps goes to the nearer one in that direction; below
// 1/4 there is no step down, above max none up.
double StepSpeed(double speed, Control step);

// The controls' work on the current machine.
// The drawing speed a step along the ladder, shown in the title.
void ApplySpeedStep(Control step);
// The screen as shown, or `shown` (the contents over it), into the screenshot folder.
void SaveScreen(const ShownScreen* shown = nullptr);
// Starts or stops the player's recording.
void ToggleRecording();
// Pause: everything stands until a key comes, which is dropped.
void HoldUntilKey();
// Back and Forward: end the run for a new one that replays to the wait before, or again to
// where Back was pressed; no-ops when there is none.
void GoBack(Session& session);
void GoForward(Session& session);
// Goes to wait `w` (1 to the waits begun so far) by a new run, and presses `then` there.
void GoToWait(Session& session, uint64_t w, const std::vector<ScriptItem>& then);
// The contents over the screen (contents.cpp), and the place onto the clipboard as a --keys
// value.
void ShowContents(Session& session);
void CopyPlace();

}  // namespace plat
