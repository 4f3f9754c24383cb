// Start-up: display set-up, layout scale, palette, title screen, shutdown and the failure exits.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/machine/fonts.h"
#include "platform/platform.h"
#include "spinner/spinner.h"
#include "tests/piece_runner.h"

using piece::Count;
using piece::Quoted;

namespace {

const std::string kPrompt = "WAIT FOR SPINNERS TO STOP, PRESS ENTER ";
const std::string kBgiError = "BGI Error: Graphics not initialized (use InitGraph)";

struct TitleCase {
  const char* adapter;
  std::string initGraph;
  int hScale, unitX, unitY, gridX, gridY;
  std::string titleBox;  // the viewport of the title box
  std::string title, tm, circle, frame, prompt;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.adapter; }

class TitleScreen : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleScreen, LayoutScaleAndTitleItemsStandWhereTheFormulasPutThem) {
  const TitleCase& c = GetParam();
  CapturedRun r = RunHeadless("{Enter}Q", c.adapter);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  EXPECT_EQ(HScale, c.hScale);
  EXPECT_EQ(UnitX, c.unitX);
  EXPECT_EQ(UnitY, c.unitY);
  EXPECT_EQ(GridX, c.gridX);
  EXPECT_EQ(GridY, c.gridY);
  EXPECT_EQ(TriangleRadius, 58);  // from the start radius 50, before the display exists
  EXPECT_TRUE(SummaryFlag);
  EXPECT_FALSE(SummaryShown);

  ASSERT_GE(FindTrace(r.trace, c.initGraph), 0) << c.initGraph;
  const int box = FindTrace(r.trace, c.titleBox);
  ASSERT_GE(box, 0) << c.titleBox;
  const int wait = FindTrace(r.trace, "WaitEnter()");
  // The title items come in this order, all inside the box, before the animation.
  int at = box;
  for (const std::string& item :
       {c.title, c.tm, c.circle, std::string("SetLineStyle(0, 0, 3)"), c.frame,
        std::string("SetViewPort(0, 0, ") + std::to_string(c.hScale == 1 ? 319 : 639)}) {
    const int next = FindTrace(r.trace, item, at);
    ASSERT_GT(next, at) << "missing or out of order: " << item;
    at = next;
  }
  EXPECT_GE(FindTrace(r.trace, "SetTextJustify(0, 2)", at), 0);
  const int prompt = FindTrace(r.trace, c.prompt);
  EXPECT_GT(prompt, at);
  EXPECT_LT(prompt, wait);
  // The box is framed with thick lines; the circle before it with thin ones.
  EXPECT_LT(FindTrace(r.trace, "SetLineStyle(0, 0, 3)", box), FindTrace(r.trace, c.frame, box));
  EXPECT_EQ(FindTrace(r.trace, "SetLineStyle", box),
            FindTrace(r.trace, "SetLineStyle(0, 0, 3)", box));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TitleScreen,
    testing::Values(
        TitleCase{"vga", "InitGraph(9, 2, \"\")", 2, 1, 1, 1, 1,
                  "SetViewPort(120, 265, 520, 409, 1)", "OutTextXY(190, 12, \"  ROTAVEX!\")",
                  "OutTextXY(370, 12, \"TM\")", "Circle(56, 79, 12)", "Rectangle(6, 2, 394, 142)",
                  "OutTextXY(20, 433, " + Quoted(kPrompt) + ")"},
        TitleCase{"ega", "InitGraph(3, 2, \"\")", 2, 1, 1, 1, 1,
                  "SetViewPort(120, 193, 520, 298, 1)", "OutTextXY(190, 9, \"  ROTAVEX!\")",
                  "OutTextXY(370, 9, \"TM\")", "Circle(56, 58, 12)", "Rectangle(6, 2, 394, 103)",
                  "OutTextXY(20, 316, " + Quoted(kPrompt) + ")"},
        TitleCase{"cga", "InitGraph(1, 0, \"\")", 1, 1, 0, 0, 0,
                  "SetViewPort(60, 110, 260, 170, 1)", "OutTextXY(95, 5, \"  ROTAVEX!\")",
                  "OutTextXY(185, 4, \"TM\")", "Circle(28, 33, 8)", "Rectangle(3, 1, 197, 59)",
                  "OutTextXY(10, 180, " + Quoted(kPrompt) + ")"}),
    [](const auto& info) { return std::string(info.param.adapter); });

