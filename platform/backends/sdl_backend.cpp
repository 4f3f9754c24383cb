// The SDL2 window: shows the screen as a 4:3 monitor showed it and turns key presses into the
// PC's keyboard codes.
//
// The mode's pixels go into a streaming texture of the mode's own size; the renderer stretches
// it to a 4:3 area (640 x 350 and 320 x 200 included) with nearest-pixel scaling and letterboxes
// it when the window has another shape. Waiting blocks on the window system's event queue with
// a timeout, so a program waiting for a key costs next to nothing.
//
// SIGINT and SIGTERM end the run as closing the window does, with exit code 130 and 143: SDL
// turns them into a quit event, and the handler put in front of SDL's notes which one came.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/sdl_keymap.h"
#include "platform/backends/shown_copy.h"
#include "platform/capture/screenshot.h"
#include "platform/core/controls.h"
#include "platform/host.h"

namespace {

// The signal that asked the program to quit, 0 for none.
volatile std::sig_atomic_t quitSignal = 0;
struct sigaction sdlHandlers[2];   // SDL's own handlers of SIGINT and SIGTERM, called after ours
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void NoteQuitSignal(int sig) {
  if (quitSignal == 0) quitSignal = sig;
  for (int i = 0; i < 2; ++i)
    if (kQuitSignals[i] == sig && sdlHandlers[i].sa_handler != SIG_DFL &&
        sdlHandlers[i].sa_handler != SIG_IGN)
      sdlHandlers[i].sa_handler(sig);
}

// Puts NoteQuitSignal in front of the handlers SDL installed. A signal SDL left alone (ignored,
// as a shell without job control makes SIGINT for a program in the background) stays so.
void WatchQuitSignals() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction current;
    if (sigaction(kQuitSignals[i], nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN ||
        current.sa_handler == NoteQuitSignal || (current.sa_flags & SA_SIGINFO))
      continue;
    sdlHandlers[i] = current;
    struct sigaction ours = current;
    ours.sa_handler = NoteQuitSignal;
    sigaction(kQuitSignals[i], &ours, nullptr);
  }
}

// Gives SDL its handlers back, for SDL_Quit to remove.
void UnwatchQuitSignals() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction current;
    if (sigaction(kQuitSignals[i], nullptr, &current) == 0 && current.sa_handler == NoteQuitSignal)
      sigaction(kQuitSignals[i], &sdlHandlers[i], nullptr);
  }
}

// The area a mode fills on a 4:3 monitor, in window pixels at zoom 1.
void DisplaySize(int modeW, int& w, int& h) {
  w = modeW;
  h = modeW * 3 / 4;
}

