// What the two window backends (the SDL window, sdl_backend.cpp, and the Windows window,
// win32_backend.cpp) share: the contract's answers of a window with a person at it, the one
// line that says a window cannot be opened, the real clock, the player's controls and title,
// what the player left for the remembered settings, and showing the picture through the
// Presenter the backend picked (presenter.h): what changed converted at once, the window
// updated at most once per refresh of the display. A picture that comes sooner is kept and
// shown when the refresh has come, so the newest picture is always the one shown. Each backend
// keeps only what its window system needs.
#pragma once

#include "platform/private.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/shown_copy.h"
#include "platform/backends/window/presenter.h"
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

  // Converts what changed at once; the window itself is updated now if a refresh has passed
  // since it last was, otherwise at the next Pump or Wait that finds one has (FlipIfDue). A path
  // whose Show waits for the refresh is updated at once only after two: otherwise it is shown
  // at a Pump or Wait, where waiting for the display costs time the program would have slept.
  void Present(const ShownScreen& screen) override {
    if (!presenter_ || screen.width != modeW_ || screen.height != modeH_) return;
    const ScreenRect changed = shown_.TakeChanged(screen);
    if (changed.Empty()) return;  // nothing changed since the last time it was shown
    const std::optional<ScreenRect> reached = presenter_->Convert(shown_, changed);
    if (!reached) return;
    flipRect_.Add(*reached);
    pending_ = true;
    const uint64_t refreshes = presenter_->ShowWaitsForRefresh() ? 2 : 1;
    if (NowMicros() - lastFlip_ >= refreshes * refreshMicros_) Flip();
  }

 protected:
  // Gives the window `title`, when there is a window.
  virtual void ShowTitle(const std::string& title) = 0;

  // The mode modeW_ x modeH_ was set and the window is there (OpenMode): the copy of the screen
  // starts empty, the presenter readies its target, and the window is laid out.
  bool OpenPicture() {
    shown_.Reset(modeW_, modeH_);
    if (!presenter_ || !presenter_->Open(modeW_, modeH_)) return false;
    Render();
    return true;
  }

  // Draws the whole window anew and shows it now: the mode was set, or the window was resized,
  // exposed or restored.
  void Render() {
    if (!presenter_) return;
    if (const std::optional<ScreenRect> all = presenter_->Layout(shown_)) {
      flipRect_ = *all;
      Flip();
    }
  }

  // Shows what has been converted, now; nothing waits for a refresh after it.
  void Flip() {
    if (presenter_) presenter_->Show(flipRect_, shown_.have);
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
  std::unique_ptr<Presenter> presenter_;  // while there is a window
  std::string presenting_;
  ScreenRect flipRect_ = ScreenRect::Nothing();  // converted, not yet on the display
  bool pending_ = false;                         // a picture waits for the next refresh
  uint64_t lastFlip_ = 0, refreshMicros_ = 1000000 / 60;
};
