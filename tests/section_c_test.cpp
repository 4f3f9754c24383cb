// Section C: the lattice picture, the two photon shots and the calculation pages, checked
// through the call trace and the screens of whole headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/machine/fonts.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

// Leaves the title, chooses C and answers `answers` waits with Enter.
std::string SectionCKeys(int answers) {
  std::string keys = "{Enter}C";
  for (int i = 0; i < answers; ++i) keys += "{Enter}";
  return keys;
}

bool IsRead(const std::string& line) {
  return line.rfind("ReadKey(", 0) == 0 || line.rfind("WaitEnter(", 0) == 0;
}

// One visit of section C inside a run's trace.
struct Visit {
  int start = -1;          // first line after the menu's read of C
  std::vector<int> waits;  // the section's key reads
};

// The visit that begins after the `nth` read of C at the menu. The section's reads are the
// first `expectedWaits` reads after it (the section stops reading early when it is left).
Visit FindVisit(const std::vector<std::string>& trace, int expectedWaits, int nth = 0) {
  Visit v;
  int at = -1;
  for (int i = 0; i <= nth; ++i) {
    at = FindTrace(trace, "ReadKey() -> 67", at + 1);
    if (at < 0) return v;
  }
  v.start = at + 1;
  for (int i = v.start;
       i < static_cast<int>(trace.size()) && static_cast<int>(v.waits.size()) < expectedWaits; ++i)
    if (trace[i].rfind("ReadKey(", 0) == 0) v.waits.push_back(i);
  return v;
}

// Trace lines of screen `n` (1-based wait number): from the previous wait (or the start of the
// visit) up to wait n, keeping only the calls that start with one of `prefixes`.
std::vector<std::string> Between(const std::vector<std::string>& trace, const Visit& v, int n,
                                 std::vector<std::string> prefixes) {
  const int from = n == 1 ? v.start : v.waits[n - 2] + 1;
  std::vector<std::string> out;
  for (int i = from; i < v.waits[n - 1]; ++i)
    for (const auto& p : prefixes)
      if (trace[i].rfind(p, 0) == 0) {
        out.push_back(trace[i]);
        break;
      }
  return out;
}

// The shot taken at the read on trace line `line` (one shot per blocking read, in order).
const Shot& ShotAtRead(const CapturedRun& r, int line) {
  const auto n = std::count_if(r.trace.begin(), r.trace.begin() + line, IsRead);
  return r.shots.at(static_cast<size_t>(n));
}

struct TextCall {
  int x, y;
  std::string text;
};

std::vector<TextCall> Texts(const std::vector<std::string>& lines) {
  static const std::regex re(R"re(^OutTextXY\((-?\d+), (-?\d+), "(.*)"\)$)re");
  std::vector<TextCall> out;
  for (const auto& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, re)) continue;
    std::string text, raw = m[3];
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      text += raw[i];
    }
    out.push_back({std::stoi(m[1]), std::stoi(m[2]), text});
  }
  return out;
}

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The run that answers every wait of the section with Enter and then quits, once per mode.
const CapturedRun& FullRun(const std::string& adapter) {
  static std::map<std::string, CapturedRun> runs;
  auto it = runs.find(adapter);
  if (it == runs.end())
    it = runs.emplace(adapter, RunHeadless(SectionCKeys(21) + "Q", adapter)).first;
  return it->second;
}

// ---------------------------------------------------------------- screens 1 to 6

TEST(SectionC, ReadsTwentyOneKeysAndClearsTheScreenAtTheEnd) {
  const CapturedRun& r = FullRun("vga");
  ASSERT_EQ(r.exitCode, 0);
  const Visit v = FindVisit(r.trace, 22);
  ASSERT_EQ(v.waits.size(), 22u);  // 21 waits, then the menu's read of Q
  for (int i = 0; i < 21; ++i) EXPECT_EQ(r.trace[v.waits[i]], "ReadKey() -> 13") << i;
  EXPECT_EQ(r.trace[v.waits[21]], "ReadKey() -> 81");
  // After the last wait the section clears the screen itself, then the menu clears it again.
  EXPECT_EQ(r.trace[v.waits[20] + 1], "ClearViewPort()");
  EXPECT_EQ(r.trace[v.waits[20] + 2], "ClearViewPort()");
}

