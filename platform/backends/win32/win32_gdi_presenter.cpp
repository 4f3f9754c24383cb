// GdiPresenter (win32_gdi_presenter.h).
#include "platform/backends/win32/win32_gdi_presenter.h"

#include <algorithm>
#include <cstring>

namespace {

// A DIB section's pixels: 32 bits, blue in the low byte.
const PixelPacking kDibPacking = [] {
  PixelPacking p;
  p.bytes = 4;
  p.rShift = 16;
  p.gShift = 8;
  p.bShift = 0;
  // BI_RGB ignores the fourth byte, so no alpha is ORed in, where PixelPacking would default to
  // 0xff000000.
  p.opaque = 0;
  return p;
}();

}  // namespace

// Makes nothing yet: the surface follows the window's size, not the mode's, so Layout makes it.
// Layout must also run before the next Convert, since only it gives the scaler the new mode.
bool GdiPresenter::Open(int modeW, int modeH) {
  modeW_ = modeW;
  modeH_ = modeH;
  return true;
}

// The whole client area, black around the picture, shown even before the first picture.
std::optional<ScreenRect> GdiPresenter::Layout(const ShownCopy& shown) {
  if (modeW_ == 0) return std::nullopt;
  RECT client;
  GetClientRect(window_, &client);
  // A minimized window has an empty client area; 1 x 1 keeps the DIB section and FitPicture valid.
  const int w = std::max(1, int(client.right)), h = std::max(1, int(client.bottom));
  if (!Make(w, h)) return std::nullopt;
  const PictureArea area = FitPicture(modeW_, w, h);
  scaler_.Configure(modeW_, modeH_, area.x, area.y, area.w, area.h, area.smooth, kDibPacking);
  scaler_.SetColours(shown.rgb);
  GdiFlush();  // GDI is done with the pixels before they are written
  std::memset(bits_, 0, size_t(w) * h * 4);
  if (shown.have) scaler_.Draw(shown.pixels.data(), ScreenRect(), bits_, surfaceW_ * 4);
  return ScreenRect().Within(w, h);
}

std::optional<ScreenRect> GdiPresenter::Convert(const ShownCopy& shown, ScreenRect changed) {
  // Null until Layout has made a surface, and again after Make fails.
  if (!bits_) return std::nullopt;
  scaler_.SetColours(shown.rgb);
  GdiFlush();
  return scaler_.Draw(shown.pixels.data(), changed, bits_, surfaceW_ * 4);
}

void GdiPresenter::Show(const ScreenRect& rect, bool) {
  if (!surfaceDc_ || rect.Empty()) return;
  HDC dc = GetDC(window_);
  // ScreenRect's x2 and y2 are inclusive, hence the + 1: x1 = 10 and x2 = 19 copy 10 columns.
  // Paint's RECT excludes its right and bottom edges.
  BitBlt(dc, rect.x1, rect.y1, rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1, surfaceDc_, rect.x1,
         rect.y1, SRCCOPY);
  ReleaseDC(window_, dc);
}

void GdiPresenter::Paint(HDC dc, const RECT& r) const {
  if (surfaceDc_)
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, surfaceDc_, r.left, r.top,
           SRCCOPY);
}

bool GdiPresenter::Make(int w, int h) {
  if (surface_ && w == surfaceW_ && h == surfaceH_) return true;
  Free();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(window_);
  surface_ = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  surfaceDc_ = surface_ ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(window_, screen);
  if (!surface_ || !surfaceDc_) {
    Free();
    return false;
  }
  SelectObject(surfaceDc_, surface_);
  // This memory belongs to the DIB section: DeleteObject in Free releases it, so the pointer must
  // not outlive surface_.
  bits_ = static_cast<uint8_t*>(bits);
  surfaceW_ = w;
  surfaceH_ = h;
  return true;
}

void GdiPresenter::Free() {
  // A bitmap can't be deleted while it is selected into a DC, so the DC goes first.
  if (surfaceDc_) DeleteDC(surfaceDc_);
  if (surface_) DeleteObject(surface_);
  surfaceDc_ = nullptr;
  surface_ = nullptr;
  bits_ = nullptr;
  surfaceW_ = surfaceH_ = 0;
}
