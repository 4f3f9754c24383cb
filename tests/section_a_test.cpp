// Section A, the spinner tutorial: where the stored spinner images stand on every screen, the
// arrow, the five particle globes, the OMEGA pose, the text layout, and the key rules of its
// waits, on the three adapters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/machine/fonts.h"
#include "sections/a/texts.h"
#include "tests/harness.h"

namespace {

using Lines = std::vector<std::string>;
namespace txt = section_a_text;

// The keys of a whole first visit, split where the section's waits are. Each element is what
// one screen takes.
struct Walk {
  // A person presses the Down arrow until the spinner stops: one press more than the pixels.
  explicit Walk(int descentLimit = 13) : descent(Repeat("{Down}", descentLimit + 1)) {}
  std::string toEssay = "{Enter}AS{Enter}{Enter}";  // title, menu, summary prompt, section D
  std::string essay = " ";                          // taken by D's blinking, read by the essay
  std::string spinning = "{Right}";                 // taken by the spinning's poll, read by step 4
  std::string push = Repeat("{Right}", 23);
  std::string pushEnd = "{Enter}";
  std::string descent;
  std::string arrow = "{Enter}";
  std::vector<std::string> waits = {"{Enter}", "{Enter}",             // second spinner
                                    "{Enter}", "{Enter}", "{Enter}",  // ETA, LAMBDA, SIGMA
                                    "{Enter}", "{Enter}", "{Enter}",  // XI (two), OMEGA
                                    "{Enter}", "{Enter}", "{Enter}",  // three captions
                                    "{Enter}", "{Enter}"};            // closing pages
  std::string menu = "Q";
  std::string Keys() const {
    std::string k = toEssay + essay + spinning + push + pushEnd + descent + arrow;
    for (const std::string& w : waits) k += w;
    return k + menu;
  }
};

// Values worked out by hand from the section's formulas for one mode.
struct Globe {
  int x, y, n;
};
struct ModeCase {
  const char* adapter;
  int mx, my, gx, gy, r;
  int frame16X, frameStep, top;  // spinning replay: frame 16's x, step, image top
  int clearX, clearBottom;       // strip cleared after frame 30
  int home, stepRight, shiftEnd, footBase, footOffset, limit;
  Globe globes[5];  // ETA, LAMBDA, SIGMA, XI, OMEGA
  int sigmaSphereX, sigmaSphereY;
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.adapter; }

const ModeCase kVga{
    "vga", 639, 479,
    1,     1,   50,
    107,   3,   17,
    346,   195, 149,
    2,     48,  273,
    210,   13,  {{206, 245, 28}, {256, 245, 56}, {256, 280, 64}, {306, 245, 66}, {256, 266, 85}},
    260,   352};
const ModeCase kEga{
    "ega", 639, 349,
    1,     1,   50,
    107,   3,   12,
    346,   142, 149,
    2,     48,  273,
    153,   9,   {{206, 165, 28}, {256, 193, 56}, {256, 233, 64}, {306, 193, 66}, {256, 215, 85}},
    260,   319};
// 2.1 x 25 is 52.5 exactly on paper; the SIGMA centre may come out as 125 or 126 (checked apart).
const ModeCase kCga{
    "cga", 319, 199,
    0,     0,   25,
    60,    1,   7,
    173,   0,   74,
    1,     24,  135,
    87,    5,   {{103, 77, 14}, {128, 106, 28}, {128, 126, 32}, {153, 106, 33}, {128, 117, 42}},
    130,   51};

// One run with section A in it, cut into the parts a test looks at.
struct SectionARun {
  CapturedRun run;
  int begin = -1;                    // the menu's read of A
  int essay = -1;                    // the essay's first line, after section D if the prompt ran it
  int end = -1;                      // the next menu's "Press a Letter " line
  std::map<int, std::string> frame;  // heap names of the shaded frames 16 to 31
  std::string foot, body;            // the two rest-pose images
};

std::string BlockOf(const std::string& line) {
  size_t hash = line.rfind('#');
  return line.substr(hash, line.find_first_of(",)", hash) - hash);
}

SectionARun RunA(const std::string& keys, const std::string& adapter, int visit = 1) {
  SectionARun a;
  a.run = RunHeadless(keys, adapter);
  const Lines& t = a.run.trace;
  // The title stores frames 16 to 31 first, then the foot strip, then the body.
  Lines gets = TraceWith(t, "GetImage(");
  EXPECT_GE(gets.size(), 18u);
  if (gets.size() >= 18) {
    for (int k = 16; k <= 31; ++k) a.frame[k] = BlockOf(gets[k - 16]);
    a.foot = BlockOf(gets[16]);
    a.body = BlockOf(gets[17]);
  }
  int from = FindTrace(t, "WaitEnter()");
  for (int v = 0; v < visit; ++v) {
    a.begin = FindTrace(t, "ReadKey() -> 65", from);
    from = a.begin + 1;
  }
  EXPECT_GE(a.begin, 0);
  a.end = static_cast<int>(t.size());
  for (int i = a.begin; i >= 0 && i < a.end; ++i)
    if (t[i].find(txt::kOpeningEssay[0].text) != std::string::npos) {
      a.essay = i;
      break;
    }
  for (int i = a.begin; i >= 0 && i < static_cast<int>(t.size()); ++i)
    if (t[i].find("\"Press a Letter \"") != std::string::npos) {
      a.end = i;
      break;
    }
  return a;
}

const SectionARun& FullWalk(const ModeCase& m) {
  static std::map<std::string, SectionARun> runs;
  auto it = runs.find(m.adapter);
  if (it == runs.end()) it = runs.emplace(m.adapter, RunA(Walk(m.limit).Keys(), m.adapter)).first;
  return it->second;
}

std::string Put(int x, int y, const std::string& block, int op) {
  return "PutImage(" + std::to_string(x) + ", " + std::to_string(y) + ", " + block + ", " +
         std::to_string(op) + ")";
}

std::string Call(const std::string& name, std::initializer_list<int> args) {
  std::string s = name + "(";
  bool first = true;
  for (int a : args) {
    if (!first) s += ", ";
    s += std::to_string(a);
    first = false;
  }
  return s + ")";
}

std::string Text(int x, int y, const char* text) {
  return "OutTextXY(" + std::to_string(x) + ", " + std::to_string(y) + ", \"" + text + "\")";
}

// Codes returned by ReadKey in [from, to).
std::vector<int> KeyCodes(const Lines& t, int from, int to) {
  std::vector<int> codes;
  for (const std::string& l : TraceWith(t, "ReadKey() -> ", from, to))
    codes.push_back(std::stoi(l.substr(13)));
  return codes;
}

class SectionAModes : public ::testing::TestWithParam<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(Adapters, SectionAModes, ::testing::Values(kVga, kEga, kCga),
                         [](const auto& info) { return std::string(info.param.adapter); });

TEST_P(SectionAModes, WalkingTheWholeSectionEndsAtTheMenuWithExitCodeZero) {
  const SectionARun& a = FullWalk(GetParam());
  EXPECT_EQ(a.run.exitCode, 0) << a.run.output;
  ASSERT_LT(a.end, static_cast<int>(a.run.trace.size()));
  // The closing page's key is the section's last read; then the menu comes back.
  Lines reads = TraceWith(a.run.trace, "ReadKey()", a.begin + 1, a.end);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.back(), "ReadKey() -> 13");
  EXPECT_EQ(TraceWith(a.run.trace, "ReadKey() -> 81", a.end).size(), 1u);
}

