// What the two window backends (the SDL window, sdl_backend.cpp, and the Windows window,
// win32_backend.cpp) share: the contract's answers of a window with a person at it, the one
// line that says a window cannot be opened, the real clock, the player's controls and title,
// what the player left for the remembered settings, and showing the picture through the
// Presenter the backend picked (presenter.h): what changed converted at once, the window
// updated at most once per refresh of the display. A picture that comes sooner is kept and
// shown when the refresh has come, so the newest picture is always the one shown. A notice
// (ShowNotice, and on a first run the hint of the keys) is drawn over a copy of the picture for
// a moment, never into the screen the program drew. Each backend keeps only what its window
// system needs.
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
#include "platform/notice.h"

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

  void ShowNotice(const std::string& line, bool said) override {
    if (said) PlainLine(line);
    Notify(line, kNoticeMicros);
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
    ScreenRect changed = shown_.TakeChanged(screen);
    if (changed.Empty()) return;  // nothing changed since the last time it was shown
    if (noticeUntil_) changed = Compose(screen, changed);
    const std::optional<ScreenRect> reached = presenter_->Convert(Picture(), changed);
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
    composed_.Reset(modeW_, modeH_);
    notice_ = NoticePicture();
    if (!presenter_ || !presenter_->Open(modeW_, modeH_)) return false;
    if (options_.firstRun && !hinted_) {
      hinted_ = true;
      Notify(FirstRunHint(), kHintMicros);
    } else if (noticeUntil_) {
      notice_ = DrawNotice(noticeText_, modeW_, modeH_);
    }
    Render();
    return true;
  }

  // Draws the whole window anew and shows it now: the mode was set, or the window was resized,
  // exposed or restored.
  void Render() {
    if (!presenter_) return;
    if (const std::optional<ScreenRect> all = presenter_->Layout(Picture())) {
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
  // A picture waiting for the next refresh is shown once that refresh has come, and a notice
  // whose time is up goes.
  void FlipIfDue() {
    if (noticeUntil_ && NowMicros() >= noticeUntil_) EndNotice();
    if (pending_ && NowMicros() - lastFlip_ >= refreshMicros_) Flip();
  }
  // When a wait that would end at `until` must wake instead: a notice's time is up sooner.
  uint64_t WakeBy(uint64_t until) const {
    return noticeUntil_ ? std::min(until, noticeUntil_) : until;
  }

  // How long a notice is shown, and the hint of a first run.
  static constexpr uint64_t kNoticeMicros = 2500000, kHintMicros = 8000000;

  // Shows `text` over the picture for `micros`, in place of a notice still shown.
  void Notify(const std::string& text, uint64_t micros) {
    const ScreenRect was = notice_.box;
    noticeText_ = text;
    noticeUntil_ = NowMicros() + micros;
    if (!presenter_ || modeW_ <= 0) return;  // drawn when a mode opens
    notice_ = DrawNotice(text, modeW_, modeH_);
    if (!shown_.have) return;  // stamped over the first screen
    composed_ = shown_;
    notice_.Stamp(composed_.pixels.data(), modeW_, composed_.rgb);
    ScreenRect area = ScreenRect::Nothing();
    if (!was.Empty()) area.Add(was);
    if (!notice_.box.Empty()) area.Add(notice_.box);
    ShowArea(area);
  }

 private:
  // The copy of the screen the window shows: with the notice over it while there is one.
  const ShownCopy& Picture() const { return noticeUntil_ ? composed_ : shown_; }

  // `screen`, whose `changed` part the copy of the screen has just taken, into the copy with
  // the notice too (its rows under the notice differ, so they are taken, and the notice is
  // drawn over them again); returns what the window must convert: `changed`, and the notice's
  // box when it was drawn over.
  ScreenRect Compose(const ShownScreen& screen, ScreenRect changed) {
    composed_.TakeChanged(screen);
    const ScreenRect& b = notice_.box;
    if (b.Empty() || changed.x2 < b.x1 || changed.x1 > b.x2 || changed.y2 < b.y1 ||
        changed.y1 > b.y2)
      return changed;
    notice_.Stamp(composed_.pixels.data(), modeW_, composed_.rgb);
    changed.Add(b);
    return changed;
  }

  // The notice's time is up: the picture under it is shown again.
  void EndNotice() {
    const ScreenRect area = notice_.box;
    noticeUntil_ = 0;
    notice_ = NoticePicture();
    if (shown_.have) ShowArea(area);
  }

  // Converts `area` of the picture and shows it now.
  void ShowArea(ScreenRect area) {
    if (!presenter_ || area.Empty()) return;
    if (const std::optional<ScreenRect> reached = presenter_->Convert(Picture(), area)) {
      flipRect_.Add(*reached);
      Flip();
    }
  }

 protected:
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
  // The notice over the picture: its words, until when it is shown (0: none), as drawn for the
  // mode, the picture with it, and whether the first run's hint has been shown.
  std::string noticeText_;
  uint64_t noticeUntil_ = 0;
  NoticePicture notice_;
  ShownCopy composed_;
  bool hinted_ = false;
  std::unique_ptr<Presenter> presenter_;  // while there is a window
  std::string presenting_;
  ScreenRect flipRect_ = ScreenRect::Nothing();  // converted, not yet on the display
  bool pending_ = false;                         // a picture waits for the next refresh
  uint64_t lastFlip_ = 0, refreshMicros_ = 1000000 / 60;
};
