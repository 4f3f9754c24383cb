// Section B, the missing particle: frame positions, the particle, the lower spinner, the cleared
// rectangles, the waits and their Q rules, and the text column on the three adapters.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

using Lines = std::vector<std::string>;

// One run of the program with section B in it, cut into the parts a test looks at.
struct SectionBRun {
  CapturedRun run;
  int begin = -1;          // first trace line of the section (after the menu's B and its set-up)
  int end = -1;            // the menu's redraw after the section returned
  std::vector<int> waits;  // trace lines of the section's ReadKey calls
  std::vector<std::string> spoke;  // heap names of the 16 spoke frames, by frame index
  std::vector<Shot> shots;         // the shots taken at the section's waits
};

std::string Block(const std::string& line) {
  // "GetImage(18, 0, 258, 227, #20)" -> "#20"
  size_t hash = line.rfind('#');
  size_t close = line.find(')', hash);
  return line.substr(hash, close - hash);
}

// Runs `keys`, which must choose B at the first menu, and cuts out the first visit to B.
SectionBRun RunB(const std::string& keys, const std::string& adapter) {
  SectionBRun b;
  b.run = RunHeadless(keys, adapter);
  const Lines& t = b.run.trace;
  const int titleEnd = FindTrace(t, "WaitEnter()");
  EXPECT_GE(titleEnd, 0);
  // The spoke builder stores frames 0 to 15 last, just before the title's wait for Enter.
  Lines gets = TraceWith(t, "GetImage(", 0, titleEnd);
  EXPECT_GE(gets.size(), 16u);
  for (size_t i = gets.size() - 16; i < gets.size(); ++i) b.spoke.push_back(Block(gets[i]));
  const int menuKey = FindTrace(t, "ReadKey() -> 66", titleEnd);
  EXPECT_GE(menuKey, 0);
  // The menu clears the screen and sets thin solid lines and colour 14 before calling us.
  b.begin = FindTrace(t, "SetColor(14)", menuKey) + 1;
  // The menu's redraw starts with colour 15 and the Default font at size 2.
  for (int i = b.begin; i + 1 < static_cast<int>(t.size()) && b.end < 0; ++i)
    if (t[i] == "SetColor(15)" && t[i + 1] == "SetTextStyle(0, 0, 2)") b.end = i;
  EXPECT_GE(b.end, 0);
  for (int i = b.begin; i < b.end; ++i)
    if (t[i].rfind("ReadKey()", 0) == 0) b.waits.push_back(i);
  // Shots: one per blocking wait; the title's wait and the first menu come first.
  int readsBefore = 0;
  for (int i = 0; i < b.begin; ++i)
    if (t[i].rfind("ReadKey()", 0) == 0 || t[i].rfind("WaitEnter()", 0) == 0) ++readsBefore;
  for (size_t w = 0; w < b.waits.size(); ++w)
    if (readsBefore + w < b.run.shots.size()) b.shots.push_back(b.run.shots[readsBefore + w]);
  return b;
}

const std::string kAllScreens = "{Enter}B{Enter}{Enter}{Enter}{Enter}Q";

// The full four-screen run, once per adapter.
const SectionBRun& FullRun(const std::string& adapter) {
  static std::map<std::string, SectionBRun> runs;
  auto it = runs.find(adapter);
  if (it == runs.end()) it = runs.emplace(adapter, RunB(kAllScreens, adapter)).first;
  return it->second;
}

Lines Slice(const SectionBRun& b, int from, int to, const std::string& prefix) {
  return TraceWith(b.run.trace, prefix, from, to);
}

std::string PutAt(int x, int y, const std::string& block) {
  return "PutImage(" + std::to_string(x) + ", " + std::to_string(y) + ", " + block + ", 0)";
}

// Expected layout values, worked out by hand from the section's formulas for each mode.
struct Layout {
  const char* adapter;
  int imageX, imageY;  // AxisX - R(110 MX / 639), R(17 MY / 479)
  int slide[14];       // imageX + R(r k / 15), k = 1..14
  int particleX, particleY, particleR, particleY3;
  const char* textArea;            // SetViewPort of the text column
  const char* strip;               // screen 3: the strip right of the restored image
  const char* lowerLeft;           // screen 3: the lower left
  const char* firstLatticeSphere;  // (AxisX - r, CavityY1): drawn with the rows the title left
};

