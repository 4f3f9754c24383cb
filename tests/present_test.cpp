// What the window is given to show and how it shows it: the rectangle of the screen drawn on
// since the last present, images taken at block speed, the picture converted and scaled into a
// window's pixels, where the picture goes in the window, when the window base shows what its
// presenter converted, and the choice of the presenting path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backends/shown_copy.h"
#include "platform/backends/window/frame_scaler.h"
#include "platform/backends/window/present_choice.h"
#include "platform/backends/window/presenter.h"
#include "platform/backends/window/window_backend.h"
#include "platform/host.h"
#include "platform/machine/internal.h"
#include "platform/platform.h"

// Failures name the rectangle's corners.
void PrintTo(const ScreenRect& r, std::ostream* os) {
  *os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

namespace {

std::function<void()> body;
void Program() { body(); }

// Runs `draw` headless in a fresh mode of `adapter`.
void InMode(const std::string& adapter, std::function<void()> draw) {
  body = [draw] {
    int d = 0, m = 0;
    DetectGraph(d, m);
    InitGraph(d, m, "");
    draw();
  };
  PlatformOptions o;
  o.headless = true;
  o.adapter = adapter;
  RunPlatform(o, Program, nullptr);
}

ScreenRect Changed() { return plat::ResolveScreen().changed; }
// Shows the screen (the headless backend keeps nothing), which starts a new rectangle.
void Shown() { plat::PresentNow(); }

// The smallest rectangle holding every pixel that differs between two screens of width w.
ScreenRect Differing(const std::vector<uint8_t>& a, const uint8_t* b, int w) {
  ScreenRect r = ScreenRect::Nothing();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) r.Add(int(i % w), int(i / w), int(i % w), int(i / w));
  return r;
}

TEST(ChangedRect, EachDrawingMarksExactlyWhatItDrew) {
  // Drawn in white on black, so every pixel a drawing writes changes: the rectangle must be
  // the bounding box of the changed pixels, no more (a window would convert too much) and no
  // less (it would show a stale picture).
  struct Case {
    const char* what;
    std::function<void()> draw;
  };
  void* image = nullptr;
  const Case cases[] = {
      {"pixel", [] { PutPixel(300, 200, 15); }},
      {"line", [] { Line(10, 400, 200, 380); }},
      {"thick line",
       [] {
         SetLineStyle(0, 0, 3);
         Line(50, 50, 50, 300);
       }},
      {"rectangle", [] { Rectangle(100, 100, 140, 170); }},
      {"bar", [] { Bar(600, 5, 639, 9); }},
      {"bar in a viewport, clipped",
       [] {
         SetViewPort(100, 100, 199, 149, true);
         Bar(-50, 20, 500, 30);
       }},
      {"circle off the edge", [] { Circle(5, 5, 20); }},
      {"thick circle",
       [] {
         SetLineStyle(0, 0, 3);
         Circle(320, 240, 41);
       }},
      {"filled ellipse",
       [] {
         SetFillStyle(1, 12);
         FillEllipse(400, 300, 30, 10);
       }},
      {"arc", [] { Ellipse(200, 200, 0, 90, 50, 40); }},
      {"text",
       [] {
         SetTextStyle(2, 0, 5);
         OutTextXY(20, 440, "ROTAVEX");
       }},
      {"xor line",
       [] {
         SetWriteMode(1);
         Line(0, 479, 639, 0);
       }},
      {"image", [&] { PutImage(500, 470, image, 0); }},  // its lower rows fall off the screen
  };
  for (const Case& c : cases) {
    InMode("vga", [&] {
      SetFillStyle(1, 7);
      Bar(0, 0, 30, 20);
      image = Allocate(ImageSize(0, 0, 30, 20));
      GetImage(0, 0, 30, 20, image);
      ClearViewPort();
      Shown();
      EXPECT_TRUE(Changed().Empty()) << c.what;
      const std::vector<uint8_t> before(plat::ResolveScreen().pixels,
                                        plat::ResolveScreen().pixels + 640 * 480);
      SetColor(15);
      c.draw();
      const ScreenRect want = Differing(before, plat::ResolveScreen().pixels, 640);
      ASSERT_FALSE(want.Empty()) << c.what;
      EXPECT_EQ(Changed(), want) << c.what;
    });
  }
}

TEST(ChangedRect, ColoursChangeTheWholeScreenAndRectanglesAddUp) {
  const ScreenRect whole;
  InMode("vga", [&] {
    EXPECT_EQ(Changed(), whole);  // a new mode
    Shown();
    PutPixel(10, 20, 4);
    PutPixel(30, 5, 4);
    EXPECT_EQ(Changed(), (ScreenRect{10, 5, 30, 20}));
    Shown();
    SetBkColor(0);  // as it was: nothing to show anew
    SetRGBPalette(1, 0, 0, 42);
    EXPECT_TRUE(Changed().Empty());
    SetBkColor(1);
    EXPECT_EQ(Changed(), whole);
    Shown();
    SetRGBPalette(5, 63, 0, 0);
    EXPECT_EQ(Changed(), whole);
    Shown();
    Bar(700, 500, 800, 600);  // entirely off the screen
    SetViewPort(10, 10, 20, 20, true);
    Line(30, 30, 40, 40);  // entirely outside the viewport
    EXPECT_TRUE(Changed().Empty());
  });
}

TEST(ShownCopy, TakesOnlyTheRowsThatDiffer) {
  std::vector<uint8_t> screen(40 * 30, 1);
  ShownScreen s;
  s.width = 40;
  s.height = 30;
  s.pixels = screen.data();
  ShownCopy copy;
  copy.Reset(40, 30);
  s.changed = ScreenRect::Nothing();
  EXPECT_EQ(copy.TakeChanged(s), (ScreenRect{0, 0, 39, 29}));  // nothing held yet: all of it
  screen[5 * 40 + 7] = 2;
  screen[9 * 40 + 12] = 3;
  s.changed = {0, 0, 39, 29};  // told too much: only rows 5 to 9 differ
  EXPECT_EQ(copy.TakeChanged(s), (ScreenRect{0, 5, 39, 9}));
  EXPECT_EQ(copy.pixels[9 * 40 + 12], 3);
  EXPECT_TRUE(copy.TakeChanged(s).Empty());  // the same again
  s.rgb[4][0] = 200;                         // another colour: the whole screen
  s.changed = ScreenRect::Nothing();
  EXPECT_EQ(copy.TakeChanged(s), (ScreenRect{0, 0, 39, 29}));
}

// ---------------------------------------------------------------- GetImage's stored bytes

// The stored layout written out the long way: four planes of (w + 7) / 8 bytes a row (two bits
// a pixel in CGA), leftmost pixel in the top bit, 0 for pixels off the screen.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& screen, int sw, int sh, bool cga, int x1,
                               int y1, int w, int h) {
  const int planeBytes = (w + 7) / 8, rb = cga ? (2 * w + 7) / 8 : 4 * planeBytes;
  std::vector<uint8_t> out(size_t(rb) * h, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int x = x1 + c, y = y1 + r;
      const int v = x >= 0 && y >= 0 && x < sw && y < sh ? screen[size_t(y) * sw + x] : 0;
      uint8_t* row = &out[size_t(r) * rb];
      if (cga) {
        row[c / 4] |= uint8_t((v & 3) << (6 - 2 * (c % 4)));
      } else {
        for (int p = 0; p < 4; ++p)
          if (v & (1 << p)) row[p * planeBytes + c / 8] |= uint8_t(0x80 >> (c % 8));
      }
    }
  return out;
}