// Every stored image the section puts, in order: the spinning replay, the 24 pushes, the two
// rest-pose pieces lowered pixel by pixel, the spinner sent home, the second spinner, the two
// spinners of LAMBDA and SIGMA, the spinner over the wall for XI and the lower spinner of OMEGA.
TEST_P(SectionAModes, StoredImagesStandWhereTheFormulasPutThem) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  Lines expected;
  for (int k = 16; k <= 30; ++k)
    expected.push_back(Put(m.frame16X + (k - 16) * m.frameStep, m.top, a.frame.at(k), 0));
  for (int n = 1; n <= 24; ++n)
    expected.push_back(Put(m.home + n * m.stepRight, m.top, a.frame.at(30), 0));
  const int bodyX = m.home + m.shiftEnd - 4, footX = m.footBase - 6;
  const int footY = m.top + m.footOffset;
  expected.push_back(Put(bodyX, m.top, a.body, 0));
  expected.push_back(Put(footX, footY, a.foot, 0));
  for (int d = 0; d < m.limit; ++d) {
    expected.push_back(Put(footX, footY + d, a.foot, 1));
    expected.push_back(Put(bodyX, m.top + d, a.body, 1));
    expected.push_back(Put(footX, footY + d + 1, a.foot, 1));
    expected.push_back(Put(bodyX, m.top + d + 1, a.body, 1));
  }
  expected.push_back(Put(footX, footY + m.limit, a.foot, 1));
  expected.push_back(Put(bodyX, m.top + m.limit, a.body, 1));
  expected.push_back(Put(m.home, m.top, a.frame.at(30), 0));
  const int second = 231 * m.gy;
  expected.push_back(Put(m.home, second, a.frame.at(31), 1));
  for (int screen = 0; screen < 2; ++screen) {  // LAMBDA, SIGMA
    expected.push_back(Put(m.home, m.top, a.frame.at(30), 1));
    expected.push_back(Put(m.home, second, a.frame.at(31), 1));
  }
  expected.push_back(Put(m.home, m.top, a.frame.at(30), 1));         // XI
  expected.push_back(Put(m.home, second + m.r, a.frame.at(20), 1));  // OMEGA
  EXPECT_EQ(TraceWith(a.run.trace, "PutImage(", a.essay, a.end), expected);
}

