// How large a window opens, shared by the window backends: the mode's 4:3 size (DisplaySize) at
// --zoom, the zoom lowered when that would not fit the screen, and without a zoom the largest
// whole multiple that fits (on a screen smaller than the mode, the largest 4:3 area that fits).
#pragma once

#include "platform/private.h"

#include <algorithm>
#include <string>

// The area a mode `modeW` wide fills on a 4:3 monitor, in window pixels at zoom 1.
inline void DisplaySize(int modeW, int& w, int& h) {
  w = modeW;
  h = modeW * 3 / 4;
}

struct WindowSize {
  int w = 0, h = 0;  // the picture's area inside the window
  std::string note;  // why it is smaller than --zoom asked (for the pace log); empty if not
};

// `dw` x `dh`: the mode's 4:3 size at zoom 1. `zoom`: --zoom (0: none). `roomW` x `roomH`: what
// the screen leaves for the picture, and `screenW` x `screenH` the screen as the note names it;
// `known` false when the screen could not be asked (zoom 1 then, or the zoom given).
inline WindowSize FitWindow(int dw, int dh, int zoom, bool known, int roomW, int roomH, int screenW,
                            int screenH) {
  WindowSize s{dw, dh, {}};
  if (zoom >= 1 && known && (dw * zoom > roomW || dh * zoom > roomH)) {
    // A window is never opened larger than the screen it is on: the zoom is lowered to the
    // largest that fits, as if none had been given.
    s.note = "--zoom=" + std::to_string(zoom) + " lowered to fit the screen's " +
             std::to_string(screenW) + " x " + std::to_string(screenH);
    zoom = 0;
  }
  if (zoom <= 0) {
    if (known) {
      zoom = std::min(roomW / dw, roomH / dh);
      if (zoom < 1) {
        zoom = 0;
        s.w = roomW;
        s.h = s.w * dh / dw;
        if (s.h > roomH) {
          s.h = roomH;
          s.w = s.h * dw / dh;
        }
      }
    } else {
      zoom = 1;
    }
  }
  if (zoom >= 1) {
    s.w = dw * zoom;
    s.h = dh * zoom;
  }
  return s;
}

// The zoom a window comes to as the player left it, `w` x `h` being the area inside it out of
// full screen: `given` (--zoom, 0 for none) while it is the size it opened at, `openW` x
// `openH`; once resized, the whole multiple of the mode's 4:3 size `dw` x `dh` nearest to the
// picture it shows, 1 to 16.
inline int LeftZoom(int w, int h, int openW, int openH, int dw, int dh, int given) {
  if (w == openW && h == openH) return given;
  const double scale = std::min(double(w) / dw, double(h) / dh);
  return std::clamp(int(scale + 0.5), 1, 16);
}