TEST(SectionC, SpinningSpheresUseSpokeFramesOneToFifteen) {
  const CapturedRun& r = FullRun("vga");
  // Handles of the spoke frames 0..15, in the order the title took them.
  std::vector<std::string> handles;
  static const std::regex grab(R"(^GetImage\(18, 0, 258, 227, (#\d+)\)$)");
  for (const auto& line : r.trace) {
    std::smatch m;
    if (std::regex_match(line, m, grab)) handles.push_back(m[1]);
  }
  ASSERT_EQ(handles.size(), 16u);
  std::vector<std::string> expected;
  for (int i = 1; i <= 15; ++i) expected.push_back("PutImage(146, 15, " + handles[i] + ", 0)");
  const Visit v = FindVisit(r.trace, 21);
  EXPECT_EQ(Between(r.trace, v, 1, {"PutImage", "FillEllipse", "Circle", "Line"}), expected);
}

TEST(SectionC, LatticeCopiesHexagonAndElectronsAt640x480) {
  const CapturedRun& r = FullRun("vga");
  const Visit v = FindVisit(r.trace, 21);
  const std::vector<std::string> shapes = {"FillEllipse", "Circle",       "Line",
                                           "PutImage",    "SetFillStyle", "SetColor"};
  // Screen 2: the circle round the single copy at Q.
  EXPECT_EQ(Between(r.trace, v, 2, {"SetColor(12)", "Circle", "FillEllipse", "Line"}),
            (std::vector<std::string>{"SetColor(12)", "Circle(256, 134, 108)"}));
  // Screen 3: the copies k = 1, 5, 9 (three lower spheres, the top one, the circle), then the
  // six sides of the hexagon.
  std::vector<std::string> lattice;
  const char* copies[3][5] = {
      {"FillEllipse(415, 162, 50, 50)", "FillEllipse(464, 246, 50, 50)",
       "FillEllipse(513, 162, 50, 50)", "FillEllipse(464, 190, 50, 50)", "Circle(464, 190, 108)"},
      {"FillEllipse(263, 314, 50, 50)", "FillEllipse(312, 399, 50, 50)",
       "FillEllipse(361, 314, 50, 50)", "FillEllipse(312, 342, 50, 50)", "Circle(312, 342, 108)"},
      {"FillEllipse(55, 258, 50, 50)", "FillEllipse(104, 343, 50, 50)",
       "FillEllipse(153, 258, 50, 50)", "FillEllipse(104, 286, 50, 50)", "Circle(104, 286, 108)"},
  };
  for (auto& c : copies) {
    lattice.insert(lattice.end(), {"SetFillStyle(1, 5)", "SetColor(14)", c[0], c[1], c[2],
                                   "SetFillStyle(1, 13)", c[3], "SetColor(12)", c[4]});
  }
  lattice.insert(lattice.end(),
                 {"SetColor(15)", "Line(191, 372, 226, 254)", "Line(226, 254, 343, 220)",
                  "Line(343, 220, 434, 312)", "Line(433, 313, 401, 429)",
                  "Line(191, 373, 281, 463)", "Line(281, 462, 399, 429)"});
  EXPECT_EQ(Between(r.trace, v, 3, shapes), lattice);
  // Screen 4: the four electrons of the copy k = 5.
  EXPECT_EQ(
      Between(r.trace, v, 4, shapes),
      (std::vector<std::string>{"SetFillStyle(1, 4)", "SetColor(4)", "FillEllipse(233, 314, 5, 5)",
                                "FillEllipse(295, 399, 5, 5)", "FillEllipse(370, 314, 5, 5)",
                                "FillEllipse(295, 342, 5, 5)"}));
  // Screens 5 and 6 draw captions only.
  EXPECT_EQ(Between(r.trace, v, 5, {"FillEllipse", "Circle", "Line", "PutImage"}).size(), 0u);
  EXPECT_EQ(Between(r.trace, v, 6, {"FillEllipse", "Circle", "Line", "PutImage"}).size(), 0u);
}

