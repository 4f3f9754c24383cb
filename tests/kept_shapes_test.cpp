// Text and arcs drawn from the pixels kept of each glyph and arc shape leave what drawing them
// stroke by stroke and point by point leaves: the same pixels, the same part of the screen
// marked as changed, and the same drawing time for the pacer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/machine/internal.h"
#include "platform/platform.h"

namespace {

// What a drawing left: the screen, the part changed since it began, the pacer's time.
struct Left {
  Shot screen;
  ScreenRect changed;
  double drawingMicros = 0;
};

std::function<void()> body;
ScreenRect changed;

Left Drawn(const std::string& adapter, const std::function<void()>& draw, bool kept) {
  body = [&draw] {
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    mode = driver == kCGA ? 0 : 2;
    InitGraph(driver, mode, "");
    plat::PresentNow();  // from here the changed part is the drawing's alone
    draw();
    changed = plat::ResolveScreen().changed;
  };
  PlatformOptions o;
  o.headless = true;
  o.adapter = adapter;
  o.keepEndScreen = true;
  plat::DrawFromKeptShapes(kept);
  const RunResult run = RunPlatform(
      o, [] { body(); }, nullptr);
  plat::DrawFromKeptShapes(true);
  EXPECT_EQ(run.exitCode, 0);
  return {run.screen, changed, run.counts.drawingMicros};
}

// Draws `draw` both ways (twice from the kept pixels: once as they are made, once from the
// memo) and expects the same of each.
void ExpectAlike(const std::string& adapter, const std::function<void()>& draw,
                 const std::string& what) {
  const Left direct = Drawn(adapter, draw, false);
  for (int pass = 0; pass < 2; ++pass) {
    const Left kept = Drawn(adapter, draw, true);
    EXPECT_TRUE(kept.screen.index == direct.screen.index) << what;
    EXPECT_EQ(kept.changed, direct.changed) << what;
    EXPECT_EQ(kept.drawingMicros, direct.drawingMicros) << what;
  }
}

// Where text and shapes are drawn, and what clips them, on a 640 x 480 screen (and at half the
// size on CGA's 320 x 200).
struct Place {
  const char* name;
  int vx1, vy1, vx2, vy2;
  bool clip;
  int x, y;  // from the viewport's corner
};
const Place kPlaces[] = {
    {"on the screen", 0, 0, 639, 479, true, 20, 30},
    {"across a clipping viewport's edges", 100, 100, 300, 160, true, -15, -10},
    {"past the screen's edges, unclipped", 0, 0, 639, 479, false, -25, 440},
    {"past the right edge", 0, 0, 639, 479, true, 600, -5},
};

// Sets the place's viewport and returns its (x, y) on the mode's screen.
std::pair<int, int> SetPlace(const Place& p) {
  const int sx = (GetMaxX() + 1) / 320, sy = GetMaxY() < 200 ? 1 : 2;
  auto x = [&](int v) { return v == 639 ? GetMaxX() : v * sx / 2; };
  auto y = [&](int v) { return v == 479 ? GetMaxY() : v * sy / 2; };
  SetViewPort(x(p.vx1), y(p.vy1), x(p.vx2), y(p.vy2), p.clip);
  return {p.x * sx / 2, p.y * sy / 2};
}

TEST(KeptShapes, TextInEveryFontSizeAndDirection) {
  std::string text;
  for (int c = 32; c <= 126; ++c) text += char(c);
  text += "\xE9\xFC\xA9\x01";  // codes the stroked fonts lack, and the bitmap font has
  for (int font = 0; font <= 4; ++font)
    for (int size = 1; size <= 10; ++size)
      for (int direction : {0, 1})  // across and up the screen
        for (const Place& p : kPlaces) {
          const std::string what = "font " + std::to_string(font) + " size " +
                                   std::to_string(size) + " direction " +
                                   std::to_string(direction) + ", " + p.name;
          ExpectAlike(
              "vga",
              [&] {
                const auto [x, y] = SetPlace(p);
                SetColor(11);
                SetTextStyle(font, direction, size);
                // The lines overlap, and the later ones are centred and raised.
                OutTextXY(x, y, text.substr(0, 40));
                SetTextJustify(kCenterText, kBottomText);
                OutTextXY(x + 30, y + 12, text.substr(40));
                SetWriteMode(kXorPut);  // text is drawn over whatever is there, even so
                OutTextXY(x + 3, y + 5, text);
              },
              what);
        }
}

TEST(KeptShapes, ArcsEllipsesAndFilledEllipses) {
  struct Shape {
    int a0, a1, rx, ry;
  };
  const Shape shapes[] = {{0, 360, 0, 0},    {0, 360, 1, 1},    {0, 360, 37, 37},
                          {0, 360, 200, 45}, {0, 360, 0, 30},   {0, 90, 25, 40},
                          {45, 300, 60, 60}, {-30, 30, 80, 20}, {350, 10, 33, 33},
                          {270, 90, 15, 90}, {0, 720, 21, 13},  {100, 100, 40, 40}};
  for (const char* adapter : {"vga", "cga"})
    for (int thickness : {1, 3})
      for (const Place& p : kPlaces)
        for (const Shape& s : shapes) {
          const std::string what = std::string(adapter) + " thickness " +
                                   std::to_string(thickness) + ", " + p.name + ": " +
                                   std::to_string(s.a0) + ".." + std::to_string(s.a1) + " " +
                                   std::to_string(s.rx) + " x " + std::to_string(s.ry);
          ExpectAlike(
              adapter,
              [&] {
                const auto [x, y] = SetPlace(p);
                SetColor(3);
                SetFillStyle(1, 2);
                SetLineStyle(0, 0, thickness);
                Ellipse(x + 40, y + 20, s.a0, s.a1, s.rx, s.ry);
                Circle(x + 10, y + 60, s.rx);
                FillEllipse(x - 5, y + 25, s.rx, s.ry);
                SetWriteMode(kXorPut);
                Circle(x + 12, y + 58, s.ry);  // over the first: xor lines
              },
              what);
        }
}

TEST(KeptShapes, ThinArcsOfEveryRadiusUpToAHundredAndFifty) {
  // A kept thin arc's points come from turning the last one a step, not from a sine and cosine
  // of each: every radius, whole and in part, flat and round, must give the sampled pixels.
  for (int r = 1; r <= 150; ++r)
    ExpectAlike(
        "vga",
        [r] {
          SetColor(15);
          Circle(320, 240, r);
          SetColor(9);
          Ellipse(320, 240, 30, 250, r, r * 2 / 3);
          SetColor(12);
          Ellipse(320, 240, 300, 75, r / 3, r);
        },
        "radius " + std::to_string(r));
}

}  // namespace