// After frame 30 the strip right of frame 16 is cleared, and only then is the keyboard polled.
TEST_P(SectionAModes, SpinningCycleClearsTheStripBeforeItPolls) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  const int last =
      FindTrace(t, Put(m.frame16X + 14 * m.frameStep, m.top, a.frame.at(30), 0), a.essay);
  ASSERT_GE(last, 0);
  const Lines expected = {Call("SetViewPort", {m.clearX, 0, m.mx, m.clearBottom, 1}),
                          "ClearViewPort()", Call("SetViewPort", {0, 0, m.mx, m.my, 1}),
                          "KeyPressed() -> 1"};
  EXPECT_EQ(Lines(t.begin() + last + 1, t.begin() + last + 5), expected);
}

// At the end of the cycle that saw the key the picture is the wall, frame 30 and the empty strip.
TEST(SectionA, SpinningStopsWithFrameThirtyAndTheStripCleared) {
  Walk w;
  const SectionARun a = RunA(w.toEssay + w.essay, "vga");  // the script runs out at the poll
  EXPECT_EQ(a.run.exitCode, 2);
  const Shot& s = a.run.screen;
  int lit = 0;
  for (int y = 0; y <= 195; ++y)
    for (int x = 346; x <= 639; ++x) lit += s.IndexAt(x, y) != 0;
  EXPECT_EQ(lit, 0);
  EXPECT_NE(s.IndexAt(259, 100), 0);  // the spinner's axis, inside frame 30
  EXPECT_NE(s.IndexAt(256, 295), 0);  // a sphere of the wall
}

TEST_P(SectionAModes, RedArrowIsDrawnThickAndErasedThin) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  const int thick = FindTrace(t, "SetLineStyle(0, 0, 2)", a.essay);
  ASSERT_GT(thick, 0);
  const std::string shaft = Call("Line", {50 * m.gx, 200 * m.gy, 250 * m.gx, 243 * m.gy});
  const std::string barb = Call("Line", {240 * m.gx, 233 * m.gy, 250 * m.gx, 243 * m.gy});
  // The leftover 80 of the last Down arrow is read and ignored; Enter goes on.
  const Lines expected = {
      "SetColor(12)",    "SetLineStyle(0, 0, 2)", shaft,         barb,  "SetLineStyle(0, 0, 1)",
      "ReadKey() -> 80", "ReadKey() -> 13",       "SetColor(0)", shaft, barb};
  EXPECT_EQ(Lines(t.begin() + thick - 1, t.begin() + thick + 9), expected);
  EXPECT_EQ(TraceWith(t, "SetLineStyle(0, 0, 2)", a.essay, a.end).size(), 1u);
}

// The wall goes before the second spinner arrives: the lower left part of the screen is cleared.
TEST_P(SectionAModes, SecondSpinnerReplacesTheWall) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  const int put = FindTrace(t, Put(m.home, 231 * m.gy, a.frame.at(31), 1), a.essay);
  ASSERT_GE(put, 4);
  const Lines expected = {Call("SetViewPort", {0, 245 * m.gy, 465 * m.gx, m.my, 1}),
                          "ClearViewPort()", Call("SetViewPort", {0, 0, m.mx, m.my, 1}), t[put]};
  EXPECT_EQ(Lines(t.begin() + put - 3, t.begin() + put + 1), expected);
}

