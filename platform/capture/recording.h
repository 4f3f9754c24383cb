// --record=FILE.gif: an animated GIF of everything the screen shows, one picture per refresh
// (1/70 s) in which it changed.
//
// The recording keeps time of its own, the same in a window and headless, so that a headless
// recording plays like the window at speed 1:
// - drawing takes its emulated time (platform/pacing_model.h) at the run's --speed; at
//   --speed=max it takes the time of speed 1;
// - a Delay takes its milliseconds;
// - a wait for a key that the key script answers holds the screen for kScriptedKeyHold (the
//   script types instantly, a reader would not); a wait a person answers in the window lasts
//   as long as it really did; keys already typed ahead answer a wait at once.
// The screen is sampled whenever this time passes a refresh. The recording has the size of
// the first mode set; it ends when the program ends, or when a mode of another size is set.
#pragma once

#include "platform/private.h"

#include <memory>
#include <string>

#include "platform/machine/pacing_model.h"

namespace plat {

class GifWriter;

class GifRecording {
 public:
  static constexpr double kScriptedKeyHoldMicros = 1e6;

  GifRecording();
  ~GifRecording();
  // Starts a recording into `path` for a run at `speed` (0: max). Nothing is written until a
  // mode is set. False, with `error` set, when the file cannot be written.
  bool Start(const std::string& path, double speed, std::string& error);
  // Takes the screen as it is now as the recording's first picture: for a recording started
  // while a mode is shown (the player's), which shows from that screen on. Call after Start.
  void StartsAtThisScreen() { Sample(); }
  // Drawing of `pixels` pixels of `kind` has just been done.
  void Charge(PaceKind kind, long pixels);
  // The screen stays as it is for `micros` (a Delay, a wait for a key).
  void Pause(double micros);
  // The end of the run: the last screen is held for a second and the file is closed and put
  // in place. False when the file could not be written completely, with the system's reason
  // in `failure` (nothing is left at the path then).
  bool Finish(std::string& failure);
  // The same, saying how many pictures the file holds (0 when nothing was written).
  bool Finish(std::string& failure, int& frames);
  // Whether a recording is running: started and not yet finished, nor ended by a change of mode.
  bool Running() const { return session_ != nullptr; }
  // Whether a write of the recording has failed so far, and why.
  bool Failed() const;
  std::string Failure() const;

 private:
  struct Session;
  uint64_t RefreshNow() const;
  void Sample();
  std::unique_ptr<Session> session_;
  std::string failure_;  // why the recording, ended early by a change of mode, was not written
};

}  // namespace plat
