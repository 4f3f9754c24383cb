// The graphics layer's primitives and rules, checked on the pixels they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

std::function<void()> body;
void Program() { body(); }

// Runs `draw` headless in a fresh mode of `adapter` and returns the screen it leaves.
Shot Draw(const std::string& adapter, std::function<void()> draw, int* exitCode = nullptr) {
  body = [draw] {
    int d = 0, m = 0;
    DetectGraph(d, m);
    if (d == kVGA || d == kEGA) m = 2;
    if (d == kCGA) m = 0;
    InitGraph(d, m, "");
    draw();
  };
  PlatformOptions o;
  o.headless = true;
  o.adapter = adapter;
  o.keepTraceInMemory = true;
  o.keepEndScreen = true;
  RunResult run = RunPlatform(o, Program, nullptr);
  if (exitCode) *exitCode = run.exitCode;
  return run.screen;
}

// Number of pixels of colour c in the rectangle.
int Count(const Shot& s, int c, int x1 = 0, int y1 = 0, int x2 = -1, int y2 = -1) {
  if (x2 < 0) x2 = s.width - 1;
  if (y2 < 0) y2 = s.height - 1;
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.IndexAt(x, y) == c;
  return n;
}

TEST(Modes, SizesAndColourBits) {
  struct Case {
    const char* adapter;
    int maxX, maxY, colour, drawn;
  };
  const Case cases[] = {
      {"vga", 639, 479, 61, 13},  // only the low four bits count
      {"ega", 639, 349, 59, 11},
      {"cga", 319, 199, 14, 2},  // only the low two bits count
  };
  for (const Case& c : cases) {
    int mx = 0, my = 0;
    Shot s = Draw(c.adapter, [&] {
      mx = GetMaxX();
      my = GetMaxY();
      PutPixel(5, 5, c.colour);
    });
    EXPECT_EQ(mx, c.maxX) << c.adapter;
    EXPECT_EQ(my, c.maxY) << c.adapter;
    EXPECT_EQ(s.width, c.maxX + 1);
    EXPECT_EQ(s.IndexAt(5, 5), c.drawn) << c.adapter;
  }
}

TEST(Lines, EndPointsAndThickness) {
  Shot s = Draw("vga", [] {
    SetColor(15);
    Line(10, 10, 20, 10);  // thin horizontal, both ends included
    SetLineStyle(0, 0, 3);
    Line(10, 30, 20, 30);  // thick: rows 29..31
    Line(50, 10, 50, 20);  // thick vertical: columns 49..51
    SetLineStyle(0, 0, 1);
    Rectangle(100, 100, 110, 105);
    SetLineStyle(0, 0, 2);  // drawn at 2, drawn over at 1 in colour 0: nothing left
    Line(300, 300, 400, 343);
    SetColor(0);
    SetLineStyle(0, 0, 1);
    Line(300, 300, 400, 343);
  });
  EXPECT_EQ(Count(s, 15, 290, 290, 410, 350), 0);
  EXPECT_EQ(Count(s, 15, 0, 10, 40, 10), 11);
  EXPECT_EQ(s.IndexAt(9, 10), 0);
  EXPECT_EQ(s.IndexAt(21, 10), 0);
  for (int y : {29, 30, 31}) EXPECT_EQ(s.IndexAt(15, y), 15) << y;
  EXPECT_EQ(s.IndexAt(15, 28), 0);
  EXPECT_EQ(s.IndexAt(15, 32), 0);
  for (int x : {49, 50, 51}) EXPECT_EQ(s.IndexAt(x, 15), 15) << x;
  // Rectangle outline only: corners set, inside empty.
  for (auto [x, y] : {std::pair{100, 100}, {110, 100}, {100, 105}, {110, 105}})
    EXPECT_EQ(s.IndexAt(x, y), 15);
  EXPECT_EQ(Count(s, 15, 101, 101, 109, 104), 0);
}

TEST(Fills, BarAndFillEllipse) {
  Shot s = Draw("vga", [] {
    SetColor(14);
    SetFillStyle(1, 5);
    Bar(20, 20, 29, 24);            // filled, no outline
    FillEllipse(200, 200, 30, 20);  // filled in 5, outlined in 14
  });
  EXPECT_EQ(Count(s, 5, 0, 0, 100, 100), 50);
  EXPECT_EQ(Count(s, 14, 0, 0, 100, 100), 0);
  EXPECT_EQ(s.IndexAt(200, 200), 5);
  EXPECT_EQ(s.IndexAt(230, 200), 14);  // rim at the x radius
  EXPECT_EQ(s.IndexAt(200, 180), 14);  // rim at the y radius: no aspect correction
  EXPECT_EQ(s.IndexAt(232, 200), 0);
  EXPECT_EQ(s.IndexAt(200, 177), 0);
}