TEST(Images, StoredBytesAreThePlanesOfThePixels) {
  // Widths around the 8-pixel groups, images reaching off every edge, in both layouts; from a
  // heap block (with its unpacked copy, the bytes written when read) and from other memory
  // (without).
  struct Case {
    const char* adapter;
    int x1, y1, w, h;
  };
  const Case cases[] = {{"vga", 3, 4, 1, 2},      {"vga", 10, 10, 7, 3}, {"vga", 10, 10, 8, 3},
                        {"vga", 10, 10, 9, 3},    {"vga", 0, 0, 241, 5}, {"vga", -5, -2, 17, 6},
                        {"vga", 630, 475, 20, 9}, {"cga", 1, 1, 5, 4},   {"cga", -3, 190, 13, 15},
                        {"cga", 310, 0, 16, 3}};
  for (const Case& c : cases) {
    for (bool heap : {true, false}) {
      InMode(c.adapter, [&] {
        std::mt19937 rng(c.w * 31 + c.h);
        const int sw = GetMaxX() + 1, sh = GetMaxY() + 1;
        for (int y = 0; y < sh; ++y)
          for (int x = 0; x < sw; ++x) PutPixel(x, y, int(rng() % 16));
        const Shot screen = CurrentScreen();
        const unsigned size = ImageSize(c.x1, c.y1, c.x1 + c.w - 1, c.y1 + c.h - 1);
        std::vector<uint8_t> other(size);
        void* img = heap ? Allocate(size) : other.data();
        GetImage(c.x1, c.y1, c.x1 + c.w - 1, c.y1 + c.h - 1, img);
        WriteImageBytes(img);
        const uint8_t* got = static_cast<const uint8_t*>(img);
        EXPECT_EQ(got[0] | got[1] << 8, c.w - 1);
        EXPECT_EQ(got[2] | got[3] << 8, c.h - 1);
        const std::vector<uint8_t> want =
            Reference(screen.index, sw, sh, std::string(c.adapter) == "cga", c.x1, c.y1, c.w, c.h);
        EXPECT_TRUE(std::memcmp(got + 4, want.data(), want.size()) == 0)
            << c.adapter << " " << c.x1 << "," << c.y1 << " " << c.w << "x" << c.h
            << (heap ? " heap" : "");
      });
    }
  }
}