// Title in light green (colour 1 of the CGA palette), notice in yellow (colour 3 there); the
// notice colour is set after the second SetBkColor, right before the first notice line.
TEST(TitleScreen, TitleAndNoticeColoursAndSizesDependOnTheMode) {
  struct Case {
    const char* adapter;
    std::string titleStyle, titleColour, textStyle, noticeColour;
  };
  for (const Case& c : {Case{"vga", "SetTextStyle(3, 0, 5)", "SetColor(10)",
                             "SetTextStyle(0, 0, 2)", "SetColor(14)"},
                        Case{"cga", "SetTextStyle(3, 0, 3)", "SetColor(1)", "SetTextStyle(0, 0, 1)",
                             "SetColor(3)"}}) {
    CapturedRun r = RunHeadless("{Enter}Q", c.adapter);
    const int box = FindTrace(r.trace, "SetViewPort(");
    ASSERT_GE(box, 0);
    const std::vector<std::string> expected = {
        "SetBkColor(1)", "SetTextJustify(1, 2)",
        c.titleStyle,    c.titleColour,
        "OutTextXY",     c.textStyle,
        "OutTextXY",     "SetBkColor(1)",
        c.noticeColour,  "OutTextXY(" + std::to_string(c.adapter[0] == 'c' ? 100 : 200)};
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(r.trace[box + 1 + i].rfind(expected[i], 0), 0u)
          << c.adapter << ": " << r.trace[box + 1 + i] << " for " << expected[i];
    EXPECT_NE(r.trace[box + 10].find(Quoted(MakerNotice[0])), std::string::npos);
  }
}

// The circle rings the first letter of the notice's first line as the centred line is laid out,
// at 16 pixels a character (size 2) and at 8 (size 1 on the CGA mode).
TEST(TitleScreen, NoticeCircleRingsALetterNearTheStartOfTheFirstLine) {
  const std::string line = MakerNotice[0];
  for (int hScale : {1, 2}) {
    const int size = hScale == 1 ? 1 : 2;
    const int width = plat::FontTextWidth(kDefaultFont, size, line);
    const int cell = plat::FontTextWidth(kDefaultFont, size, "C");
    const int left = 100 * hScale - width / 2;
    const int circleX = 28 * hScale;
    const int index = (circleX - left) / cell;
    ASSERT_GE(circleX, left) << "size " << size;
    ASSERT_LE(index, 2) << "size " << size;
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(line[index]))) << "size " << size;
    // Centred in the cell within a pixel, so the ring stays clear of the neighbours.
    EXPECT_LE(std::abs(left + index * cell + cell / 2 - circleX), 1) << "size " << size;
  }
  // Every notice line fits inside the box (400 or 200 pixels wide).
  for (const char* text : MakerNotice) {
    EXPECT_LE(plat::FontTextWidth(kDefaultFont, 2, text), 400 - 2 * 6) << text;
    EXPECT_LE(plat::FontTextWidth(kDefaultFont, 1, text), 200 - 2 * 3) << text;
  }
}

// On the drawn title: the letter's pixels lie inside the ring, in the notice colour.
TEST(TitleScreen, RingedLetterIsDrawnInsideTheCircle) {
  struct Case {
    const char* adapter;
    int cx, cy, r, colour;
  };
  for (const Case& c : {Case{"vga", 176, 344, 12, 14}, Case{"cga", 88, 143, 8, 3}}) {
    CapturedRun run = RunHeadless("{Enter}Q", c.adapter);
    ASSERT_FALSE(run.shots.empty());
    const Shot& title = run.shots.front();
    int inside = 0;
    for (int y = c.cy - c.r + 3; y <= c.cy + c.r - 3; ++y)
      for (int x = c.cx - c.r + 3; x <= c.cx + c.r - 3; ++x)
        inside += title.IndexAt(x, y) == c.colour;
    EXPECT_GE(inside, 8) << c.adapter;
  }
}

