// The Windows window's way of showing its picture: the screen is converted, where it changed,
// straight into a DIB section of the window's client size (32 bits a pixel, the top row first),
// scaled to the 4:3 area, and the rectangle that changed is copied to the window with BitBlt.
#pragma once

#include "platform/private.h"

#include <windows.h>

#include "platform/backends/window/presenter.h"

class GdiPresenter final : public Presenter {
 public:
  explicit GdiPresenter(HWND window) : window_(window) {}
  ~GdiPresenter() override { Free(); }

  bool Open(int modeW, int modeH) override;
  std::optional<ScreenRect> Layout(const ShownCopy& shown) override;
  std::optional<ScreenRect> Convert(const ShownCopy& shown, ScreenRect changed) override;
  void Show(const ScreenRect& rect, bool picture) override;

  // Copies the part `r` of the window Windows asks to be painted (WM_PAINT) onto `dc`.
  void Paint(HDC dc, const RECT& r) const;

 private:
  // A DIB section of w x h, selected into a memory DC to copy from; kept while the size stays.
  bool Make(int w, int h);
  void Free();

  HWND window_;
  int modeW_ = 0, modeH_ = 0;
  HBITMAP surface_ = nullptr;  // the window's pixels
  HDC surfaceDc_ = nullptr;
  uint8_t* bits_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  FrameScaler scaler_;
};