TEST(SectionA, SecondSpinnerScreenShowsTheSpinnerWhereTheWallWas) {
  Walk w;
  std::string upToSecond =
      w.toEssay + w.essay + w.spinning + w.push + w.pushEnd + w.descent + w.arrow;
  const SectionARun before = RunA(upToSecond, "vga");
  const SectionARun after = RunA(upToSecond + w.waits[0], "vga");
  ASSERT_EQ(before.run.exitCode, 2);
  ASSERT_EQ(after.run.exitCode, 2);
  // A sphere of the wall right of the spinner images, and the second spinner's axis.
  EXPECT_NE(before.run.screen.IndexAt(440, 324), 0);
  EXPECT_EQ(after.run.screen.IndexAt(440, 324), 0);
  EXPECT_NE(after.run.screen.IndexAt(259, 408), 0);
  // The arrow was erased along its centre line.
  EXPECT_EQ(before.run.screen.IndexAt(50, 200), 0);
}

TEST(SectionA, ArrowShowsInLightRedWhileTheSectionWaitsForEnter) {
  Walk w;
  const SectionARun a =
      RunA(w.toEssay + w.essay + w.spinning + w.push + w.pushEnd + w.descent, "vga");
  ASSERT_EQ(a.run.exitCode, 2);
  EXPECT_EQ(a.run.screen.IndexAt(50, 200), 12);
  EXPECT_EQ(a.run.screen.IndexAt(250, 243), 12);
}

// Each globe: latitude lines in its colour, then meridian, outline and equator in black, and
// thick lines left set.
TEST_P(SectionAModes, ParticleGlobesHaveTheirCentresRadiiAndColours) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  const int colours[5] = {10, 2, 15, 12, 14};
  const int gaps[5] = {5, 3, 3, 3, 5};
  std::vector<int> circles;
  for (int i = a.essay; i < a.end; ++i)
    if (t[i].rfind("Circle(", 0) == 0) circles.push_back(i);
  ASSERT_EQ(circles.size(), 5u);
  for (int g = 0; g < 5; ++g) {
    SCOPED_TRACE(g);
    Globe e = m.globes[g];
    const int c = circles[g];
    if (m.r == 25 && g == 2) {  // the SIGMA centre on the 320-pixel mode: either rounding
      const std::string got = t[c];
      EXPECT_TRUE(got == "Circle(128, 125, 32)" || got == "Circle(128, 126, 32)") << got;
      e.y = std::stoi(got.substr(12));
    }
    const int k = static_cast<int>(0.15 * e.n + 0.5);
    const Lines expected = {"SetColor(0)",
                            "SetLineStyle(0, 0, 1)",
                            Call("Ellipse", {e.x, e.y, 270, 90, k, e.n}),
                            Call("Circle", {e.x, e.y, e.n}),
                            Call("Ellipse", {e.x, e.y, 180, 360, e.n, k}),
                            "SetLineStyle(0, 0, 3)"};
    EXPECT_EQ(Lines(t.begin() + c - 3, t.begin() + c + 3), expected);
    // The latitude lines: pairs of lower half ellipses above and below the centre.
    int first = c - 3;
    while (t[first - 1].rfind("Ellipse(", 0) == 0) --first;
    const int pairs = (e.n + 1 + gaps[g]) / (2 + gaps[g]);
    EXPECT_EQ(c - 3 - first, 2 * pairs);
    EXPECT_EQ(t[first], Call("Ellipse", {e.x, e.y - e.n, 180, 360, 0, 0}));
    EXPECT_EQ(t[first + 1], Call("Ellipse", {e.x, e.y + e.n, 180, 360, 0, 0}));
    int set = first - 1;
    while (t[set].rfind("SetColor(", 0) != 0) --set;
    EXPECT_EQ(t[set], Call("SetColor", {colours[g]}));
  }
}

TEST(SectionA, EtaGlobeDrawsItsLatitudesSevenPixelsApart) {
  const SectionARun& a = FullWalk(kVga);
  const Lines& t = a.run.trace;
  const int c = FindTrace(t, "Circle(206, 245, 28)", a.essay);
  ASSERT_GE(c, 11);
  // i = 0, 7, 14, 21: half chords R(sqrt(56 i - i^2)), heights R(0.15 i).
  const Lines expected = {
      "Ellipse(206, 217, 180, 360, 0, 0)",  "Ellipse(206, 273, 180, 360, 0, 0)",
      "Ellipse(206, 224, 180, 360, 19, 1)", "Ellipse(206, 266, 180, 360, 19, 1)",
      "Ellipse(206, 231, 180, 360, 24, 2)", "Ellipse(206, 259, 180, 360, 24, 2)",
      "Ellipse(206, 238, 180, 360, 27, 3)", "Ellipse(206, 252, 180, 360, 27, 3)"};
  EXPECT_EQ(Lines(t.begin() + c - 11, t.begin() + c - 3), expected);
}