TEST(SectionC, CaptionsStandInTheSidePanelElevenCharactersWide) {
  const CapturedRun& r = FullRun("vga");
  const Visit v = FindVisit(r.trace, 21);
  const size_t counts[6] = {7, 8, 0, 0, 8, 9};
  const char* firsts[6] = {"THE SPINNING", "THE VACCUUM", "", "", "ALL SPACE  ", "THE SMALL  "};
  for (int screen = 1; screen <= 6; ++screen) {
    const auto texts = Texts(Between(r.trace, v, screen, {"OutTextXY"}));
    ASSERT_EQ(texts.size(), counts[screen - 1]) << "screen " << screen;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].x, 440);
      EXPECT_EQ(texts[i].y, static_cast<int>(300 + 18 * i));
      EXPECT_EQ(texts[i].text.size(), screen == 1 && i == 0 ? 12u : 11u) << texts[i].text;
    }
    if (!texts.empty()) EXPECT_EQ(texts[0].text, firsts[screen - 1]);
  }
  // Screens 2, 5 and 6 clear the panel before they write.
  for (int screen : {2, 5, 6})
    EXPECT_EQ(Between(r.trace, v, screen, {"SetViewPort"}),
              (std::vector<std::string>{"SetViewPort(435, 298, 639, 479, 1)",
                                        "SetViewPort(0, 0, 639, 479, 1)"}))
        << "screen " << screen;
}

// Every text of the section lies inside the screen, and the pages drawn over the upper half
// of the picture stay inside it, so nothing is cut off at 640 x 480.
TEST(SectionC, EveryTextFitsOnTheScreen) {
  const CapturedRun& r = FullRun("vga");
  const Visit v = FindVisit(r.trace, 21);
  const int height = plat::FontTextHeight(kSmallFont, 7);
  for (int screen = 1; screen <= 21; ++screen) {
    for (const auto& t : Texts(Between(r.trace, v, screen, {"OutTextXY"}))) {
      std::string shown = t.text;
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_LE(t.x + plat::FontTextWidth(kSmallFont, 7, shown), 640) << t.text;
      const int bottom = screen >= 12 && screen <= 15 ? 240 : 480;  // pages 8 to 11
      EXPECT_LE(t.y + height, bottom) << t.text;
    }
  }
}

// ---------------------------------------------------------------- screen 7: the photons

struct ModeCase {
  const char* adapter;
  int maxX, maxY;
  int white;  // colour 15 as the mode stores it
  // Shot 1: first pixel, head of the last step, number of steps.
  int shot1StartX, shot1StartY, shot1EndX, shot1EndY, shot1Steps;
  // Shot 2: its last shown step before it hides, the step where it shows again (-1: never),
  // and its number of 10 ms pauses.
  int shot2HideX, shot2HideY, shot2ShowX, shot2ShowY, shot2Delays;
  // The prompt strip and the three message positions.
  const char* strip;
  int promptX, hexagonY;
};

const ModeCase kModes[] = {
    {"vga", 639, 479, 15, 160, 479, 295, 344, 136, 353, 367, 205, 219, 479 + 40,
     "SetViewPort(0, 0, 638, 30, 1)", 20, 10},
    {"ega", 639, 349, 15, 160, 349, 295, 214, 136, 353, 237, 205, 89, 349 + 40,
     "SetViewPort(0, 0, 638, 22, 1)", 20, 10},
    {"cga", 319, 199, 3, 80, 199, 147, 132, 68, 120, 87, -1, -1, 199 + 40,
     "SetViewPort(0, 0, 319, 12, 1)", 0, 0},
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.adapter; }