const Layout kLayouts[] = {
    {"vga",
     146,
     17,
     {149, 153, 156, 159, 163, 166, 169, 173, 176, 179, 183, 186, 189, 193},
     306,
     243,
     20,
     245,
     "SetViewPort(470, 200, 639, 479, 1)",
     "SetViewPort(366, 37, 416, 217, 1)",
     "SetViewPort(0, 245, 465, 479, 1)",
     "FillEllipse(206, 381, 50, 50)"},
    {"ega",
     146,
     12,
     {149, 153, 156, 159, 163, 166, 169, 173, 176, 179, 183, 186, 189, 193},
     306,
     191,
     20,
     193,
     "SetViewPort(470, 200, 639, 349, 1)",
     "SetViewPort(366, 32, 416, 212, 1)",
     "SetViewPort(0, 244, 465, 349, 1)",
     "FillEllipse(206, 301, 50, 50)"},
    {"cga",
     73,
     7,
     {75, 76, 78, 80, 81, 83, 85, 86, 88, 90, 91, 93, 95, 96},
     153,
     105,
     10,
     106,
     "SetViewPort(470, 0, 319, 199, 1)",
     "SetViewPort(183, 17, 208, 107, 1)",
     "SetViewPort(0, 2, 465, 199, 1)",
     "FillEllipse(103, 146, 25, 25)"},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.adapter; }

class SectionBLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(SectionBLayout, FramesParticleAndClearedRectangles) {
  const Layout& L = GetParam();
  const SectionBRun& b = FullRun(L.adapter);
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  ASSERT_EQ(b.waits.size(), 4u);
  ASSERT_EQ(b.spoke.size(), 16u);
  const Lines& t = b.run.trace;

  // Screen 1: frames 1, 3, 5, 7, 9 at the unshifted place, then the particle.
  Lines puts1 = Slice(b, b.begin, b.waits[0], "PutImage(");
  Lines want1;
  for (int k = 1; k <= 9; k += 2) want1.push_back(PutAt(L.imageX, L.imageY, b.spoke[k]));
  EXPECT_EQ(puts1, want1);
  const std::string particle1 = "FillEllipse(" + std::to_string(L.particleX) + ", " +
                                std::to_string(L.particleY) + ", " + std::to_string(L.particleR) +
                                ", " + std::to_string(L.particleR) + ")";
  int lastPut = -1;
  for (int i = b.begin; i < b.waits[0]; ++i)
    if (t[i].rfind("PutImage(", 0) == 0) lastPut = i;
  ASSERT_GE(lastPut, 0);
  EXPECT_EQ((Lines{t[lastPut + 1], t[lastPut + 2], t[lastPut + 3]}),
            (Lines{"SetColor(15)", "SetFillStyle(1, 15)", particle1}));
  EXPECT_EQ(Slice(b, b.begin, lastPut, "FillEllipse(").at(0), L.firstLatticeSphere);

  // Screen 2: frames 1 to 14, each moved right by R(r k / 15).
  Lines puts2 = Slice(b, b.waits[0], b.waits[1], "PutImage(");
  Lines want2;
  for (int k = 1; k <= 14; ++k) want2.push_back(PutAt(L.slide[k - 1], L.imageY, b.spoke[k]));
  EXPECT_EQ(puts2, want2);

  // Screen 3: frame 14 back in place, the strip and the lower left cleared, in that order.
  const int s3 = b.waits[1] + 1;
  EXPECT_EQ((Lines(t.begin() + s3, t.begin() + s3 + 6)),
            (Lines{PutAt(L.imageX, L.imageY, b.spoke[14]), L.strip, "ClearViewPort()", L.lowerLeft,
                   "ClearViewPort()",
                   "SetViewPort(0, 0, " + std::to_string(b.run.shots[0].width - 1) + ", " +
                       std::to_string(b.run.shots[0].height - 1) + ", 1)"}));
  Lines fills3 = Slice(b, s3, b.waits[2], "FillEllipse(");
  ASSERT_FALSE(fills3.empty());
  EXPECT_EQ(fills3.back(), "FillEllipse(" + std::to_string(L.particleX) + ", " +
                               std::to_string(L.particleY3) + ", " + std::to_string(L.particleR) +
                               ", " + std::to_string(L.particleR) + ")");

  // Every text block is preceded by the clearing of the text column, in the Small font.
  EXPECT_EQ(Slice(b, b.begin, b.end, L.textArea).size(), 4u);
  EXPECT_EQ(Slice(b, b.begin, b.end, "SetTextStyle("), (Lines{"SetTextStyle(2, 0, 7)"}));
}

INSTANTIATE_TEST_SUITE_P(Adapters, SectionBLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.adapter); });

