// The recording's clock and its samples of the screen (see recorder.h); the file is written by
// GifWriter.
#include "platform/capture/recording.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/capture/gif_writer.h"
#include "platform/machine/internal.h"

namespace plat {

struct GifRecording::Session {
  GifWriter gif;
  pace::EmulatedClock clock{1.0};
  bool started = false;  // a screen has been sampled
  uint64_t origin = 0;   // refresh of the first sample
  uint64_t sampled = 0;  // last refresh sampled
};

GifRecording::GifRecording() = default;
GifRecording::~GifRecording() = default;

uint64_t GifRecording::RefreshNow() const {
  return uint64_t(std::floor(session_->clock.Now() / pace::kRefreshMicros));
}

// Takes the screen as it is now when the clock has passed a refresh since the last sample. It
// shows from the first refresh passed on.
void GifRecording::Sample() {
  Session& r = *session_;
  const uint64_t now = RefreshNow();
  if (r.started && now <= r.sampled) return;
  if (!ModeActive()) return;  // no mode: nothing new is shown, the last frame goes on
  const ShownScreen screen = ResolveScreen();
  uint64_t from = r.sampled + 1;
  if (!r.started) {
    r.started = true;
    r.origin = from = now;
  }
  if (!r.gif.Show(screen, from - r.origin)) {
    if (r.gif.Failed()) return;  // the capture ends the run
    PlainLine("the recording ends where the screen changes to " + std::to_string(screen.width) +
              " x " + std::to_string(screen.height));
    if (!r.gif.Close(from - r.origin) && r.gif.Failed()) failure_ = r.gif.Failure();
    session_.reset();
    return;
  }
  r.sampled = now;
}

bool GifRecording::Start(const std::string& path, double speed, std::string& error) {
  failure_.clear();
  session_ = std::make_unique<Session>();
  session_->clock = pace::EmulatedClock(speed > 0 ? speed : 1.0);
  if (!session_->gif.Open(path, error)) {
    session_.reset();
    return false;
  }
  return true;
}

void GifRecording::Charge(PaceKind kind, long pixels) {
  if (!session_ || pixels <= 0) return;
  session_->clock.Charge(kind, pixels);
  Sample();
}

void GifRecording::Pause(double micros) {
  if (!session_ || !(micros > 0)) return;
  session_->clock.Rebase(session_->clock.Now() + micros);
  Sample();
}

bool GifRecording::Failed() const {
  return !failure_.empty() || (session_ && session_->gif.Failed());
}

std::string GifRecording::Failure() const {
  return !failure_.empty() ? failure_ : session_ ? session_->gif.Failure() : "";
}

bool GifRecording::Finish(std::string& failure) {
  int frames = 0;
  return Finish(failure, frames);
}

bool GifRecording::Finish(std::string& failure, int& frames) {
  frames = 0;
  failure = failure_;
  if (!session_) return failure_.empty();
  Pause(kScriptedKeyHoldMicros);
  failure = failure_;
  if (!session_) return failure_.empty();  // ended by a change of mode
  Session& r = *session_;
  const bool started = r.started;
  const bool ok = r.gif.Close(started ? RefreshNow() + 1 - r.origin : 0);
  frames = ok ? r.gif.Frames() : 0;
  const bool wrote = ok || !r.gif.Failed();  // no screen at all is no failure to write
  failure = r.gif.Failure();
  session_.reset();
  if (!started) PlainLine("no screen was shown, so nothing was recorded");
  return wrote;
}

}  // namespace plat