class SectionCModes : public ::testing::TestWithParam<ModeCase> {};

std::string Pixel(int x, int y, int colour) {
  return "PutPixel(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
         std::to_string(colour) + ")";
}

TEST_P(SectionCModes, FirstShotRunsUpToTheTargetColumn) {
  const ModeCase& m = GetParam();
  const CapturedRun& r = FullRun(m.adapter);
  ASSERT_EQ(r.exitCode, 0);
  const Visit v = FindVisit(r.trace, 21);
  // Wait 8 follows the shot.
  const auto calls = Between(r.trace, v, 8, {"PutPixel", "Delay"});
  std::vector<std::string> white;
  for (const auto& c : calls)
    if (c.size() > 4 && c.compare(c.size() - 4, 4, " 15)") == 0) white.push_back(c);
  ASSERT_EQ(white.size(), 2u * m.shot1Steps);
  EXPECT_EQ(static_cast<int>(std::count(calls.begin(), calls.end(), "Delay(10)")), m.shot1Steps);
  EXPECT_EQ(white.front(), Pixel(m.shot1StartX, m.shot1StartY, 15));
  EXPECT_EQ(white[1], Pixel(m.shot1StartX, m.shot1StartY - 2, 15));
  EXPECT_EQ(white[white.size() - 2], Pixel(m.shot1EndX, m.shot1EndY, 15));
  EXPECT_EQ(white.back(), Pixel(m.shot1EndX, m.shot1EndY - 2, 15));
  EXPECT_EQ(m.shot1EndX - m.shot1StartX, m.shot1Steps - 1);  // 45 degrees, one pixel a step

  // The last 40 steps stay drawn; the step before them is painted over.
  const Shot& shot = ShotAtRead(r, v.waits[7]);
  const int last = m.shot1Steps - 1;
  for (int step : {last, last - 39})
    EXPECT_EQ(shot.IndexAt(m.shot1StartX + step, m.shot1StartY - step), m.white) << step;
  EXPECT_EQ(shot.IndexAt(m.shot1StartX + last - 40, m.shot1StartY - last + 40), 0);
}

TEST_P(SectionCModes, SecondShotHidesWhileItCrossesTheLattice) {
  const ModeCase& m = GetParam();
  const CapturedRun& r = FullRun(m.adapter);
  ASSERT_EQ(r.exitCode, 0);
  const Visit v = FindVisit(r.trace, 21);
  // Wait 10 follows the second shot.
  const auto calls = Between(r.trace, v, 10, {"PutPixel", "Delay"});
  EXPECT_EQ(static_cast<int>(std::count(calls.begin(), calls.end(), "Delay(10)")), m.shot2Delays);

  const std::string hide = Pixel(m.shot2HideX, m.shot2HideY, 15);
  const auto hideAt = std::find(calls.begin(), calls.end(), hide);
  ASSERT_NE(hideAt, calls.end());
  // After step 112 the next white pixel is the one where it shows again, or none.
  auto next = std::find_if(hideAt + 2, calls.end(), [](const std::string& c) {
    return c.size() > 4 && c.compare(c.size() - 4, 4, " 15)") == 0;
  });
  if (m.shot2ShowX < 0) {
    EXPECT_EQ(next, calls.end());
  } else {
    ASSERT_NE(next, calls.end());
    EXPECT_EQ(*next, Pixel(m.shot2ShowX, m.shot2ShowY, 15));
  }

  // The wipe at step 111 paints steps 71 to 110, oldest first, with a pause after each.
  const std::string step111 = Pixel(m.shot2HideX + 1, m.shot2HideY + 1, 15);
  auto wipe = std::find(calls.begin(), calls.end(), step111);
  ASSERT_NE(wipe, calls.end());
  wipe += 4;  // the head's two pixels, then step 71's two erased by the step itself
  ASSERT_GE(calls.end() - wipe, 120);
  const int x0 = m.shot2HideX + 112;  // the shot's first column
  for (int u = 111; u <= 150; ++u, wipe += 3) {
    const int x = x0 - (u - 40), y = m.maxY - (u - 40);
    EXPECT_EQ(wipe[0], Pixel(x, y - 2, 0)) << u;
    EXPECT_EQ(wipe[1], Pixel(x, y, 0)) << u;
    EXPECT_EQ(wipe[2], "Delay(10)") << u;
  }

  // Steps 111 and 112 are never painted over and stay as a mark where it went in.
  for (int step : {111, 112}) {
    const int x = x0 - step, y = m.maxY - step;
    for (int dy : {0, 2}) {
      EXPECT_EQ(std::count(calls.begin(), calls.end(), Pixel(x, y - dy, 0)), 0) << step;
      EXPECT_EQ(ShotAtRead(r, v.waits[9]).IndexAt(x, y - dy), m.white) << step;
    }
  }
  EXPECT_EQ(ShotAtRead(r, v.waits[9]).IndexAt(x0 - 110, m.maxY - 110), 0);
}