// The lower spinner of screen 3 at 640 x 480, call by call: top sphere, the three ring spheres
// with their spokes, the top sphere again with its spoke, then the particle 1.01 times lower.
TEST(SectionB, LowerSpinnerAt640x480) {
  const SectionBRun& b = FullRun("vga");
  ASSERT_EQ(b.waits.size(), 4u);
  const Lines& t = b.run.trace;
  const int from = FindTrace(t, "SetLineStyle(0, 0, 1)", b.waits[1]);
  ASSERT_GE(from, 0);
  ASSERT_LT(from, b.waits[2]);
  const Lines want = {
      "SetLineStyle(0, 0, 1)",
      "SetColor(14)",
      "SetFillStyle(1, 13)",
      "FillEllipse(256, 354, 50, 50)",
      "SetFillStyle(1, 5)",
      "FillEllipse(256, 297, 50, 50)",
      "SetFillStyle(1, 13)",
      "Line(256, 247, 256, 297)",
      "SetFillStyle(1, 5)",
      "FillEllipse(207, 381, 50, 50)",
      "FillEllipse(305, 381, 50, 50)",
      "SetFillStyle(1, 13)",
      "Line(164, 406, 207, 381)",
      "Line(348, 406, 305, 381)",
      "FillEllipse(256, 354, 50, 50)",
      "Line(221, 322, 256, 354)",
      "SetColor(15)",
      "SetFillStyle(1, 15)",
      "FillEllipse(306, 245, 20, 20)",
  };
  ASSERT_LE(from + want.size(), t.size());
  EXPECT_EQ(Lines(t.begin() + from, t.begin() + from + want.size()), want);
}

// What the user sees at 640 x 480: the lattice and particle on screen 1, the slide's remains
// cleared and the lattice replaced by the lower spinner on screen 3.
TEST(SectionB, ScreensAsSeenAt640x480) {
  const SectionBRun& b = FullRun("vga");
  ASSERT_EQ(b.shots.size(), 4u);
  const Shot& s1 = b.shots[0];
  const Shot& s2 = b.shots[1];
  const Shot& s3 = b.shots[2];
  const Shot& s4 = b.shots[3];
  EXPECT_EQ(s1.IndexAt(306, 243), 15);  // the particle's centre
  EXPECT_EQ(s1.IndexAt(395, 295), 5);   // a first-layer lattice sphere (356, 295)
  // The slid frame 14 reaches beyond the restored image (x 146..386) on screen 2 ...
  bool remains = false;
  for (int y = 17; y <= 244; ++y)
    for (int x = 387; x <= 433; ++x) remains |= s2.IndexAt(x, y) != 0;
  EXPECT_TRUE(remains);
  // ... and screen 3 has cleared every trace of it.
  for (int y = 17; y <= 244; ++y)
    for (int x = 387; x <= 465; ++x) ASSERT_EQ(s3.IndexAt(x, y), 0) << x << "," << y;
  EXPECT_EQ(s3.IndexAt(395, 295), 0);   // the lattice piece is gone
  EXPECT_EQ(s3.IndexAt(280, 370), 13);  // top sphere of the lower spinner (256, 354)
  EXPECT_EQ(s3.IndexAt(270, 270), 5);   // its ring sphere 0 (256, 297), above the top sphere
  EXPECT_EQ(s3.IndexAt(306, 245), 15);  // the particle again
  // Screen 4 writes text only: the drawing on the left is the one of screen 3.
  for (int y = 0; y < s3.height; y += 3)
    for (int x = 0; x < 470; x += 3) ASSERT_EQ(s4.IndexAt(x, y), s3.IndexAt(x, y));
}

// The text blocks: line counts, the quoted lines at their places, and the column's width.
TEST(SectionB, TextBlocks) {
  const SectionBRun& b = FullRun("vga");
  ASSERT_EQ(b.waits.size(), 4u);
  const int bounds[5] = {b.begin, b.waits[0], b.waits[1], b.waits[2], b.waits[3]};
  const size_t counts[4] = {12, 8, 11, 13};
  for (int screen = 0; screen < 4; ++screen) {
    Lines texts = Slice(b, bounds[screen], bounds[screen + 1], "OutTextXY(");
    EXPECT_EQ(texts.size(), counts[screen]) << "screen " << screen + 1;
    for (const std::string& line : texts) {
      size_t q = line.find('"');
      std::string text = line.substr(q + 1, line.rfind('"') - q - 1);
      EXPECT_LE(text.size(), 14u) << line;
      EXPECT_EQ(line.rfind("OutTextXY(470, ", 0), 0u) << line;
    }
  }
  auto has = [&](int from, int to, const std::string& line) {
    return FindTrace(b.run.trace, line, from) >= 0 && FindTrace(b.run.trace, line, from) < to;
  };
  EXPECT_TRUE(has(bounds[0], bounds[1], "OutTextXY(470, 420, \"FORM.  ENTER.\")"));
  EXPECT_TRUE(has(bounds[1], bounds[2], "OutTextXY(470, 420, \" PRESS ENTER.\")"));
  EXPECT_TRUE(has(bounds[2], bounds[3], "OutTextXY(470, 420, \" PRESS ENTER.\")"));
  EXPECT_TRUE(has(bounds[3], bounds[4], "OutTextXY(470, 420, \"SCREEN PRESS \")"));
  EXPECT_TRUE(has(bounds[3], bounds[4], "OutTextXY(470, 440, \"Q FOR MENU.\")"));
}