TEST(Circles, AspectRatioPerMode) {
  // Circle corrects its y radius: square pixels at 640 x 480, flatter at 640 x 350 and 320 x 200.
  struct Case {
    const char* adapter;
    int yRadius;
  };
  for (const Case& c : {Case{"vga", 40}, Case{"ega", 31}, Case{"cga", 33}}) {
    Shot s = Draw(c.adapter, [] {
      SetColor(3);
      Circle(100, 80, 40);
    });
    EXPECT_EQ(s.IndexAt(140, 80), 3) << c.adapter;
    EXPECT_EQ(s.IndexAt(60, 80), 3) << c.adapter;
    EXPECT_EQ(s.IndexAt(100, 80 - c.yRadius), 3) << c.adapter;
    EXPECT_EQ(s.IndexAt(100, 80 + c.yRadius), 3) << c.adapter;
    EXPECT_EQ(s.IndexAt(100, 80), 0) << c.adapter;
  }
}

TEST(Circles, ConcentricThickCirclesFillADisc) {
  Shot s = Draw("vga", [] {
    SetColor(12);
    SetLineStyle(0, 0, 3);
    for (int r = 41; r >= 1; r -= 2) Circle(300, 240, r);
  });
  // Every pixel inside radius 41 is covered.
  int holes = 0;
  for (int y = 240 - 41; y <= 240 + 41; ++y)
    for (int x = 300 - 41; x <= 300 + 41; ++x) {
      int dx = x - 300, dy = y - 240;
      if (dx * dx + dy * dy <= 41 * 41 && s.IndexAt(x, y) != 12) ++holes;
    }
  EXPECT_EQ(holes, 0);
  EXPECT_EQ(s.IndexAt(300 + 44, 240), 0);
}

TEST(Arcs, HalvesRunCounterClockwiseFromPlusX) {
  Shot s = Draw("vga", [] {
    SetColor(15);
    Ellipse(100, 100, 270, 90, 20, 30);  // right half
    Ellipse(300, 100, 90, 270, 20, 30);  // left half
    Ellipse(500, 100, 180, 360, 40, 5);  // lower half of a flat ellipse
    Ellipse(100, 300, 90, 270, 0, 30);   // zero width: a vertical line
    Ellipse(300, 300, 180, 360, 40, 0);  // zero height: a horizontal line
  });
  EXPECT_EQ(s.IndexAt(120, 100), 15);
  EXPECT_EQ(Count(s, 15, 60, 60, 99, 140), 0);  // nothing left of the right half's axis
  EXPECT_EQ(s.IndexAt(280, 100), 15);
  EXPECT_EQ(Count(s, 15, 301, 60, 340, 140), 0);
  EXPECT_EQ(s.IndexAt(500, 105), 15);
  EXPECT_EQ(Count(s, 15, 450, 90, 550, 99), 0);  // nothing above the flat ellipse's centre
  EXPECT_EQ(Count(s, 15, 100, 270, 100, 330), 61);
  EXPECT_EQ(Count(s, 15, 260, 300, 340, 300), 81);
}

TEST(Arcs, ThickUpperHalvesMatchTheFullEllipseAboveTheCentre) {
  // A thick arc keeps the pixels of the thick full ellipse on its angles. The large one passes
  // through the screen with its top only; its centre lies far below (its inside, most of each
  // row, holds nothing to draw).
  struct Case {
    int cx, cy, rx, ry;
  };
  const Case cases[] = {{320, 240, 100, 60},
                        {320, 240, 7, 3},
                        {320, 30240, 30000, 30000},
                        {-32000, 240, 32400, 32767}};
  for (const Case& c : cases) {
    auto thick = [&](int a0, int a1) {
      return Draw("vga", [&, a0, a1] {
        SetLineStyle(0, 0, 3);
        Ellipse(c.cx, c.cy, a0, a1, c.rx, c.ry);
      });
    };
    Shot half = thick(0, 180), full = thick(0, 360);
    const int lastRow = std::min(c.cy, 479);
    int drawn = 0, differ = 0;
    for (int y = 0; y <= lastRow; ++y)
      for (int x = 0; x < 640; ++x) {
        drawn += half.IndexAt(x, y) == 15;
        differ += half.IndexAt(x, y) != full.IndexAt(x, y);
      }
    EXPECT_GT(drawn, 0) << c.cx << "," << c.cy;
    EXPECT_EQ(differ, 0) << c.cx << "," << c.cy;
  }
}