TEST_P(SectionCModes, PromptsAndMessagesOfTheShots) {
  const ModeCase& m = GetParam();
  const CapturedRun& r = FullRun(m.adapter);
  const Visit v = FindVisit(r.trace, 21);
  const auto first = Texts(Between(r.trace, v, 7, {"OutTextXY"}));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, "TRY TO HIT THE ELECTRON WITH A PHOTON. PRESS ENTER.");
  EXPECT_EQ(first[0].x, m.promptX);
  EXPECT_EQ(first[0].y, 10);
  // The wait after shot 1 happens inside the prompt strip.
  const auto views = Between(r.trace, v, 8, {"SetViewPort"});
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.back(), m.strip);
  const auto lucky = Texts(Between(r.trace, v, 9, {"OutTextXY"}));
  ASSERT_EQ(lucky.size(), 1u);
  EXPECT_EQ(lucky[0].text, "HOW LUCKY CAN YOU GET?  TRY IT AGAIN.   PRESS ENTER");
  EXPECT_EQ(lucky[0].x, m.promptX);
  EXPECT_EQ(lucky[0].y, 10);
  const auto hexagon = Between(r.trace, v, 11, {"SetViewPort", "ClearViewPort", "OutTextXY"});
  EXPECT_EQ(hexagon, (std::vector<std::string>{
                         m.strip, "ClearViewPort()",
                         "OutTextXY(0, " + std::to_string(m.hexagonY) +
                             ", \"YOU ENTERED THE HEXAGON, NOT THE SPHERES. PRESS ENTER\")"}));
}

TEST_P(SectionCModes, PagesEightToElevenStayInTheUpperHalf) {
  const ModeCase& m = GetParam();
  const CapturedRun& r = FullRun(m.adapter);
  const Visit v = FindVisit(r.trace, 21);
  const std::string half =
      "SetViewPort(0, 0, " + std::to_string(m.maxX) + ", " + std::to_string(m.maxY / 2) + ", 1)";
  EXPECT_EQ(Between(r.trace, v, 12, {"SetViewPort"}), std::vector<std::string>{half});
  EXPECT_EQ(Between(r.trace, v, 13, {"SetViewPort"}).back(), half);
  for (int screen : {14, 15}) EXPECT_TRUE(Between(r.trace, v, screen, {"SetViewPort"}).empty());
  EXPECT_EQ(Between(r.trace, v, 16, {"SetViewPort"}),
            std::vector<std::string>{"SetViewPort(0, 0, " + std::to_string(m.maxX) + ", " +
                                     std::to_string(m.maxY) + ", 1)"});
}