TEST_P(SectionAModes, SigmaScreenAddsTheLightCyanSphere) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  const int sigma = FindTrace(t, "Circle(" + std::to_string(m.globes[2].x) + ", ", a.essay);
  const int f = FindTrace(t, "SetFillStyle(1, 11)", sigma);
  ASSERT_GE(f, 2);
  const Lines expected = {"SetLineStyle(0, 0, 1)", "SetColor(14)", "SetFillStyle(1, 11)",
                          Call("FillEllipse", {m.sigmaSphereX, m.sigmaSphereY, m.r, m.r})};
  EXPECT_EQ(Lines(t.begin() + f - 2, t.begin() + f + 2), expected);
}

// The OMEGA pose is drawn sphere by sphere with clipping off: lower spheres and the three
// extension spheres in 5, upper spheres in 13, the top sphere in 11, all with the 105-degree
// meridian.
TEST(SectionA, OmegaPoseSpheresStandAtTheirWorkedPositions) {
  for (const ModeCase* m : {&kVga, &kEga}) {
    SCOPED_TRACE(m->adapter);
    const SectionARun& a = FullWalk(*m);
    const Lines& t = a.run.trace;
    const int start = FindTrace(t, Call("SetViewPort", {0, 0, m->mx, m->my, 0}), a.essay);
    ASSERT_GE(start, 0);
    const int lower = FindTrace(t, "PutImage(", start);
    const int dy = m->my == 479 ? 0 : 51;
    const int pos[10][2] = {{305, 158}, {256, 72},  {207, 157}, {256, 245}, {356, 71},
                            {156, 71},  {305, 101}, {207, 101}, {256, 186}, {256, 130}};
    Lines expected;
    for (const auto& p : pos) expected.push_back(Call("FillEllipse", {p[0], p[1] - dy, 50, 50}));
    EXPECT_EQ(TraceWith(t, "FillEllipse(", start, lower), expected);
    EXPECT_EQ(TraceWith(t, "SetFillStyle(", start, lower),
              (Lines{"SetFillStyle(1, 5)", "SetFillStyle(1, 13)", "SetFillStyle(1, 11)"}));
    const int s5 = FindTrace(t, "SetFillStyle(1, 13)", start);
    EXPECT_EQ(t[s5 + 1], Call("FillEllipse", {305, 101 - dy, 50, 50}));
    EXPECT_EQ(t[FindTrace(t, "SetFillStyle(1, 11)", start) + 1],
              Call("FillEllipse", {256, 130 - dy, 50, 50}));
    const int first = FindTrace(t, "FillEllipse(", start);
    EXPECT_EQ(t[first + 1], Call("Ellipse", {305, 158 - dy, 90, 270, 13, 50}));
    EXPECT_EQ(t[lower], Put(149, 281, a.frame.at(20), 1));
    // Clipping is back on before the caption is written.
    EXPECT_GE(FindTrace(t, Call("SetViewPort", {0, 0, m->mx, m->my, 1}), lower), 0);
  }
}

// On the 320-pixel mode the triangle radius stays 58 while the spheres are 25: the extension
// spheres E and F have their centres above the screen.
TEST(SectionA, OmegaExtensionSpheresLeaveTheSmallScreenAtTheTop) {
  const SectionARun& a = FullWalk(kCga);
  const Lines& t = a.run.trace;
  const int start = FindTrace(t, "SetViewPort(0, 0, 319, 199, 0)", a.essay);
  ASSERT_GE(start, 0);
  Lines fills = TraceWith(t, "FillEllipse(", start, FindTrace(t, "PutImage(", start));
  ASSERT_EQ(fills.size(), 10u);
  EXPECT_EQ(fills[0], "FillEllipse(152, 63, 25, 25)");
  EXPECT_EQ(fills[4], "FillEllipse(228, -24, 25, 25)");
  EXPECT_EQ(fills[5], "FillEllipse(28, -24, 25, 25)");
}