// Q (either case) at each of the first three waits returns at once: the next drawing is the
// menu's. Page Down's scan code acts as Q; an arrow key's two codes answer two waits.
struct WaitCase {
  const char* keys;
  size_t waits;  // reads made by the section
  size_t puts;   // frame images put by the section
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.keys; }

class SectionBWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SectionBWaits, EndsWhereTheKeysSay) {
  const WaitCase& c = GetParam();
  SectionBRun b = RunB(c.keys, "vga");
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  ASSERT_GE(b.end, 0);
  ASSERT_EQ(b.waits.size(), c.waits);
  EXPECT_EQ(Slice(b, b.begin, b.end, "PutImage(").size(), c.puts);
  // Nothing of the section is drawn after its last read.
  const int last = b.waits.back();
  for (const char* drawing : {"PutImage(", "FillEllipse(", "Line(", "Ellipse(", "OutTextXY("})
    EXPECT_TRUE(Slice(b, last + 1, b.end, drawing).empty()) << drawing;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SectionBWaits,
    ::testing::Values(WaitCase{"{Enter}BqQ", 1, 5},                        // Q at wait 1
                      WaitCase{"{Enter}B{Enter}QQ", 2, 19},                // Q at wait 2
                      WaitCase{"{Enter}B{Space}xqQ", 3, 20},               // Q at wait 3
                      WaitCase{"{Enter}B{Enter}{Enter}{Enter}qQ", 4, 20},  // any key at wait 4
                      WaitCase{"{Enter}B{Right}QQ", 3, 20},  // 0, then 77 go on; Q at wait 3
                      WaitCase{"{Enter}B{PgDn}Q", 2, 19}));  // 0 goes on, 81 acts as Q

// At 640 x 350 the text lines keep their 480-line places: lines 8 and on fall below the screen.
TEST(SectionB, TextClippedAt640x350) {
  const SectionBRun& b = FullRun("ega");
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  ASSERT_EQ(b.shots.size(), 4u);
  Lines texts = Slice(b, b.begin, b.waits[0], "OutTextXY(");
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[7].rfind("OutTextXY(470, 340, ", 0), 0u);
  EXPECT_EQ(texts[8].rfind("OutTextXY(470, 360, ", 0), 0u);
  const Shot& s1 = b.shots[0];
  ASSERT_EQ(s1.height, 350);
  bool line7 = false;  // line 7 starts at y 340 and is cut at the bottom edge
  for (int y = 340; y < 350; ++y)
    for (int x = 470; x < 640; ++x) line7 |= s1.IndexAt(x, y) == 15;
  EXPECT_TRUE(line7);
}

// At 320 x 200 the text column and the lower-left rectangle begin beyond the right edge: both
// viewports are refused, each clearing clears the whole screen, and the text is clipped away.
TEST(SectionB, RefusedViewportsAt320x200) {
  const SectionBRun& b = FullRun("cga");
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  ASSERT_EQ(b.shots.size(), 4u);
  const Lines& t = b.run.trace;
  const int textArea = FindTrace(t, "SetViewPort(470, 0, 319, 199, 1)", b.begin);
  ASSERT_GE(textArea, 0);
  EXPECT_EQ(t[textArea + 1], "ClearViewPort()");
  // Screen 1 drew the lattice, the frames and the particle before the text column was cleared.
  EXPECT_FALSE(Slice(b, b.begin, textArea, "FillEllipse(153, 105, 10, 10)").empty());
  for (size_t w = 0; w < b.shots.size(); ++w) {
    const Shot& s = b.shots[w];
    ASSERT_EQ(s.width, 320);
    size_t lit = 0;
    for (uint8_t v : s.index) lit += v != 0;
    EXPECT_EQ(lit, 0u) << "wait " << w + 1;
  }
}

// A second visit draws exactly what the first drew: nothing the section leaves behind changes it.
TEST(SectionB, SecondVisitRepeatsTheFirst) {
  SectionBRun b = RunB("{Enter}B{Enter}{Enter}{Enter}{Enter}B{Enter}{Enter}{Enter}{Enter}Q", "vga");
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  ASSERT_EQ(b.waits.size(), 4u);
  const Lines& t = b.run.trace;
  const int again = FindTrace(t, "ReadKey() -> 66", b.end);
  ASSERT_GE(again, 0);
  const int begin2 = FindTrace(t, "SetColor(14)", again) + 1;
  const int length = b.waits[3] - b.begin;
  ASSERT_LE(begin2 + length, static_cast<int>(t.size()));
  EXPECT_EQ(Lines(t.begin() + b.begin, t.begin() + b.waits[3]),
            Lines(t.begin() + begin2, t.begin() + begin2 + length));
}

}  // namespace