TEST(Images, AnImageInsideABlockFindsTheBytesOfTheBlocksOwnImage) {
  // A heap block's planes are written when first read. An image taken into the middle of a block
  // whose own image is not written out yet, or put from there, must find the block's bytes as if
  // every image had been packed when it was taken.
  const unsigned size = 6 + 4 * 2 * 10;  // a 16 x 10 image
  const size_t at = 4 + 8 * 6;           // its seventh row, where the second image starts
  InMode("vga", [&] {
    std::mt19937 rng(7);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) PutPixel(x, y, int(rng() % 16));
    const Shot screen = CurrentScreen();
    uint8_t* block = static_cast<uint8_t*>(Allocate(size));
    GetImage(0, 0, 15, 9, block);
    GetImage(20, 20, 27, 20, block + at);  // 8 x 1: a header and 4 bytes
    WriteImageBytes(block);
    std::vector<uint8_t> want = {15, 0, 9, 0};
    const std::vector<uint8_t> first = Reference(screen.index, 640, 480, false, 0, 0, 16, 10);
    want.insert(want.end(), first.begin(), first.end());
    want.resize(size);
    const std::vector<uint8_t> second = Reference(screen.index, 640, 480, false, 20, 20, 8, 1);
    const uint8_t header[4] = {7, 0, 0, 0};
    std::memcpy(want.data() + at, header, 4);
    std::memcpy(want.data() + at + 4, second.data(), second.size());
    EXPECT_TRUE(std::memcmp(block, want.data(), size) == 0);
  });
  // Row 6 of the block's image, packed, reads as the header of an 8 x 1 image (bytes 7, 0, 0, 0:
  // pixels 5 to 7 in plane 0) whose planes are the rest of the row: pixel 0 in the two bytes of
  // plane 2 and pixel 1 in the first of plane 3.
  InMode("vga", [&] {
    for (int x : {5, 6, 7}) PutPixel(x, 6, 1);
    PutPixel(0, 6, 4);
    PutPixel(8, 6, 4);
    PutPixel(1, 6, 8);
    uint8_t* block = static_cast<uint8_t*>(Allocate(size));
    GetImage(0, 0, 15, 9, block);
    PutImage(100, 100, block + at, 0);
    EXPECT_EQ(GetPixel(100, 100), 3);
    EXPECT_EQ(GetPixel(101, 100), 4);
    for (int x = 102; x < 108; ++x) EXPECT_EQ(GetPixel(x, 100), 0) << x;
  });
}

