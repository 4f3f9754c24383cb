// The window-surface path (sdl_presenters.h): the screen is converted, where it changed,
// straight into the window's own pixels, scaled to the 4:3 area, and Show hands SDL the
// rectangle that changed. No renderer and no OpenGL are loaded.
#include <memory>

#include "platform/backends/sdl/sdl_presenters.h"

namespace {

class SdlSurfacePresenter final : public Presenter {
 public:
  explicit SdlSurfacePresenter(SDL_Window* window) : window_(window) {}

  bool Open(int modeW, int modeH) override {
    modeW_ = modeW;
    modeH_ = modeH;
    return true;
  }

  std::optional<ScreenRect> Layout(const ShownCopy& shown) override {
    if (modeW_ == 0) return std::nullopt;
    surface_ = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (!surface_) return std::nullopt;
    const PictureArea area = FitPicture(modeW_, surface_->w, surface_->h);
    scaler_.Configure(modeW_, modeH_, area.x, area.y, area.w, area.h, area.smooth,
                      SdlPacking(*surface_->format));
    scaler_.SetColours(shown.rgb);
    // Black around the picture; the picture's own area is written whole below (and before the
    // first picture a window is left as it is: it is shown at the first present, a moment later).
    const Uint32 black = SDL_MapRGB(surface_->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, surface_->w, area.y},
                              {0, area.y + area.h, surface_->w, surface_->h - area.y - area.h},
                              {0, area.y, area.x, area.h},
                              {area.x + area.w, area.y, surface_->w - area.x - area.w, area.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface_, &bar, black);
    if (!shown.have) return std::nullopt;
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    scaler_.Draw(shown.pixels.data(), ScreenRect(), static_cast<uint8_t*>(surface_->pixels),
                 surface_->pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return ScreenRect().Within(surface_->w, surface_->h);
  }

  std::optional<ScreenRect> Convert(const ShownCopy& shown, ScreenRect changed) override {
    scaler_.SetColours(shown.rgb);
    if (!surface_) return std::nullopt;
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const ScreenRect reached = scaler_.Draw(
        shown.pixels.data(), changed, static_cast<uint8_t*>(surface_->pixels), surface_->pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return reached;
  }

  void Show(const ScreenRect& rect, bool) override {
    if (!surface_ || rect.Empty()) return;
    const SDL_Rect r{rect.x1, rect.y1, rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's, until the next Layout
  int modeW_ = 0, modeH_ = 0;
  FrameScaler scaler_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSdlSurfacePresenter(SDL_Window* window) {
  // Without this hint SDL backs the window surface with a renderer (and OpenGL).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->format->BytesPerPixel < 2 || s->format->palette) return nullptr;
  return std::make_unique<SdlSurfacePresenter>(window);
}