// Every text of the section, in order, at its place on the design grid (all on one point on the
// 320-pixel mode), and the caption column cleared from the right line.
TEST_P(SectionAModes, TextsAreLaidOutOnTheGrid) {
  const ModeCase& m = GetParam();
  const SectionARun& a = FullWalk(m);
  const Lines& t = a.run.trace;
  Lines expected;
  auto block = [&](int x, int top, int spacing, std::span<const TextLine> lines, int count) {
    ASSERT_EQ(int(lines.size()), count);
    for (int k = 0; k < count; ++k)
      expected.push_back(Text(x * m.gx, (top + spacing * k) * m.gy, lines[k].text));
  };
  auto caption = [&](int top, std::span<const TextLine> lines, int count) {
    block(470, top, 20, lines, count);
  };
  block(20, 240, 30, txt::kSummaryPrompt, 3);
  block(20, 10, 20, txt::kOpeningEssay, 19);
  caption(200, txt::kSpinningCaption, 12);
  caption(200, txt::kPushCaption, 12);
  caption(200, txt::kDescentCaption, 12);
  caption(200, txt::kArrowCaption, 11);
  caption(200, txt::kSecondSpinnerCaption, 12);
  const std::span<const TextLine> globeCaptions[] = {txt::kEtaCaption,
                                                     txt::kLambdaCaption,
                                                     txt::kSigmaCaption,
                                                     txt::kXiCaption,
                                                     txt::kOmegaCaption,
                                                     txt::kBothSpinnersCaption,
                                                     txt::kSimplerSpinnerCaption,
                                                     txt::kNoSpecialCaption};
  for (std::span<const TextLine> c : globeCaptions) caption(180, c, 14);
  block(10, 20, 30, txt::kClosingPage1, 15);
  block(10, 20, 30, txt::kClosingPage2, 14);
  // Section D's own texts come between the S of the prompt and the blinking's poll.
  const int s = FindTrace(t, "ReadKey() -> 83", a.begin);
  const int d = FindTrace(t, "KeyPressed() -> 1", s);
  Lines got = TraceWith(t, "OutTextXY(", a.begin, s);
  Lines rest = TraceWith(t, "OutTextXY(", d, a.end);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, expected);
  if (m.gx == 0) return;  // the column is the whole screen there
  Lines columns;
  for (const std::string& l : TraceWith(t, "SetViewPort(470, ", a.begin, a.end))
    columns.push_back(l);
  const std::string at200 = Call("SetViewPort", {470, 200, m.mx, m.my, 1});
  const std::string at180 = Call("SetViewPort", {470, 180, m.mx, m.my, 1});
  EXPECT_EQ(columns, (Lines{at200, at200, at200, at200, at200, at180, at180, at180}));
}

// Every text is set in the Small font at size 7 in white.
TEST(SectionA, TextsUseTheSmallFontInWhite) {
  const SectionARun& a = FullWalk(kVga);
  const Lines& t = a.run.trace;
  const int d0 = FindTrace(t, "ReadKey() -> 83", a.begin);
  const int d1 = FindTrace(t, "KeyPressed() -> 1", d0);
  for (int i = a.begin; i < a.end; ++i) {
    if (t[i].rfind("OutTextXY(", 0) != 0 || (i > d0 && i < d1)) continue;
    int colour = -1, style = -1;
    for (int j = i - 1; j > a.begin && (colour < 0 || style < 0); --j) {
      if (j > d0 && j < d1) continue;
      if (colour < 0 && t[j].rfind("SetColor(", 0) == 0) colour = j;
      if (style < 0 && t[j].rfind("SetTextStyle(", 0) == 0) style = j;
    }
    ASSERT_GT(colour, 0) << t[i];
    ASSERT_GT(style, 0) << t[i];
    EXPECT_EQ(t[colour], "SetColor(15)") << t[i];
    EXPECT_EQ(t[style], "SetTextStyle(2, 0, 7)") << t[i];
  }
}

// The texts that are ours to word stay inside the 640-pixel screen at their x in the Small font.
TEST(SectionA, TextsFitTheWideScreen) {
  auto check = [](int x, const auto& lines) {
    for (const TextLine& line : lines)
      EXPECT_LE(x + plat::FontTextWidth(2, 7, line.text), 640) << line.text;
  };
  check(20, txt::kSummaryPrompt);
  check(20, txt::kOpeningEssay);
  check(10, txt::kClosingPage1);
  check(10, txt::kClosingPage2);
  check(470, txt::kSpinningCaption);
  check(470, txt::kPushCaption);
  check(470, txt::kDescentCaption);
  check(470, txt::kArrowCaption);
  check(470, txt::kSecondSpinnerCaption);
  check(470, txt::kEtaCaption);
  check(470, txt::kLambdaCaption);
  check(470, txt::kSigmaCaption);
  check(470, txt::kXiCaption);
  check(470, txt::kOmegaCaption);
  check(470, txt::kBothSpinnersCaption);
  check(470, txt::kSimplerSpinnerCaption);
  check(470, txt::kNoSpecialCaption);
}

