// The GPU path (sdl_presenters.h): the screen is converted, where it changed, into a streaming
// texture of the mode's size in the renderer's own 32-bit format; each Show clears the window,
// lets the renderer scale the texture into the 4:3 area and presents with vertical sync.
#include <memory>

#include "platform/backends/sdl/sdl_presenters.h"

namespace {

class SdlTexturePresenter final : public Presenter {
 public:
  SdlTexturePresenter(SDL_Renderer* renderer, Uint32 format, const PixelPacking& packing)
      : renderer_(renderer), format_(format), packing_(packing) {}

  ~SdlTexturePresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  bool Open(int modeW, int modeH) override {
    modeW_ = modeW;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, modeW, modeH);
    if (!texture_) return false;
    int dw, dh;
    DisplaySize(modeW, dw, dh);
    SDL_RenderSetLogicalSize(renderer_, dw, dh);
    scaler_.Configure(modeW, modeH, 0, 0, modeW, modeH, false, packing_);
    return true;
  }

  // The texture keeps the whole picture; only its filtering follows the window's size.
  std::optional<ScreenRect> Layout(const ShownCopy& shown) override {
    if (modeW_ == 0) return std::nullopt;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const PictureArea area = FitPicture(modeW_, ow, oh);
    if (texture_)
      SDL_SetTextureScaleMode(texture_, area.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!shown.have) return std::nullopt;
    return ScreenRect().Within(ow, oh);
  }

  std::optional<ScreenRect> Convert(const ShownCopy& shown, ScreenRect changed) override {
    scaler_.SetColours(shown.rgb);
    if (!texture_) return std::nullopt;
    const ScreenRect rows = scaler_.Reaches(changed);
    SDL_Rect lock{rows.x1, rows.y1, rows.x2 - rows.x1 + 1, rows.y2 - rows.y1 + 1};
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture_, &lock, &pixels, &pitch) != 0) return std::nullopt;
    scaler_.Draw(shown.pixels.data(), changed, static_cast<uint8_t*>(pixels), pitch, lock.x,
                 lock.y);
    SDL_UnlockTexture(texture_);
    return ScreenRect::Nothing();  // Show draws the whole window from the texture
  }

  void Show(const ScreenRect&, bool picture) override {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ && picture) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool ShowWaitsForRefresh() const override { return true; }

 private:
  SDL_Renderer* renderer_;
  Uint32 format_;
  PixelPacking packing_;
  SDL_Texture* texture_ = nullptr;
  int modeW_ = 0;
  FrameScaler scaler_;
};

// The renderer's first packed 32-bit texture format, so that the texture takes the pixels as
// they are.
Uint32 TextureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      const Uint32 f = info.texture_formats[i];
      if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_BYTESPERPIXEL(f) == 4 &&
          SDL_PIXELTYPE(f) == SDL_PIXELTYPE_PACKED32)
        return f;
    }
  return SDL_PIXELFORMAT_ARGB8888;
}

PixelPacking FormatPacking(Uint32 format) {
  PixelPacking p;
  SDL_PixelFormat* f = SDL_AllocFormat(format);
  if (!f) return p;
  p = SdlPacking(*f);
  SDL_FreeFormat(f);
  return p;
}

}  // namespace

std::unique_ptr<Presenter> MakeSdlTexturePresenter(SDL_Window* window, Uint32 flags) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) return nullptr;
  const Uint32 format = TextureFormat(renderer);
  return std::make_unique<SdlTexturePresenter>(renderer, format, FormatPacking(format));
}