// ---------------------------------------------------------------- the scaler

struct Target {
  int w, h;
  std::vector<uint32_t> pixels;
  Target(int w_, int h_) : w(w_), h(h_), pixels(size_t(w_) * h_, 0xdeadbeef) {}
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * w + x]; }
};

void Colours(uint8_t rgb[16][3]) {
  for (int i = 0; i < 16; ++i) {
    rgb[i][0] = uint8_t(i * 16);
    rgb[i][1] = uint8_t(255 - i * 16);
    rgb[i][2] = uint8_t(i * 5);
  }
}

TEST(FrameScaler, NearestAtWholeMultiplesRepeatsEachPixel) {
  std::vector<uint8_t> src(64 * 48);
  std::mt19937 rng(7);
  for (uint8_t& v : src) v = uint8_t(rng() % 16);
  uint8_t rgb[16][3];
  Colours(rgb);
  const PixelPacking packing;
  FrameScaler f;
  f.Configure(64, 48, 3, 2, 128, 96, false, packing);
  f.SetColours(rgb);
  Target t(134, 100);
  EXPECT_EQ(f.Draw(src.data(), ScreenRect(), t.Bytes(), t.w * 4), (ScreenRect{3, 2, 130, 97}));
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) {
      const uint8_t* c = rgb[src[size_t(y / 2) * 64 + x / 2]];
      ASSERT_EQ(t.At(3 + x, 2 + y), packing.Pack(c[0], c[1], c[2])) << x << "," << y;
    }
  EXPECT_EQ(t.At(0, 0), 0xdeadbeefu);  // outside the area: left alone
  EXPECT_EQ(t.At(131, 98), 0xdeadbeefu);
}

TEST(FrameScaler, DrawingWhatChangedLeavesWhatDrawingAllWould) {
  // At a whole multiple, stretched (350 rows to 4:3) and shrunk smoothly: after a change,
  // converting only the changed rectangle must give the same target as converting everything.
  struct Case {
    int w, h;
    bool smooth;
  };
  const Case cases[] = {{128, 96, false}, {100, 91, false}, {48, 36, true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> src(64 * 48);
    std::mt19937 rng(c.w);
    for (uint8_t& v : src) v = uint8_t(rng() % 16);
    uint8_t rgb[16][3];
    Colours(rgb);
    FrameScaler f;
    f.Configure(64, 48, 0, 0, c.w, c.h, c.smooth, PixelPacking());
    f.SetColours(rgb);
    Target part(c.w, c.h), whole(c.w, c.h);
    f.Draw(src.data(), ScreenRect(), part.Bytes(), c.w * 4);
    const ScreenRect changes[] = {{10, 20, 10, 20}, {0, 0, 63, 0}, {40, 30, 63, 47}, {5, 7, 9, 40}};
    for (const ScreenRect& r : changes) {
      for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) src[size_t(y) * 64 + x] = uint8_t(rng() % 16);
      f.Draw(src.data(), r, part.Bytes(), c.w * 4);
    }
    f.Draw(src.data(), ScreenRect(), whole.Bytes(), c.w * 4);
    EXPECT_TRUE(part.pixels == whole.pixels) << c.w << "x" << c.h;
  }
}

