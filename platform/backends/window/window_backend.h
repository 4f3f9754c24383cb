// What the two window backends (the SDL window, sdl_backend.cpp, and the Windows window,
// win32_backend.cpp) share: the contract's answers of a window with a person at it, the one
// line that says a window cannot be opened, the real clock, the player's controls and title,
// what the player left for the remembered settings, and the timing of showing a converted
// picture at the display's refresh. Each backend keeps only what its window system needs.
#pragma once

#include "platform/private.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/backends/shown_copy.h"
#include "platform/backends/window/frame_scaler.h"
#include "platform/host.h"

class WindowBackend : public Backend {
 public:
  explicit WindowBackend(const PlatformOptions& options) : options_(options) {}

  bool PacesDrawing() const override { return true; }
  bool SleepsInDelay() const override { return true; }
  bool HasTypist() const override { return true; }

  // False, once said in one plain line, when the window system could not be reached (error_).
  bool Available() override {
    if (ready_) return true;
    if (!reported_) {
      PlainLine("cannot open a window (" + (error_.empty() ? std::string("no display") : error_) +
                "); --headless runs the program without one");
      reported_ = true;
    }
    return false;
  }

  std::string Presenting() const override { return presenting_; }

  uint64_t NowMicros() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }

  bool TakeControl(Control& c) override { return controls_.Take(c); }

  void ShowPlayerState(double speed, bool paused) override {
    speed_ = speed;
    paused_ = paused;
    ShowTitle(PlayerTitle(speed_, paused_));
  }

  std::optional<WindowState> WindowLeft() const override {
    if (!shownOnce_) return std::nullopt;
    return WindowState{leftZoom_, fullscreen_};
  }

 protected:
  // Puts the converted picture (flipRect_) on the display.
  virtual void ShowConverted() = 0;
  // Gives the window `title`, when there is a window.
  virtual void ShowTitle(const std::string& title) = 0;

  // Shows what has been converted, now; nothing waits for a refresh after it.
  void Flip() {
    ShowConverted();
    flipRect_ = ScreenRect::Nothing();
    pending_ = false;
    lastFlip_ = NowMicros();
  }
  // A picture waiting for the next refresh is shown once that refresh has come.
  void FlipIfDue() {
    if (pending_ && NowMicros() - lastFlip_ >= refreshMicros_) Flip();
  }

  PlatformOptions options_;
  bool ready_ = false, reported_ = false, quit_ = false, fullscreen_ = false;
  std::string error_;          // why the window system cannot be reached
  int openW_ = 0, openH_ = 0;  // the picture's area when the window opened
  int leftZoom_ = 0;           // what the player left it at (KeepLeftSize)
  bool shownOnce_ = false;     // a window has been shown
  int modeW_ = 0, modeH_ = 0;
  double speed_ = 1;  // as the title shows it
  bool paused_ = false;
  ControlQueue controls_;  // the player's, not yet taken
  ShownCopy shown_;
  FrameScaler scaler_;
  std::string presenting_;
  ScreenRect flipRect_ = ScreenRect::Nothing();  // converted, not yet on the display
  bool pending_ = false;                         // a picture waits for the next refresh
  uint64_t lastFlip_ = 0, refreshMicros_ = 1000000 / 60;
};