// Starts SDL's video on a real display. Left to itself SDL falls back to an invisible offscreen
// driver when there is no display, so the drivers that show a window are tried by name, unless
// the user chose one with SDL_VIDEODRIVER. On failure `error` says why.
bool StartVideo(std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  struct Driver {
    const char* name;
    std::string failure;
  };
  std::vector<Driver> drivers;
  if (x11 && *x11) drivers.push_back({"x11", std::string("cannot reach the X display ") + x11});
  if (wayland && *wayland)
    drivers.push_back({"wayland", std::string("cannot reach the Wayland display ") + wayland});
  if (drivers.empty()) drivers.push_back({"kmsdrm", ""});   // a Linux console, no desktop
  for (const Driver& d : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, d.name);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (error.empty()) error = d.failure;
    SDL_Quit();
  }
  if (error.empty()) error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
  return false;
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const PlatformOptions& options) : options_(options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A reader may sit on one page for long; the desktop's screen saver stays allowed, as for
    // any document on the screen.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // In full screen the window stays when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    ready_ = StartVideo(error_);
    quitSignal = 0;
    if (ready_) {
      SDL_StopTextInput();   // keys are read as key events; no input method is involved
      WatchQuitSignals();
    }
    fullscreen_ = options.fullscreen;
    speed_ = options.speed;
  }

  ~SdlBackend() override {
    CloseMode();
    if (ready_) {
      UnwatchQuitSignals();
      SDL_Quit();
    }
  }

  bool PacesDrawing() const override { return true; }
  bool SleepsInDelay() const override { return true; }
  bool HasTypist() const override { return true; }

  bool Available() override {
    if (ready_) return true;
    if (!reported_) {
      std::fprintf(stderr,
                   "rotavex: cannot open a window (%s); --headless runs the program without one\n",
                   error_.empty() ? "no display" : error_.c_str());
      reported_ = true;
    }
    return false;
  }

  bool OpenMode(int width, int height) override {
    if (!Available()) return false;
    modeW_ = width;
    modeH_ = height;
    if (!window_ && !CreateWindow()) {
      error_ = SDL_GetError();
      ready_ = false;
      Available();
      return false;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, width, height);
    int dw, dh;
    DisplaySize(width, dw, dh);
    SDL_RenderSetLogicalSize(renderer_, dw, dh);
    shown_.Reset(width, height);
    argb_.assign(size_t(width) * height, 0xff000000u);
    Render();
    return texture_ != nullptr;
  }

  void CloseMode() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void Present(const ShownScreen& screen) override {
    if (!texture_ || screen.width != modeW_ || screen.height != modeH_) return;
    if (!shown_.Take(screen)) return;   // nothing changed since the last time it was shown
    uint32_t colour[16];
    for (int i = 0; i < 16; ++i)
      colour[i] = 0xff000000u | uint32_t(screen.rgb[i][0]) << 16 |
                  uint32_t(screen.rgb[i][1]) << 8 | screen.rgb[i][2];
    for (size_t i = 0; i < argb_.size(); ++i) argb_[i] = colour[screen.pixels[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), modeW_ * 4);
    Render();
  }

  bool Pump(KeyBuffer& keys) override {
    SDL_Event ev;
    while (!quit_ && SDL_PollEvent(&ev)) Handle(ev, keys);
    return !quit_;
  }

  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    if (quit_) return false;
    bool gotKey = false;
    SDL_Event ev;
    while (!quit_ && SDL_PollEvent(&ev)) gotKey |= Handle(ev, keys);
    const uint64_t deadline = NowMicros() + uint64_t(timeoutMs > 0 ? timeoutMs : 0) * 1000;
    while (!gotKey && !quit_) {
      const uint64_t now = NowMicros();
      if (now >= deadline) break;
      const int ms = int((deadline - now + 999) / 1000);
      if (SDL_WaitEventTimeout(&ev, ms)) {
        gotKey |= Handle(ev, keys);
        while (!quit_ && SDL_PollEvent(&ev)) gotKey |= Handle(ev, keys);
      }
    }
    return !quit_;
  }

  uint64_t NowMicros() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }

  int QuitCode() const override { return quitSignal ? 128 + quitSignal : 0; }

  bool TakeControl(Control& c) override { return controls_.Take(c); }

  void ShowPlayerState(double speed, bool paused) override {
    speed_ = speed;
    paused_ = paused;
    if (window_) SDL_SetWindowTitle(window_, PlayerTitle(speed_, paused_, false).c_str());
  }

 private:
  bool CreateWindow() {
    int dw, dh;
    DisplaySize(modeW_, dw, dh);
    int zoom = options_.zoom;
    int w = dw, h = dh;
    if (zoom <= 0) {
      // The largest whole multiple that fits the desktop, leaving room for a title bar;
      // a desktop smaller than the mode gets the largest 4:3 area that fits.
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const int roomH = usable.h > 64 ? usable.h - 32 : usable.h;
        zoom = std::min(usable.w / dw, roomH / dh);
        if (zoom < 1) {
          zoom = 0;
          w = usable.w;
          h = w * dh / dw;
          if (h > roomH) {
            h = roomH;
            w = h * dw / dh;
          }
        }
      } else {
        zoom = 1;
      }
    }
    if (zoom >= 1) {
      w = dw * zoom;
      h = dh * zoom;
    }
    // Created hidden and shown once its renderer exists: an OpenGL renderer may replace the
    // window with a new one, and nobody should see (or find) the first.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(PlayerTitle(speed_, paused_, false).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, dw / 2, dh / 2);
    // No vertical sync: the pacer decides when a frame is shown, and a present must not block.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    SDL_ShowWindow(window_);
    ShowPointer();
    return true;
  }

  // Draws the current frame into the window (letterboxed in black).
  void Render() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ && shown_.have) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    ShowPointer();
    Render();
  }

  // The PC showed no mouse pointer in graphics mode; in full screen neither do we.
  void ShowPointer() { SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE); }

  // Writes the screen last shown, one PNG pixel per mode pixel, to the screenshot folder.
  void SaveScreen() {
    if (!shown_.have) return;
    ShownScreen s;
    s.width = modeW_;
    s.height = modeH_;
    s.pixels = shown_.pixels.data();
    std::memcpy(s.rgb, shown_.rgb, sizeof s.rgb);
    std::fprintf(stderr, "%s\n", plat::SaveScreenshot(s, options_.screenshotDir).c_str());
  }

  // Handles one event; true when it put a key into the buffer or brought a control.
  bool Handle(const SDL_Event& ev, KeyBuffer& keys) {
    switch (ev.type) {
      case SDL_QUIT:
        quit_ = true;
        return false;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED: Render(); break;
          default: break;
        }
        return false;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        MappedKey m = MapSdlKey(k.sym, k.scancode, k.mod);
        switch (m.action) {
          case MappedKey::kKey: keys.Push(m.key); return true;
          case MappedKey::kToggleFullscreen:
            if (!ev.key.repeat) ToggleFullscreen();
            return false;
          case MappedKey::kSaveScreen:
            if (!ev.key.repeat) SaveScreen();
            return false;
          case MappedKey::kControl:
            if (ev.key.repeat) return false;
            controls_.Push(m.control);
            return true;
          case MappedKey::kNone: return false;
        }
        return false;
      }
      default: return false;
    }
  }

  PlatformOptions options_;
  bool ready_ = false, reported_ = false, quit_ = false, fullscreen_ = false;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int modeW_ = 0, modeH_ = 0;
  double speed_ = 1;      // as the title shows it
  bool paused_ = false;
  ControlQueue controls_;   // the player's, not yet taken
  ShownCopy shown_;
  std::vector<uint32_t> argb_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const PlatformOptions& options) {
  return std::make_unique<SdlBackend>(options);
}