// The title's visible word stands in the middle of its box, within a pixel, although the line
// is "  ROTAVEX!" centred a little left of the box's middle: its two blanks are word spaces that
// make up the difference. Its strokes are two pixels thick across, flat ones as well as steep
// ones: every pixel of the lettering has a neighbour of the lettering beside it and one in the
// row above or below.
TEST(TitleScreen, TitleWordIsCentredInItsBoxAndEvenlyHeavy) {
  struct Case {
    const char* adapter;
    int top, bottom;  // the rows of the title's capitals
    int tmLeft;       // where the "TM" begins, in the title's colour
    int colour, frame;
  };
  for (const Case& c : {Case{"vga", 277, 307, 474, 10, 14}, Case{"ega", 202, 232, 474, 10, 14},
                        Case{"cga", 115, 133, 237, 1, 3}}) {
    SCOPED_TRACE(c.adapter);
    CapturedRun run = RunHeadless("{Enter}Q", c.adapter);
    ASSERT_FALSE(run.shots.empty());
    const Shot& s = run.shots.front();
    auto lettering = [&](int x, int y) {
      return x >= 0 && x < c.tmLeft && y >= c.top && y <= c.bottom && s.IndexAt(x, y) == c.colour;
    };
    int lo = INT_MAX, hi = INT_MIN, thin = 0, pixels = 0;
    for (int y = c.top; y <= c.bottom; ++y)
      for (int x = 0; x < c.tmLeft; ++x) {
        if (!lettering(x, y)) continue;
        ++pixels;
        lo = std::min(lo, x), hi = std::max(hi, x);
        const bool across = lettering(x - 1, y) || lettering(x + 1, y);
        bool along = false;  // the tip of a diagonal may have its neighbour a column aside
        for (int dx = -1; dx <= 1; ++dx)
          along = along || lettering(x + dx, y - 1) || lettering(x + dx, y + 1);
        if (!across || !along) ++thin;
      }
    ASSERT_GT(pixels, 100);
    EXPECT_EQ(thin, 0) << "pixels one pixel thick";
    EXPECT_EQ(s.IndexAt(lo, c.bottom - 1), c.colour) << "the R's stem starts the word";
    // The frame's columns on the title's middle row.
    const int row = (c.top + c.bottom) / 2;
    int left = INT_MAX, right = INT_MIN;
    for (int x = 0; x < s.width; ++x)
      if (s.IndexAt(x, row) == c.frame) left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(left, lo);
    ASSERT_GT(right, hi);
    EXPECT_LE(std::abs((lo + hi) - (left + right)), 2)
        << "word " << lo << " to " << hi << ", box " << left << " to " << right;
  }
}

TEST(Startup, PaletteRegistersAreLoadedInOrderRightAfterTheModeIsSet) {
  CapturedRun r = RunHeadless("{Enter}Q", "vga");
  const int result = FindTrace(r.trace, "GraphResult() -> 0");
  ASSERT_GE(result, 0);
  const std::vector<std::string> expected = {
      "SetRGBPalette(20, 99, 0, 40)", "SetRGBPalette(61, 48, 0, 48)",
      "SetRGBPalette(59, 53, 0, 52)", "SetRGBPalette(3, 57, 0, 56)"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.trace[result + 1 + i], expected[i]);
  EXPECT_EQ(FindTrace(r.trace, "SetRGBPalette", result + 5), -1);
  // Colour 13 (shown through register 61) is the purple loaded there, 48/0/48 of 63: the top
  // sphere of the stopped spoke spinner on the title.
  ASSERT_FALSE(r.shots.empty());
  const uint32_t purple = r.shots.front().RgbAt(108, 121);
  EXPECT_EQ(r.shots.front().IndexAt(108, 121), 13);
  EXPECT_EQ((purple >> 8) & 0xFF, 0u);
  EXPECT_EQ(purple >> 16, purple & 0xFF);
  EXPECT_NEAR(static_cast<int>(purple >> 16), 48 * 255 / 63, 4);
}