// Clearing the caption panel touches nothing outside it, on every mode.
TEST_P(SectionCModes, SidePanelClearLeavesThePictureAlone) {
  const ModeCase& m = GetParam();
  const CapturedRun& r = FullRun(m.adapter);
  const Visit v = FindVisit(r.trace, 21);
  const int gx = m.maxX == 639 ? 1 : 0, gy = m.maxY >= 240 ? 1 : 0;
  // Screen 5 only clears the panel and writes in it: outside the panel nothing changes.
  const Shot& before = ShotAtRead(r, v.waits[3]);
  const Shot& after = ShotAtRead(r, v.waits[4]);
  int changed = 0;
  for (int y = 0; y <= m.maxY; ++y)
    for (int x = 0; x <= m.maxX; ++x) {
      const bool inPanel = x >= 435 * gx && y >= 298 * gy;
      // On the 320-pixel mode the panel is one pixel and the captions pile up at the corner.
      const bool inCaptions = gx == 0 && y < 20;
      if (!inPanel && !inCaptions && before.IndexAt(x, y) != after.IndexAt(x, y)) ++changed;
    }
  EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SectionCModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.adapter); });

// ---------------------------------------------------------------- screens 8 to 17

// y multipliers of every line of each page, and the lines whose wording is fixed.
struct PageCase {
  int wait;
  std::vector<int> ys;
};

std::vector<int> Range(int from, int to, int step = 20) {
  std::vector<int> out;
  for (int y = from; y <= to; y += step) out.push_back(y);
  return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SectionC, PagesHaveTheirLineCountsAndPositions) {
  const CapturedRun& r = FullRun("vga");
  const Visit v = FindVisit(r.trace, 21);
  const PageCase pages[] = {
      {12, Range(10, 210)},
      {13, {10, 30, 50, 70, 95, 99, 120, 150, 170, 190}},
      {14, Join(Range(10, 170), {210})},
      {15, Join(Range(10, 190), {210})},
      {16, Range(10, 210)},
      {17, Join(Range(10, 350), {375, 379, 400, 420, 460})},
      {18, Join({5, 15, 40, 50, 80}, Join(Range(100, 400), {420, 440, 460}))},
      {19, Range(180, 420)},
      {20, Range(150, 310)},
      {21, Join(Range(10, 370), {390, 400, 420})},
  };
  for (const PageCase& p : pages) {
    const auto texts = Texts(Between(r.trace, v, p.wait, {"OutTextXY"}));
    std::vector<int> ys;
    for (const auto& t : texts) {
      EXPECT_EQ(t.x, 20);
      ys.push_back(t.y);
    }
    EXPECT_EQ(ys, p.ys) << "page " << p.wait - 4;
  }
}