// ---------------------------------------------------------------- key rules

// The summary prompt takes only S (or Delete's scan code, 83); the essay only the Space bar, and
// a key left unread by section D's blinking is the essay's first.
TEST(SectionA, SummaryPromptAndEssayTakeOnlyTheirKeys) {
  struct Case {
    const char* name;
    std::string keys;        // up to and including the key that ends the essay
    std::vector<int> codes;  // what the section reads before the spinning starts
  };
  const Case cases[] = {
      {"Q and q are dead on the prompt", "{Enter}AQqS{Enter}{Enter} ", {81, 113, 83, 32}},
      {"Delete answers like S", "{Enter}A{Del}{Enter}{Enter} ", {0, 83, 32}},
      {"Q and others are dead on the essay", "{Enter}AS{Enter}{Enter}QxX ", {83, 81, 120, 88, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SectionARun a = RunA(c.keys + "QQ", "vga");  // Q in step 4, Q at the menu
    EXPECT_EQ(a.run.exitCode, 0);
    const Lines& t = a.run.trace;
    const int firstFrame = FindTrace(t, "PutImage(107, 17, ", a.begin);
    ASSERT_GT(firstFrame, 0);
    EXPECT_EQ(KeyCodes(t, a.begin + 1, firstFrame), c.codes);
    // Section D ran once, with its two waits for Enter.
    EXPECT_EQ(TraceWith(t, "WaitEnter()", a.begin, a.end).size(), 2u);
  }
}

TEST(SectionA, SpaceLeftByTheBlinkingEndsTheEssayAtOnce) {
  const SectionARun a = RunA("{Enter}AS{Enter}{Enter} QQ", "vga");
  const Lines& t = a.run.trace;
  const int blink = FindTrace(t, "KeyPressed() -> 1", a.begin);
  ASSERT_GT(blink, 0);
  const int read = FindTrace(t, "ReadKey()", blink);
  EXPECT_EQ(t[read], "ReadKey() -> 32");
  EXPECT_LT(FindTrace(t, "OutTextXY(20, 370, ", blink), read);  // the essay's last line
  EXPECT_LT(read, FindTrace(t, "PutImage(107, 17, ", blink));
}

// Step 4 reads the key that stopped the spinning; only the Right arrow moves the spinner, every
// key redraws it, and Q, q or Page Down (whose scan code is Q's byte) leave the section.
TEST(SectionA, PushingRightMovesOnlyOnTheRightArrow) {
  struct Case {
    const char* name;
    std::string keys;     // from the key that stops the spinning on
    std::vector<int> xs;  // x of every frame-30 put in step 4
  };
  const Case cases[] = {
      {"letters and other arrows move nothing",
       "M{Right}{Left}{Up}m{PgDn}",
       {149, 151, 151, 151, 151, 151}},
      {"the spinning's key is the first push", "{Right}{Right}q", {151, 153, 153}},
      {"Q leaves at once", "Q", {149}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk w;
    const SectionARun a = RunA(w.toEssay + w.essay + c.keys + "Q", "vga");
    EXPECT_EQ(a.run.exitCode, 0);
    const Lines& t = a.run.trace;
    const int poll = FindTrace(t, "KeyPressed() -> 1", FindTrace(t, "PutImage(107, 17, ", a.begin));
    ASSERT_GT(poll, 0);
    std::vector<int> xs;
    for (const std::string& l : TraceWith(t, "PutImage(", poll, a.end)) {
      EXPECT_NE(l.find(", 17, " + a.frame.at(30) + ", 0)"), std::string::npos) << l;
      xs.push_back(std::stoi(l.substr(9)));
    }
    EXPECT_EQ(xs, c.xs);
    // Nothing more is drawn after the key that left: the next screen is the menu's.
    EXPECT_EQ(TraceWith(t, "OutTextXY(", poll, a.end).size(), 12u);  // step 4's caption only
  }
}

// Step 5 waits for P (the Down arrow's scan code or the letter) and then one more key, which may
// be Q; step 6 takes only Enter.
TEST(SectionA, LoweringTakesPThenAKeyAndTheArrowOnlyEnter) {
  struct Case {
    const char* name;
    std::string keys;             // from the first key of step 5 on
    int lowered;                  // how far the body image went down
    std::vector<int> arrowCodes;  // what the arrow's wait reads (empty when it is not reached)
  };
  const Case cases[] = {
      {"P and another key per pixel", Repeat("Px", 12) + "pX" + "Q{Enter}" + "Q", 13, {81, 13}},
      {"other keys are dropped at the P wait", "ab" + Repeat("P ", 13) + "{Enter}" + "Q", 13, {13}},
      {"the Down arrow, as a person presses it", Walk().descent + "{Enter}" + "Q", 13, {80, 13}},
      {"Q after P leaves", "PQ", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk w;
    const SectionARun a =
        RunA(w.toEssay + w.essay + w.spinning + w.push + w.pushEnd + c.keys + "Q", "vga");
    EXPECT_EQ(a.run.exitCode, 0);
    const Lines& t = a.run.trace;
    int deepest = -1;
    for (const std::string& l : TraceWith(t, "PutImage(193, ", a.essay, a.end))
      deepest = std::max(deepest, std::stoi(l.substr(14)));
    EXPECT_EQ(deepest, 17 + c.lowered);
    const int thick = FindTrace(t, "SetLineStyle(0, 0, 2)", a.essay);
    if (c.arrowCodes.empty()) {
      EXPECT_TRUE(thick < 0 || thick > a.end);
      continue;
    }
    ASSERT_GT(thick, 0);
    EXPECT_EQ(KeyCodes(t, thick, FindTrace(t, "SetColor(0)", thick)), c.arrowCodes);
  }
}

// Q at any standard wait ends the section with its picture left for the menu to clear.
TEST(SectionA, QAtAnyStandardWaitLeavesAtOnce) {
  const char* names[] = {"second spinner, first",
                         "second spinner, second",
                         "ETA",
                         "LAMBDA",
                         "SIGMA",
                         "XI, first",
                         "XI, second",
                         "OMEGA",
                         "both spinners",
                         "simpler spinner",
                         "no special treatment",
                         "closing page one"};
  for (int i = -1; i < 12; ++i) {
    SCOPED_TRACE(i < 0 ? "after the pushes" : names[i]);
    Walk w;
    std::string keys;
    if (i < 0) {
      w.pushEnd = "Q";
      keys = w.toEssay + w.essay + w.spinning + w.push + w.pushEnd + "Q";
    } else {
      w.waits.resize(i + 1);
      w.waits[i] = "Q";
      keys = w.Keys();
    }
    const SectionARun a = RunA(keys, "vga");
    EXPECT_EQ(a.run.exitCode, 0);
    const Lines& t = a.run.trace;
    ASSERT_LT(a.end, static_cast<int>(t.size()));
    int q = a.end;
    while (q > a.begin && t[q] != "ReadKey() -> 81") --q;
    ASSERT_GT(q, a.begin);
    for (int j = q + 1; j < a.end; ++j)
      for (const char* drawing :
           {"PutImage(", "OutTextXY(", "Line(", "Ellipse(", "Circle(", "FillEllipse(", "ReadKey("})
        EXPECT_NE(t[j].rfind(drawing, 0), 0u) << t[j];
  }
}

// The summary prompt and section D come on the first visit only.
TEST(SectionA, SecondVisitStartsAtTheEssay) {
  const std::string keys =
      "{Enter}AS{Enter}{Enter} Q"
      "A Q"
      "Q";
  const SectionARun second = RunA(keys, "vga", 2);
  EXPECT_EQ(second.run.exitCode, 0);
  const Lines& t = second.run.trace;
  const std::string prompt = "\"UNDERSTAND ROTAVEX--BEFORE GOING ON,  PRESS S\"";
  int prompts = 0;
  for (const std::string& l : t) prompts += l.find(prompt) != std::string::npos;
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(TraceWith(t, "WaitEnter()", second.begin, second.end).empty());
  const int essay = FindTrace(t, Text(20, 10, txt::kOpeningEssay[0].text), second.begin);
  ASSERT_GT(essay, 0);
  EXPECT_EQ(KeyCodes(t, second.begin + 1, FindTrace(t, "PutImage(", second.begin)),
            (std::vector<int>{32}));
}

}  // namespace