TEST(Viewport, RefusedRectanglesKeepTheOldOne) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case refused[] = {
      {50, 10, 40, 20}, {10, 50, 20, 40}, {-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 480}};
  for (const Case& c : refused) {
    Shot s = Draw("vga", [&] {
      SetViewPort(100, 100, 200, 200, true);
      SetViewPort(c.x1, c.y1, c.x2, c.y2, true);
      PutPixel(0, 0, 15);  // lands at the old viewport's origin
    });
    EXPECT_EQ(s.IndexAt(100, 100), 15) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST(Viewport, ClippingAndClearing) {
  Shot s = Draw("vga", [] {
    SetFillStyle(1, 4);
    Bar(0, 0, 639, 479);
    SetViewPort(100, 100, 199, 149, true);
    ClearViewPort();
    SetColor(15);
    Line(-50, 10, 300, 10);  // clipped to x 100..199 on screen row 110
    SetViewPort(300, 300, 309, 309, false);
    Line(0, 0, 50, 0);  // no clipping: runs past the viewport
  });
  EXPECT_EQ(Count(s, 0), 100 * 50 - 100);
  EXPECT_EQ(Count(s, 15, 0, 110, 639, 110), 100);
  EXPECT_EQ(s.IndexAt(99, 110), 4);
  EXPECT_EQ(s.IndexAt(200, 110), 4);
  EXPECT_EQ(s.IndexAt(350, 300), 15);
}

TEST(Images, SizesFollowThePlanarLayout) {
  struct Case {
    const char* adapter;
    int x1, y1, x2, y2;
    unsigned size;
  };
  const Case cases[] = {
      {"vga", 18, 0, 258, 227, 6 + 4 * 31 * 228},   // 241 pixels wide
      {"vga", 401, 0, 639, 227, 6 + 4 * 30 * 228},  // 239 pixels wide
      {"cga", 9, 0, 129, 95, 6 + 31 * 96},
      {"cga", 200, 0, 319, 95, 6 + 30 * 96},
      {"vga", 0, 0, 639, 479, (6 + 4 * 80 * 480) & 0xFFFF},  // a 16-bit number
  };
  for (const Case& c : cases) {
    unsigned size = 0;
    Draw(c.adapter, [&] { size = ImageSize(c.x1, c.y1, c.x2, c.y2); });
    EXPECT_EQ(size, c.size) << c.adapter << " " << c.x1 << "," << c.y1;
  }
}

TEST(Images, AWrappedSizeKeepsOnlyTheRowsThatFit) {
  // 6 + 4 * 80 * 480 does not fit 16 bits: the block is far smaller than the screen, so the
  // image must keep only the rows that fit instead of writing past the block.
  unsigned size = 0, rows = 0;
  Draw("vga", [&] {
    size = ImageSize(0, 0, 639, 479);
    void* img = Allocate(size);
    GetImage(0, 0, 639, 479, img);
    const uint8_t* h = static_cast<const uint8_t*>(img);
    rows = (h[2] | (h[3] << 8)) + 1u;
    PutImage(0, 0, img, 0);
  });
  EXPECT_EQ(size, (6u + 4 * 80 * 480) & 0xFFFF);
  EXPECT_EQ(rows, (size - 6) / 320);
}

TEST(Images, CopyXorRestoreAndHeader) {
  uint8_t header[4] = {};
  Shot s = Draw("vga", [&] {
    SetFillStyle(1, 9);
    Bar(10, 10, 19, 14);
    PutPixel(12, 12, 6);
    unsigned size = ImageSize(10, 10, 19, 14);
    void* img = Allocate(size);
    GetImage(10, 10, 19, 14, img);
    std::memcpy(header, img, 4);
    PutImage(100, 100, img, 0);  // copy
    PutImage(200, 200, img, 1);  // xor onto black: the image
    PutImage(10, 10, img, 1);    // xor onto itself: colour 0
  });
  EXPECT_EQ(header[0] | (header[1] << 8), 9);  // width - 1
  EXPECT_EQ(header[2] | (header[3] << 8), 4);  // height - 1
  EXPECT_EQ(s.IndexAt(100, 100), 9);
  EXPECT_EQ(s.IndexAt(102, 102), 6);
  EXPECT_EQ(s.IndexAt(109, 104), 9);
  EXPECT_EQ(s.IndexAt(110, 104), 0);
  EXPECT_EQ(s.IndexAt(202, 202), 6);
  EXPECT_EQ(Count(s, 0, 10, 10, 19, 14), 50);
}

TEST(Images, PutImageClipRule) {
  // The viewport's origin applies, its clipping does not; an image starting off the screen's
  // left or top, or ending past its right edge, is not drawn; rows below the bottom are cut.
  struct Case {
    int vx, vy, x, y;
    bool drawn;
    int rowsShown;
  };
  const Case cases[] = {
      {0, 0, 630, 470, true, 10},  // ends at x 639: drawn in full width
      {0, 0, 631, 10, false, 0},   // one pixel past the right edge
      {0, 0, -1, 10, false, 0},     {0, 0, 10, -1, false, 0},
      {0, 0, 10, 475, true, 5},      // bottom rows cut
      {100, 100, -50, 0, true, 10},  // left of the viewport, on the screen: drawn
      {300, 0, 331, 0, false, 0},    // origin pushes it past the right edge
  };
  for (const Case& c : cases) {
    Shot s = Draw("vga", [&] {
      SetFillStyle(1, 15);
      Bar(0, 0, 9, 9);
      void* img = Allocate(ImageSize(0, 0, 9, 9));
      GetImage(0, 0, 9, 9, img);
      ClearViewPort();
      SetViewPort(c.vx, c.vy, c.vx + 20, c.vy + 20, true);
      PutImage(c.x, c.y, img, 0);
    });
    int ax = c.vx + c.x, ay = c.vy + c.y;
    int shown = Count(s, 15);
    if (!c.drawn) {
      EXPECT_EQ(shown, 0) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(shown, 10 * c.rowsShown) << c.x << "," << c.y;
      EXPECT_EQ(s.IndexAt(ax, ay), 15);
    }
  }
}

TEST(Images, EveryOperationActsAlikeFromAHeapBlockAndFromOtherMemory) {
  // A heap block also keeps its image's pixels unpacked beside the stored bytes. PutImage must
  // leave the same screen whichever it reads, for every operation; one it does not know copies.
  struct Case {
    int op;
    int atSpot, atBar;
  };  // pixels where the image had colour 6 and 9
  const Case cases[] = {{0, 6, 9}, {1, 6 ^ 5, 9 ^ 5}, {2, 6 | 5, 9 | 5}, {3, 6 & 5, 9 & 5},
                        {4, 9, 6}, {5, 6, 9},         {-1, 6, 9},        {256, 6, 9}};
  for (const Case& c : cases) {
    Shot shots[2];
    for (bool heap : {true, false}) {
      shots[heap] = Draw("vga", [&] {
        SetFillStyle(1, 9);
        Bar(0, 0, 9, 9);
        PutPixel(3, 3, 6);
        SetFillStyle(1, 5);
        Bar(100, 100, 109, 109);
        unsigned size = ImageSize(0, 0, 9, 9);
        void* img = Allocate(size);
        GetImage(0, 0, 9, 9, img);
        WriteImageBytes(img);
        std::vector<uint8_t> copy(static_cast<uint8_t*>(img), static_cast<uint8_t*>(img) + size);
        PutImage(100, 100, heap ? img : copy.data(), c.op);
      });
    }
    EXPECT_TRUE(shots[1].index == shots[0].index) << "op " << c.op;
    EXPECT_EQ(shots[1].IndexAt(103, 103), c.atSpot) << "op " << c.op;
    EXPECT_EQ(shots[1].IndexAt(100, 100), c.atBar) << "op " << c.op;
  }
}

TEST(Images, BlocksTooSmallForAHeaderAreNeitherWrittenNorRead) {
  // 6 + 4 * 16383 rows of 8 pixels wraps to 2 bytes, and a 0-byte block holds one: the image
  // keeps nothing, and putting it must not read a header past the block (the sanitizer build
  // reports such a read).
  Shot s = Draw("vga", [] {
    unsigned size = ImageSize(0, 0, 7, 16382);
    EXPECT_EQ(size, 2u);
    for (unsigned bytes : {size, 0u, 3u}) {
      uint8_t* img = static_cast<uint8_t*>(Allocate(bytes));
      GetImage(0, 0, 7, 16382, img);
      for (unsigned i = 0; i < bytes; ++i) EXPECT_EQ(img[i], 0) << bytes;
      PutImage(0, 0, img, 0);
      PutImage(0, 0, img, 1);
    }
  });
  EXPECT_EQ(Count(s, 0), 640 * 480);
}

TEST(Palette, ColoursAsShown) {
  Shot vga = Draw("vga", [] {
    PutPixel(0, 0, 6);
    PutPixel(1, 0, 13);
    PutPixel(2, 0, 3);
    SetRGBPalette(20, 99, 0, 40);  // colour 6 shows through register 20
    SetRGBPalette(3, 57, 0, 56);
    SetBkColor(1);  // colour 0, drawn before, now shows blue
  });
  EXPECT_EQ(vga.RgbAt(0, 0), 0x8E00A2u);  // 35 and 40 in six bits, widened
  EXPECT_EQ(vga.RgbAt(1, 0), 0xFF55FFu);  // colour 13: register 61 of the EGA scheme
  EXPECT_EQ(vga.RgbAt(2, 0), 0xE700E3u);
  EXPECT_EQ(vga.RgbAt(5, 5), 0x0000AAu);

  Shot ega = Draw("ega", [] {
    PutPixel(0, 0, 6);
    SetRGBPalette(20, 99, 0, 40);  // no colour registers on the EGA
  });
  EXPECT_EQ(ega.RgbAt(0, 0), 0xAA5500u);

  Shot cga = Draw("cga", [] {
    for (int c = 1; c <= 3; ++c) PutPixel(c, 0, c);
    SetBkColor(1);
  });
  EXPECT_EQ(cga.RgbAt(0, 0), 0x0000AAu);
  EXPECT_EQ(cga.RgbAt(1, 0), 0x55FF55u);
  EXPECT_EQ(cga.RgbAt(2, 0), 0xFF5555u);
  EXPECT_EQ(cga.RgbAt(3, 0), 0xFFFF55u);
}

TEST(Text, BitmapFontSizesAndCentring) {
  int w1 = 0, w2 = 0, h2 = 0;
  Shot s = Draw("vga", [&] {
    SetColor(15);
    w1 = TextWidth("AB");
    SetTextStyle(0, 0, 2);
    w2 = TextWidth("AB");
    h2 = TextHeight("AB");
    SetTextJustify(1, 2);
    OutTextXY(320, 100, "IIII");  // 64 pixels wide, centred on x 320
  });
  EXPECT_EQ(w1, 16);
  EXPECT_EQ(w2, 32);
  EXPECT_EQ(h2, 16);
  EXPECT_GT(Count(s, 15, 288, 100, 351, 115), 0);
  EXPECT_EQ(Count(s, 15, 0, 0, 287, 479), 0);
  EXPECT_EQ(Count(s, 15, 352, 0, 639, 479), 0);
  EXPECT_EQ(Count(s, 15, 0, 0, 639, 99), 0);
}

TEST(NoMode, DrawingEndsTheProgramWithTheMessage) {
  const std::function<void()> calls[] = {[] { Line(0, 0, 1, 1); },
                                         [] { OutTextXY(0, 0, "X"); },
                                         [] { SetRGBPalette(1, 1, 1, 1); },
                                         [] { ImageSize(0, 0, 1, 1); },
                                         [] { SetBkColor(1); },
                                         [] { PutImage(0, 0, nullptr, 0); }};
  for (const auto& call : calls) {
    body = call;
    PlatformOptions o;
    o.headless = true;
    testing::internal::CaptureStdout();
    int code = RunPlatform(o, Program, nullptr).exitCode;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "BGI Error: Graphics not initialized (use InitGraph)\n");
  }
}

TEST(Detection, AdaptersAndFailures) {
  struct Case {
    const char* adapter;
    int driver;
    int result;
  };
  const Case cases[] = {{"vga", kVGA, 0},
                        {"ega", kEGA, 0},
                        {"cga", kCGA, 0},
                        {"herc", kHercMono, 0},
                        {"none", -2, -2}};
  for (const Case& c : cases) {
    int driver = 99, result = 99;
    body = [&] {
      int m = 0;
      DetectGraph(driver, m);
      result = GraphResult();
    };
    PlatformOptions o;
    o.headless = true;
    o.adapter = c.adapter;
    RunPlatform(o, Program, nullptr);
    EXPECT_EQ(driver, c.driver) << c.adapter;
    EXPECT_EQ(result, c.result) << c.adapter;
  }
}

}  // namespace