TEST(SectionC, FixedLinesOfThePagesAreExact) {
  const CapturedRun& r = FullRun("vga");
  const Visit v = FindVisit(r.trace, 21);
  struct Fixed {
    int wait, y;
    std::string text;
  };
  // The formulas as set for the font's columns: the bar for h is as long as its numerator's 42
  // characters, the exponents stand in the blanks after their 10 and the two results have their
  // "=" in one column.
  const std::string bar(42, '_');
  const Fixed fixed[] = {
      {12, 90, "WHOSE SIDES ARE 2.488 TIMES THE RADIUS OF A SPHERE."},
      {12, 130, "THE SPHERES HAS 2.1547 TIMES THE SPHERE RADIUS."},
      {12, 150, "HEXAGON AREA ="},
      {12, 170, "   6 x .5 x 2.1547 x 2.488 x R(SQUARED)"},
      {12, 190, "AREA OF FOUR CIRCLES ="},
      {12, 210, "   PI X R(SQUARED) X 4" + Spaces(18) + "PRESS ENTER"},
      {13, 70, "AREA OF CIRCLES DIVIDED BY THE HEXAGON AREA"},
      {13, 95, "  12.5664 x R(SQUARED) =  .7814"},
      {13, 99, "  " + std::string(20, '_')},
      {13, 120, "  16.0827 x R(SQUARED)."},
      {14, 170, " .7814 x 4 x ME(SQUARED) DIVIDED BY MN (SQUARED)"},
      {14, 210, Spaces(39) + "PRESS ENTER"},
      {15, 210, Spaces(37) + "PRESS ENTER"},
      {16, 170, ".7814 x 4 x 4 x ME DIVIDED BY MN =.0068077"},
      {16, 190, "THE FINE STRUCTURE CONSTANT      =.0072976"},
      {16, 210, Spaces(38) + "PRESS ENTER"},
      {17, 50, "IS IT? THE 6.7 PERCENT ERROR SHOULD NOT DISCOURAGE"},
      {17, 375, " h = ELECTRONIC CHARGE (SQUARED) x NEUTRON MASS"},
      {17, 379, Spaces(5) + bar},
      {17, 400, Spaces(15) + "2 x C x ELECTRON MASS"},
      {17, 420, " "},
      {17, 460, Spaces(31) + "PRESS ENTER"},
      {18, 5, Spaces(38) + "-27"},
      {18, 15, "THIS HAPPENS TO EQUAL     7.07324 x 10    ERG-SECONDS"},
      {18, 40, Spaces(37) + "-27"},
      {18, 50, "WHEREAS h ACTUALLY EQUALS 6.6237 x 10    ERG-SECONDS"},
      {18, 80, " "},
      {18, 300, "AND SINCE IT HAS TO BE REDUCED BY 6+ PERCENT TO"},
      {18, 420, "ALPHA =  2 x PI x ELECTRONIC CHARGE (SQUARED)"},
      {18, 440, "DIVIDED BY h x C, C BEING THE VELOCITY OF LIGHT."},
      {18, 460, Spaces(29) + "PRESS ENTER"},
      {19, 180, Spaces(44)},
      {19, 240, " "},
      {19, 380, "K x 6.6237 = 7.0732 AND THEN .006808 X K = .0072616"},
      {19, 400, "THE REAL FINE STRUCTURE CONSTANT, ALPHA=.00727."},
      {19, 420, Spaces(35) + "PRESS ENTER"},
      {21, 390, " "},
  };
  for (const Fixed& f : fixed) {
    const auto texts = Texts(Between(r.trace, v, f.wait, {"OutTextXY"}));
    const auto it =
        std::find_if(texts.begin(), texts.end(), [&](const TextCall& t) { return t.y == f.y; });
    ASSERT_NE(it, texts.end()) << "page " << f.wait - 4 << " y " << f.y;
    EXPECT_EQ(it->text, f.text) << "page " << f.wait - 4 << " y " << f.y;
  }
  // Prose lines whose lengths are part of the layout, and the endings that are fixed.
  const auto page8 = Texts(Between(r.trace, v, 12, {"OutTextXY"}));
  const size_t lengths[] = {51, 49, 24, 48, 0, 52};
  for (size_t i = 0; i < 6; ++i)
    if (lengths[i]) EXPECT_EQ(page8[i].text.size(), lengths[i]) << page8[i].text;
  const auto page9 = Texts(Between(r.trace, v, 13, {"OutTextXY"}));
  EXPECT_TRUE(page9.back().text.ends_with("----PRESS ENTER")) << page9.back().text;
  const auto page15 = Texts(Between(r.trace, v, 19, {"OutTextXY"}));
  EXPECT_TRUE(page15[9].text.ends_with("       .")) << page15[9].text;
  // The essay's own name, split over lines 16 and 17 of the last page, then whole in line 18.
  const auto page17 = Texts(Between(r.trace, v, 21, {"OutTextXY"}));
  EXPECT_TRUE(page17[15].text.ends_with("ROTA-")) << page17[15].text;
  EXPECT_EQ(page17[16].text.rfind("VEX", 0), 0u) << page17[16].text;
  EXPECT_NE(page17[17].text.find("ROTAVEX"), std::string::npos) << page17[17].text;
}