TEST(Startup, DriversAndFontsAreRegisteredInOrderBeforeDetection) {
  CapturedRun r = RunHeadless("{Enter}Q", "vga");
  const std::vector<std::string> names = {
      "RegisterBGIdriver(\"CGA\")",     "RegisterBGIdriver(\"EGA/VGA\")",
      "RegisterBGIdriver(\"Herc\")",    "RegisterBGIdriver(\"AT&T\")",
      "RegisterBGIdriver(\"PC 3270\")", "RegisterBGIfont(\"Gothic\")",
      "RegisterBGIfont(\"SansSerif\")", "RegisterBGIfont(\"Small\")",
      "RegisterBGIfont(\"Triplex\")",   "DetectGraph()"};
  int at = -1;
  for (const std::string& n : names) {
    const int next = FindTrace(r.trace, n, at + 1);
    ASSERT_EQ(next, at + 1) << n;
    at = next;
  }
}

TEST(Startup, QuitAtTheFirstMenuReleasesAll32FramesWithTheirOwnSizesAndCloses) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    CapturedRun r = RunHeadless("{Enter}Q", adapter);
    ASSERT_EQ(r.exitCode, 0) << adapter << r.output;
    const std::vector<piece::Block> blocks = piece::Blocks(r.trace);
    ASSERT_EQ(blocks.size(), 34u) << adapter;  // 16 shaded, foot, body, 16 spoke

    // Release order: frames 0..15 (the spoke blocks, allocated last), then 16..31.
    std::vector<std::string> expected;
    for (int k = 18; k < 34; ++k)
      expected.push_back("Release(#" + std::to_string(blocks[k].id) + ", " +
                         std::to_string(blocks[k].size) + ")");
    for (int k = 0; k < 16; ++k)
      expected.push_back("Release(#" + std::to_string(blocks[k].id) + ", " +
                         std::to_string(blocks[k].size) + ")");
    EXPECT_EQ(TraceWith(r.trace, "Release("), expected) << adapter;
    EXPECT_NE(blocks[0].size, blocks[18].size) << adapter;  // the two halves differ

    const int lastRelease = FindTrace(r.trace, expected.back());
    EXPECT_EQ(r.trace[lastRelease + 1], "CloseGraph()");
    EXPECT_EQ(r.trace.back(), "EndProgram(0)");
  }
}

TEST(Startup, RunsTwiceInOneProcessWithTheSameCalls) {
  CapturedRun first = RunHeadless("{Enter}EXQ", "vga");
  CapturedRun second = RunHeadless("{Enter}EXQ", "vga");
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.trace, second.trace);
}

TEST(Startup, EnterTypedDuringTheAnimationGoesStraightOnToTheMenu) {
  CapturedRun r = RunHeadless("{Enter}Q", "vga");
  const int wait = FindTrace(r.trace, "WaitEnter()");
  ASSERT_GE(wait, 0);
  // After the wait: clear, whole-screen viewport, clear, then the menu.
  EXPECT_EQ(r.trace[wait + 1], "ClearViewPort()");
  EXPECT_EQ(r.trace[wait + 2], "SetViewPort(0, 0, 639, 479, 1)");
  EXPECT_EQ(r.trace[wait + 3], "ClearViewPort()");
  EXPECT_EQ(r.trace[wait + 4], "SetColor(15)");
}

struct Unsupported {
  const char* adapter;
  const char* says;  // the plain line on standard error
};
void PrintTo(const Unsupported& u, std::ostream* os) { *os << u.adapter; }

