// The recording's clock and its samples of the screen (see recorder.h); the file is written by
// GifWriter.
#include "platform/recorder.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/gif_writer.h"
#include "platform/internal.h"
#include "platform/pacing_model.h"

namespace rec {

namespace {

struct Session {
  plat::GifWriter gif;
  pace::EmulatedClock clock{1.0};
  bool started = false;     // a screen has been sampled
  uint64_t origin = 0;      // refresh of the first sample
  uint64_t sampled = 0;     // last refresh sampled
};

std::unique_ptr<Session> current;

uint64_t RefreshNow() { return uint64_t(std::floor(current->clock.Now() / pace::kRefreshMicros)); }

// Takes the screen as it is now when the clock has passed a refresh since the last sample. It
// shows from the first refresh passed on.
void Sample() {
  Session& r = *current;
  const uint64_t now = RefreshNow();
  if (r.started && now <= r.sampled) return;
  if (!plat::ModeActive()) return;   // no mode: nothing new is shown, the last frame goes on
  const ShownScreen screen = plat::ResolveScreen();
  uint64_t from = r.sampled + 1;
  if (!r.started) {
    r.started = true;
    r.origin = from = now;
  }
  if (!r.gif.Show(screen, from - r.origin)) {
    std::fprintf(stderr, "rotavex: the recording ends where the screen changes to %d x %d\n",
                 screen.width, screen.height);
    r.gif.Close(from - r.origin);
    current.reset();
    return;
  }
  r.sampled = now;
}

}  // namespace

bool Start(const std::string& path, double speed, std::string& error) {
  current = std::make_unique<Session>();
  current->clock = pace::EmulatedClock(speed > 0 ? speed : 1.0);
  if (!current->gif.Open(path, error)) {
    current.reset();
    return false;
  }
  return true;
}

bool Recording() { return current != nullptr; }

void Charge(PaceKind kind, long pixels) {
  if (!current || pixels <= 0) return;
  current->clock.Charge(kind, pixels);
  Sample();
}

void Pause(double micros) {
  if (!current || !(micros > 0)) return;
  current->clock.Rebase(current->clock.Now() + micros);
  Sample();
}

bool Finish() {
  if (!current) return true;
  Pause(kScriptedKeyHoldMicros);
  if (!current) return true;   // ended by a change of mode
  Session& r = *current;
  const bool started = r.started;
  const bool ok = r.gif.Close(started ? RefreshNow() + 1 - r.origin : 0);
  current.reset();
  if (!started) std::fputs("rotavex: no screen was shown, so nothing was recorded\n", stderr);
  else if (!ok) std::fputs("rotavex: the recording could not be written completely\n", stderr);
  return ok;
}

}  // namespace rec