// ---------------------------------------------------------------- quitting and revisiting

TEST(SectionC, QAtAnyWaitEndsTheSectionWithNothingMoreDrawn) {
  for (int answered = 0; answered < 21; ++answered) {
    SCOPED_TRACE("quit at wait " + std::to_string(answered + 1));
    const CapturedRun r = RunHeadless(SectionCKeys(answered) + "qQ", "vga");
    ASSERT_EQ(r.exitCode, 0);
    const Visit v = FindVisit(r.trace, answered + 1);
    ASSERT_EQ(v.waits.size(), static_cast<size_t>(answered + 1));
    const int quit = v.waits.back();
    ASSERT_EQ(r.trace[quit], "ReadKey() -> 113");
    // Straight back to the menu: its clear, then its own drawing; the section clears nothing.
    EXPECT_EQ(r.trace[quit + 1], "ClearViewPort()");
    EXPECT_NE(r.trace[quit + 2], "ClearViewPort()");
    // The next read is the menu's, which gets the final Q.
    const int menuRead = FindTrace(r.trace, "ReadKey(", quit + 1);
    ASSERT_GE(menuRead, 0);
    EXPECT_EQ(r.trace[menuRead], "ReadKey() -> 81");
  }
}

TEST(SectionC, ExtendedKeyAnswersTwoWaitsAndPageDownQuits) {
  // Right arrow: 0 and 77 answer waits 1 and 2; Page Down: 0 answers wait 3, 81 ('Q') wait 4.
  const CapturedRun r = RunHeadless("{Enter}C{Right}{PgDn}Q", "vga");
  ASSERT_EQ(r.exitCode, 0);
  const Visit v = FindVisit(r.trace, 4);
  ASSERT_EQ(v.waits.size(), 4u);
  EXPECT_EQ(r.trace[v.waits[0]], "ReadKey() -> 0");
  EXPECT_EQ(r.trace[v.waits[1]], "ReadKey() -> 77");
  EXPECT_EQ(r.trace[v.waits[2]], "ReadKey() -> 0");
  EXPECT_EQ(r.trace[v.waits[3]], "ReadKey() -> 81");
  // Screen 4 (the electrons) was drawn; screen 5 never started.
  const auto screen4 = Between(r.trace, v, 4, {"FillEllipse"});
  EXPECT_EQ(screen4.size(), 4u);
  EXPECT_EQ(r.trace[v.waits[3] + 1], "ClearViewPort()");
  EXPECT_EQ(FindTrace(r.trace, "OutTextXY(440, 300, \"ALL SPACE"), -1);
  // The menu reads the final Q.
  EXPECT_EQ(r.trace[FindTrace(r.trace, "ReadKey(", v.waits[3] + 1)], "ReadKey() -> 81");
}

TEST(SectionC, SecondVisitDrawsTheSamePicture) {
  const CapturedRun r = RunHeadless(SectionCKeys(21) + "C" + SectionCKeys(21).substr(8) + "Q");
  ASSERT_EQ(r.exitCode, 0);
  const Visit first = FindVisit(r.trace, 21, 0);
  const Visit second = FindVisit(r.trace, 21, 1);
  ASSERT_EQ(first.waits.size(), 21u);
  ASSERT_EQ(second.waits.size(), 21u);
  const std::vector<std::string> a(r.trace.begin() + first.start,
                                   r.trace.begin() + first.waits.back() + 1);
  const std::vector<std::string> b(r.trace.begin() + second.start,
                                   r.trace.begin() + second.waits.back() + 1);
  EXPECT_EQ(a, b);
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(ShotAtRead(r, first.waits[i]).index, ShotAtRead(r, second.waits[i]).index)
        << "wait " << i + 1;
}

}  // namespace