TEST(FrameScaler, BelowOneTimesThinLinesAreMixedNotDropped) {
  // A one-pixel white line on black, every fourth column, shown at 3/4: nearest would drop
  // some lines whole; the linear mix keeps a trace of each, in grey.
  std::vector<uint8_t> src(64 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 1; x < 64; x += 4) src[size_t(y) * 64 + x] = 15;
  uint8_t rgb[16][3] = {};
  std::memset(rgb[15], 255, 3);
  for (bool smooth : {false, true}) {
    FrameScaler f;
    f.Configure(64, 8, 0, 0, 48, 6, smooth, PixelPacking());
    f.SetColours(rgb);
    Target t(48, 6);
    f.Draw(src.data(), ScreenRect(), t.Bytes(), 48 * 4);
    int lit = 0, grey = 0;
    for (int x = 0; x < 48; ++x) {
      const int r = int((t.At(x, 3) >> 16) & 0xff);
      lit += r > 0;
      grey += r > 0 && r < 255;
    }
    if (smooth) {
      EXPECT_GE(lit, 16);  // every line leaves a trace
      EXPECT_GT(grey, 0);
    } else {
      EXPECT_EQ(grey, 0);  // sharp pixels only
    }
  }
}

TEST(FrameScaler, PacksIntoTheTargetsOwnFormat) {
  // A 16-bit 5-6-5 target: two bytes a pixel, each channel's low bits dropped.
  PixelPacking rgb565;
  rgb565.bytes = 2;
  rgb565.rShift = 11;
  rgb565.gShift = 5;
  rgb565.bShift = 0;
  rgb565.rLoss = 3;
  rgb565.gLoss = 2;
  rgb565.bLoss = 3;
  rgb565.opaque = 0;
  const std::vector<uint8_t> src = {1, 2};
  uint8_t rgb[16][3] = {};
  rgb[1][0] = 255;  // red
  rgb[2][2] = 255;  // blue
  FrameScaler f;
  f.Configure(2, 1, 0, 0, 2, 1, false, rgb565);
  f.SetColours(rgb);
  uint16_t out[3] = {0, 0, 0x1234};
  f.Draw(src.data(), ScreenRect(), reinterpret_cast<uint8_t*>(out), 4);
  EXPECT_EQ(out[0], 0xf800);
  EXPECT_EQ(out[1], 0x001f);
  EXPECT_EQ(out[2], 0x1234);
}

// ---------------------------------------------------------------- the presenting path

TEST(FitPicture, TheFourThreeAreaScaledToFitAndCentred) {
  struct Case {
    int modeW, w, h;
    PictureArea want;
  };
  const Case cases[] = {
      {640, 640, 480, {0, 0, 640, 480, false}},
      {640, 1280, 960, {0, 0, 1280, 960, false}},
      {320, 640, 480, {0, 0, 640, 480, false}},     // 320 x 200: 320 x 240 at 2x
      {640, 1000, 480, {180, 0, 640, 480, false}},  // bars left and right
      {640, 640, 700, {0, 110, 640, 480, false}},   // above and below
      {640, 700, 500, {16, 0, 667, 500, false}},    // 666.67 wide, rounded
      {640, 320, 240, {0, 0, 320, 240, true}},      // below 1x: mixed
      {640, 641, 480, {0, 0, 640, 480, false}},     // the odd column stays black
      {640, 1, 1, {0, 0, 1, 1, true}},              // never an empty area
  };
  for (const Case& c : cases) {
    const PictureArea a = FitPicture(c.modeW, c.w, c.h);
    EXPECT_EQ(std::tie(a.x, a.y, a.w, a.h, a.smooth),
              std::tie(c.want.x, c.want.y, c.want.w, c.want.h, c.want.smooth))
        << c.modeW << " in " << c.w << " x " << c.h;
  }
}

