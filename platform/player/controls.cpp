// The player's controls as the machine hands them over: the speed ladder, the screenshot and
// the recording (through the run's watcher, which writes them), Pause, and the way to Back,
// Forward, the contents and the link. None of it reaches the program, and none of it is traced:
// a run draws the same whatever the player does.
#include <cstdio>

#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/player/modal.h"
#include "platform/player/player.h"

namespace plat {

namespace {

constexpr double kLadder[] = {0.25, 0.5, 1, 2, 4, 8};  // then max

}  // namespace

double StepSpeed(double speed, Control step) {
  const bool max = !(speed > 0);
  if (step == Control::kFaster) {
    if (max) return 0;
    for (double s : kLadder)
      if (s > speed) return s;
    return 0;
  }
  if (step != Control::kSlower) return speed;
  if (max) return kLadder[5];
  for (int i = 5; i >= 0; --i)
    if (kLadder[i] < speed) return kLadder[i];
  return speed;
}

void ApplySpeedStep(Control step) {
  Machine& m = M();
  const double speed = StepSpeed(m.pacer.speed, step);
  if (speed == m.pacer.speed) return;
  PaceSetSpeed(speed);
  m.backend.ShowPlayerState(speed, m.pacer.paused);
  Tell("speed " + SpeedName(speed), false);
}

void SaveScreen(const ShownScreen* shown) {
  if (!ModeActive()) return;
  M().watcher.ScreenshotAsked(shown ? *shown : ResolveScreen());
}

void ToggleRecording() { M().watcher.RecordingAsked(M().pacer.speed); }

// The screen as drawn so far is shown and everything stands until a key comes; that key is
// dropped, as the PC's BIOS dropped it, and keys that came with it stay for the program.
void HoldUntilKey() {
  Machine& m = M();
  Backend& b = m.backend;
  m.pacer.paused = true;
  PresentNow();
  b.ShowPlayerState(m.pacer.speed, true);
  Tell("paused: the next key goes on, and is dropped", false);
  const uint64_t start = b.NowMicros();
  ModalInput input(false);
  std::vector<KeyEntry> keys;
  std::vector<Control> controls;  // Pause's own: none, the pause goes on
  while (keys.empty() && input.Next(keys, controls)) controls.clear();
  for (size_t i = 1; i < keys.size(); ++i) KeyArrives(keys[i]);
  m.pacer.paused = false;
  PaceHeld(double(b.NowMicros() - start));
  b.ShowPlayerState(m.pacer.speed, false);
}

void Player::Apply(Control c) {
  switch (c) {
    case Control::kPause: HoldUntilKey(); break;
    case Control::kSlower:
    case Control::kFaster: ApplySpeedStep(c); break;
    case Control::kFullScreen: break;  // the backend's own
#if defined(__EMSCRIPTEN__)
    // The page saves the screen, goes back and forward and shows its contents itself, and
    // records nothing and leaves copying the address to the browser (its key map,
    // platform/backends/web/wasm_keymap.cpp): these never come here, and their code stays out
    // of the page's program.
    case Control::kRecording:
    case Control::kSaveScreen:
    case Control::kBack:
    case Control::kForward:
    case Control::kContents:
    case Control::kCopyLink: static_cast<void>(session_); break;
#else
    case Control::kRecording: ToggleRecording(); break;
    case Control::kSaveScreen: SaveScreen(); break;
    case Control::kBack: GoBack(session_); break;
    case Control::kForward: GoForward(session_); break;
    case Control::kContents: ShowContents(session_); break;
    case Control::kCopyLink: CopyPlace(); break;
#endif
  }
}

}  // namespace plat