class UnsupportedAdapter : public testing::TestWithParam<Unsupported> {};

// The PC's line on standard output, as it was, after a plain line on standard error that says
// why.
// Without a display the adapter is still the reason said: the window is never asked for.
class NoDisplay : public SimulatedWindow {
 public:
  bool Available() override {
    PlainLine("cannot open a window (no display)");
    return false;
  }
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override { return true; }
  bool Wait(KeyBuffer&, int) override { return true; }
  uint64_t NowMicros() override { return 0; }
};
std::unique_ptr<Backend> MakeNoDisplay(const PlatformOptions&) {
  return std::make_unique<NoDisplay>();
}

TEST_P(UnsupportedAdapter, WithoutADisplayTheAdapterIsTheReasonSaid) {
  PlatformOptions o;
  o.adapter = GetParam().adapter;
  ResetProgramState();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunPlatform(o, RotavexProgram, MakeNoDisplay).exitCode;
  testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errors, "rotavex: " + std::string(GetParam().says) + "\n");
}

TEST_P(UnsupportedAdapter, EndsWithTheGraphicsLayersMessageAndExitCode1) {
  CapturedRun r = RunHeadless("{Enter}Q", GetParam().adapter);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, kBgiError + "\n");
  EXPECT_EQ(r.errors, "rotavex: " + std::string(GetParam().says) + "\n");
  EXPECT_EQ(r.output.find("GRAPHRESULT"), std::string::npos);
  EXPECT_EQ(FindTrace(r.trace, "WaitEnter()"), -1);
  EXPECT_EQ(FindTrace(r.trace, "InitGraph("), -1);
  for (uint8_t p : r.screen.index) ASSERT_EQ(p, 0);
  EXPECT_EQ(r.trace.back(), "EndProgram(1)");
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, UnsupportedAdapter,
    testing::Values(
        Unsupported{"herc",
                    "the essay draws on VGA, EGA or CGA only; --adapter=herc reports a "
                    "Hercules card"},
        Unsupported{"att",
                    "the essay draws on VGA, EGA or CGA only; --adapter=att reports an "
                    "AT&T card"},
        Unsupported{"pc3270",
                    "the essay draws on VGA, EGA or CGA only; --adapter=pc3270 reports "
                    "a PC 3270"},
        Unsupported{"mcga",
                    "the essay draws on VGA, EGA or CGA only; --adapter=mcga reports an "
                    "MCGA"},
        Unsupported{"none",
                    "--adapter=none reports no graphics card; the essay draws on VGA, EGA "
                    "or CGA"}),
    [](const auto& info) { return std::string(info.param.adapter); });

TEST(Startup, HercFailsAtTheFirstPaletteCallAndNoneAtTheGraphResultLine) {
  CapturedRun herc = RunHeadless("", "herc");
  ASSERT_GE(herc.trace.size(), 2u);
  EXPECT_EQ(herc.trace[herc.trace.size() - 2], "SetRGBPalette(20, 99, 0, 40)");
  EXPECT_EQ(HScale, 0);

  CapturedRun none = RunHeadless("", "none");
  ASSERT_GE(none.trace.size(), 2u);
  EXPECT_EQ(none.trace[none.trace.size() - 2].rfind("OutTextXY(0, 0, \"GRAPHRESULT  -", 0), 0u)
      << none.trace[none.trace.size() - 2];
}

TEST(Startup, HeapTooSmallForTheFrameCacheEndsWith203) {
  CapturedRun r = RunHeadless("{Enter}Q", "vga", 300000);
  EXPECT_EQ(r.exitCode, 203);
  EXPECT_NE(r.output.find("Runtime error 203 at "), std::string::npos) << r.output;
  EXPECT_EQ(FindTrace(r.trace, "WaitEnter()"), -1);
  EXPECT_EQ(TraceWith(r.trace, "Allocate(").back(), "Allocate(27366) -> #0");
}

}  // namespace