// The window base (window_backend.h) over a presenter that only records what it is asked, in a
// window of 100 x 100 where mode pixel (x, y) is window pixels (2x, 2y) to (2x + 1, 2y + 1), on
// a clock the test moves. A refresh is 10 ms.
class WindowBase : public ::testing::Test {
 protected:
  struct Recorder final : Presenter {
    WindowBase& t;
    explicit Recorder(WindowBase& owner) : t(owner) {}
    bool Open(int, int) override { return true; }
    std::optional<ScreenRect> Layout(const ShownCopy&) override {
      ++t.layouts;
      return ScreenRect{0, 0, 99, 99};
    }
    std::optional<ScreenRect> Convert(const ShownCopy&, ScreenRect changed) override {
      t.converted.push_back(changed);
      if (!t.target) return std::nullopt;
      return ScreenRect{2 * changed.x1, 2 * changed.y1, 2 * changed.x2 + 1, 2 * changed.y2 + 1};
    }
    void Show(const ScreenRect& rect, bool picture) override {
      t.shown.push_back(rect);
      t.pictures.push_back(picture);
    }
    bool ShowWaitsForRefresh() const override { return t.vsync; }
  };

  struct Window final : WindowBackend {
    WindowBase& t;
    explicit Window(WindowBase& owner) : WindowBackend(PlatformOptions()), t(owner) {
      ready_ = true;
      refreshMicros_ = kRefresh;
    }
    uint64_t NowMicros() override { return t.now; }
    bool OpenMode(int w, int h) override {
      modeW_ = w;
      modeH_ = h;
      presenter_ = std::make_unique<Recorder>(t);
      return OpenPicture();
    }
    void CloseMode() override { presenter_.reset(); }
    bool Pump(KeyBuffer&) override { return true; }
    bool Wait(KeyBuffer&, int) override { return true; }
    void ShowTitle(const std::string&) override {}
    void Refresh() { FlipIfDue(); }  // what Pump and Wait do first
    void Resized() { Render(); }     // what a resize or an expose does
  };

  static constexpr uint64_t kRefresh = 10000;

  // Opens a 50 x 50 mode and presents its first screen, which is converted whole.
  void Open() {
    window.OpenMode(50, 50);
    Present(ScreenRect());
    shown.clear();
    pictures.clear();
    converted.clear();
    now += kRefresh;
    window.Refresh();
    shown.clear();
  }
  // Presents the screen with pixel (x, y) given a new colour, `changed` saying where to look.
  void Change(int x, int y, ScreenRect changed) {
    ++pixels[size_t(y) * 50 + x];
    Present(changed);
  }
  void Present(ScreenRect changed) {
    ShownScreen s;
    s.width = s.height = 50;
    s.pixels = pixels.data();
    s.changed = changed;
    window.Present(s);
  }

  uint64_t now = 1000000;
  bool vsync = false, target = true;
  int layouts = 0;
  std::vector<ScreenRect> converted, shown;
  std::vector<bool> pictures;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(50 * 50, 0);
  Window window{*this};
};

