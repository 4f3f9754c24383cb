// How a window puts its picture on the display: one Presenter for each way there is, the SDL
// window's GPU texture and window surface (sdl/sdl_presenters.h) and the Windows window's DIB
// section (win32/win32_gdi_presenter.h). The backend makes one when its window is made and
// hands it to WindowBackend (window_backend.h), which drives it:
//
//   Open     a mode was set: ready a target for its pixels
//   Layout   the window is new, resized or exposed: place the 4:3 picture (FitPicture), black
//            around it, and convert the whole screen
//   Convert  the screen changed: convert only what changed (FrameScaler, its 16-entry table)
//   Show     a refresh has come: put what was converted on the display
//
// A presenter owns its target and the scaler that writes into it; the base keeps the copy of
// the screen and decides when to show.
#pragma once

#include "platform/private.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/backends/shown_copy.h"
#include "platform/backends/window/frame_scaler.h"
#include "platform/backends/window/window_size.h"
#include "platform/host.h"

class Presenter {
 public:
  virtual ~Presenter() = default;

  // A mode of modeW x modeH was set; false when no target for it can be made.
  virtual bool Open(int modeW, int modeH) = 0;
  // Lays the picture out for the window's present size and converts `shown` whole when it holds
  // a screen. Returns the window rectangle to show now; nothing when nothing is to be shown.
  virtual std::optional<ScreenRect> Layout(const ShownCopy& shown) = 0;
  // Converts the mode pixels `changed` of `shown`. Returns the window rectangle they reach;
  // nothing when there is no target to convert into.
  virtual std::optional<ScreenRect> Convert(const ShownCopy& shown, ScreenRect changed) = 0;
  // Puts the window rectangle `rect` of what was converted on the display; `picture` is false
  // while no screen has been converted since the mode was set.
  virtual void Show(const ScreenRect& rect, bool picture) = 0;
  // True when Show itself waits for the display's refresh (vertical sync).
  virtual bool ShowWaitsForRefresh() const { return false; }
};

// Where the picture of a mode `modeW` wide goes in an output of w x h pixels.
struct PictureArea {
  int x = 0, y = 0, w = 1, h = 1;
  bool smooth = false;  // smaller than the mode's 4:3 size: the linear mix, not the nearest pixel
};

// The mode's 4:3 size scaled to fit, centred, as SDL_RenderSetLogicalSize places it.
inline PictureArea FitPicture(int modeW, int w, int h) {
  int dw, dh;
  DisplaySize(modeW, dw, dh);
  const double scale = std::min(double(w) / dw, double(h) / dh);
  PictureArea a;
  a.w = std::max(1, int(std::lround(dw * scale)));
  a.h = std::max(1, int(std::lround(dh * scale)));
  a.x = (w - a.w) / 2;
  a.y = (h - a.h) / 2;
  a.smooth = scale < 1.0;
  return a;
}