TEST_F(WindowBase, OpeningLaysOutAndShowsTheWholeWindowBeforeAnyPicture) {
  window.OpenMode(50, 50);
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(shown, (std::vector<ScreenRect>{{0, 0, 99, 99}}));
  EXPECT_EQ(pictures, (std::vector<bool>{false}));
  Present(ScreenRect());  // the first screen: converted whole, held (a refresh has not passed)
  EXPECT_EQ(converted, (std::vector<ScreenRect>{{0, 0, 49, 49}}));
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WindowBase, WithinARefreshPicturesWaitAndTheirRectanglesAddUp) {
  Open();
  Change(3, 4, {0, 0, 10, 10});
  now += kRefresh / 2;
  window.Refresh();
  Change(10, 12, {10, 12, 10, 12});
  EXPECT_EQ(converted, (std::vector<ScreenRect>{{0, 4, 10, 4}, {10, 12, 10, 12}}));
  EXPECT_TRUE(shown.empty());
  now += kRefresh / 2;
  window.Refresh();
  EXPECT_EQ(shown, (std::vector<ScreenRect>{{0, 8, 21, 25}}));
  EXPECT_EQ(pictures.back(), true);
  now += kRefresh;
  window.Refresh();  // nothing new: nothing shown again
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WindowBase, APictureAfterAQuietRefreshIsShownAtOnceUnlessShowWaitsForTheRefresh) {
  struct Case {
    bool vsync;
    uint64_t after;  // since the last show
    bool atOnce;
  };
  const Case cases[] = {{false, kRefresh - 1, false},
                        {false, kRefresh, true},
                        {true, kRefresh, false},
                        {true, 2 * kRefresh - 1, false},
                        {true, 2 * kRefresh, true}};
  for (const Case& c : cases) {
    vsync = c.vsync;
    Open();
    now += c.after;
    Change(1, 1, ScreenRect());
    EXPECT_EQ(shown.size(), c.atOnce ? 1u : 0u) << c.vsync << " " << c.after;
    window.CloseMode();
  }
}

TEST_F(WindowBase, NoChangeNoTargetOrAnotherSizeShowsNothing) {
  Open();
  Present(ScreenRect());  // the same screen again
  EXPECT_TRUE(converted.empty());
  ShownScreen other;
  other.width = other.height = 40;
  other.pixels = pixels.data();
  window.Present(other);
  EXPECT_TRUE(converted.empty());
  target = false;  // the presenter has nothing to convert into
  Change(5, 5, ScreenRect());
  EXPECT_EQ(converted.size(), 1u);
  now += 3 * kRefresh;
  window.Refresh();
  EXPECT_TRUE(shown.empty());
}

TEST_F(WindowBase, ALayoutShowsTheWholeWindowInPlaceOfThePictureWaiting) {
  Open();
  now += kRefresh / 2;
  Change(7, 7, ScreenRect());
  window.Resized();
  EXPECT_EQ(layouts, 2);
  EXPECT_EQ(shown, (std::vector<ScreenRect>{{0, 0, 99, 99}}));
  now += kRefresh;
  window.Refresh();  // the waiting picture went with the layout
  EXPECT_EQ(shown.size(), 1u);
}

TEST(PresentChoice, ByWhatTheMachineHasUnlessOverridden) {
  GlReport none;  // no GPU device
  GlReport noContext;
  noContext.device = true;
  noContext.failure = "GLX not supported";
  auto gl = [](const char* renderer) {
    GlReport r;
    r.device = r.context = true;
    r.renderer = renderer;
    return r;
  };
  struct Case {
    const char* request;
    GlReport gl;
    bool gpu;
    const char* why;
  };
  const Case cases[] = {
      {"auto", gl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), true, "hardware OpenGL (Mesa Intel"},
      {"auto", gl("AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)"), true,
       "hardware"},
      {"auto", gl("llvmpipe (LLVM 15.0.6, 256 bits)"), false,
       "OpenGL renders in software (llvmpipe"},
      {"auto", gl("softpipe"), false, "in software"},
      {"auto", gl("Software Rasterizer"), false, "in software"},
      {"auto", gl(""), false, "in software (no renderer named)"},
      {"auto", noContext, false, "no OpenGL (GLX not supported)"},
      {"auto", none, false, "no GPU device"},
      {"gpu", none, true, "--renderer=gpu"},
      {"gpu", gl("llvmpipe (LLVM 15.0.6, 256 bits)"), true, "--renderer=gpu"},
      {"software", gl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), false, "--renderer=software"},
  };
  for (const Case& c : cases) {
    const PresentChoice got = ChoosePresentPath(c.request, c.gl);
    EXPECT_EQ(got.gpu, c.gpu) << c.request << " " << c.gl.renderer;
    EXPECT_NE(got.why.find(c.why), std::string::npos) << got.why;
  }
}

}  // namespace
