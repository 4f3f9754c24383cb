// Section D: the lattice, the particle chart, the stored quarters and the blinking particle,
// checked against the call trace and the screen shots of whole headless runs.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

// One ball or globe as the trace shows it: the fill (concentric circles or latitude arcs) in
// one colour, then the thin outline in colour 0.
struct Figure {
  int traceIndex = 0;                         // index of the outline circle
  int fillColour = -1;                        // colour in effect when the outline started
  std::vector<std::vector<int>> fillCircles;  // x, y, r
  std::vector<std::vector<int>> latitudes;    // x, y, rx, ry
  int meridianRx = 0, meridianRy = 0;
  int x = 0, y = 0, r = 0;                  // outline circle
  std::optional<std::vector<int>> equator;  // rx, ry
};

bool Parse(const std::string& line, const char* name, std::vector<int>& out) {
  std::string prefix = std::string(name) + "(";
  if (line.rfind(prefix, 0) != 0) return false;
  out.clear();
  const char* p = line.c_str() + prefix.size();
  while (*p && *p != ')') {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) return false;
    out.push_back(static_cast<int>(v));
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return true;
}

std::vector<Figure> Figures(const std::vector<std::string>& trace, int from, int to) {
  std::vector<Figure> figures;
  std::vector<std::vector<int>> circles, latitudes;
  int colour = -1, colourBeforeOutline = -1;
  std::vector<int> a;
  for (int i = from; i < to; ++i) {
    const std::string& line = trace[i];
    if (Parse(line, "SetColor", a)) {
      if (a[0] == 0) colourBeforeOutline = colour;
      colour = a[0];
    } else if (Parse(line, "Ellipse", a) && a[2] == 270 && a[3] == 90 && i + 1 < to) {
      Figure f;
      f.fillColour = colourBeforeOutline;
      f.meridianRx = a[4];
      f.meridianRy = a[5];
      std::vector<int> c;
      if (!Parse(trace[i + 1], "Circle", c)) continue;
      f.traceIndex = i + 1;
      f.x = c[0], f.y = c[1], f.r = c[2];
      std::vector<int> e;
      if (i + 2 < to && Parse(trace[i + 2], "Ellipse", e) && e[0] == f.x && e[1] == f.y) {
        f.equator = std::vector<int>{e[4], e[5]};
        ++i;
      }
      ++i;
      f.fillCircles = circles;
      f.latitudes = latitudes;
      circles.clear();
      latitudes.clear();
      figures.push_back(f);
    } else if (Parse(line, "Circle", a)) {
      circles.push_back(a);
    } else if (Parse(line, "Ellipse", a)) {
      latitudes.push_back({a[0], a[1], a[4], a[5]});
    }
  }
  return figures;
}

// [begin, end) of the n-th run of section D: from the menu's read of "D" to the clearing of
// the screen that follows the poll ending the blinking.
std::pair<int, int> SectionSpan(const std::vector<std::string>& trace, int n) {
  int at = 0;
  for (int k = 0; k <= n; ++k) {
    at = FindTrace(trace, "ReadKey() -> 68", at);
    if (at < 0) return {-1, -1};
    ++at;
  }
  int end = FindTrace(trace, "KeyPressed() -> 1", at);
  if (end < 0) return {at, static_cast<int>(trace.size())};
  return {at, end + 2};
}

// Runs are shared by the tests that look at them.
const CapturedRun& CachedRun(const std::string& keys, const std::string& adapter) {
  static std::map<std::string, CapturedRun> runs;
  std::string key = adapter + "|" + keys;
  auto it = runs.find(key);
  if (it == runs.end()) it = runs.emplace(key, RunHeadless(keys, adapter)).first;
  return it->second;
}

// The shot taken at the blocking wait on trace line `line`. A shot is taken whenever a read or
// a wait for Enter finds no key waiting, so a read that takes the key a poll left does not take
// one.
const Shot& ShotAtWait(const CapturedRun& r, int line) {
  int n = 0;
  bool keyLeft = false;
  for (int i = 0; i < line; ++i) {
    const std::string& t = r.trace[i];
    if (t == "KeyPressed() -> 1") keyLeft = true;
    if (t.rfind("ReadKey()", 0) == 0 || t.rfind("WaitEnter()", 0) == 0) {
      if (!keyLeft) ++n;
      keyLeft = false;
    }
  }
  EXPECT_LT(n, int(r.shots.size()));
  return r.shots.at(n);
}

const char* const kTwoShowings = "{Enter}D{Enter}{Enter}{Enter}D{Enter}{Enter}Q";

struct Placed {
  int colour, x, y, r;
};

std::vector<Placed> Outlines(const std::vector<Figure>& figures) {
  std::vector<Placed> out;
  for (const Figure& f : figures) out.push_back({f.fillColour, f.x, f.y, f.r});
  return out;
}

std::string Show(const std::vector<Placed>& v) {
  std::string s;
  for (const Placed& p : v)
    s += "(" + std::to_string(p.colour) + ": " + std::to_string(p.x) + ", " + std::to_string(p.y) +
         ", " + std::to_string(p.r) + ") ";
  return s;
}

// The worked values of the 640 x 480 screen, in drawing order.
std::vector<Placed> ExpectedVgaFigures() {
  const int layerColour[5] = {0, 6, 5, 61, 59};
  const int lowerY[5] = {0, 201, 225, 249, 274};
  const int upperY[5] = {0, 118, 94, 70, 46};
  const int xs[5][6] = {{},
                        {41, 123, 205, 288, 370, 452},
                        {82, 164, 247, 329, 411, 493},
                        {123, 205, 288, 370, 452, 534},
                        {164, 247, 329, 411, 493, 575}};
  std::vector<Placed> v;
  for (int k = 1; k <= 4; ++k) {
    if (k == 2) v.push_back({10, 82, 160, 25});  // eta
    for (int m = 0; m < 6; ++m) {
      if (k == 3 && m == 1) v.push_back({15, 288, 184, 52});  // sigma
      v.push_back({layerColour[k], xs[k][m], lowerY[k], 41});
      v.push_back({layerColour[k], xs[k][m], upperY[k], 41});
    }
  }
  for (int x : {205, 288, 370, 452}) {
    v.push_back({11, x, 346, 41});
    v.push_back({4, x, 298, 6});  // pion
  }
  for (int x : {247, 329, 411}) v.push_back({11, x, 418, 41});
  v.push_back({14, 247, 322, 42});
  v.push_back({14, 205, 394, 42});
  v.push_back({14, 329, 370, 42});
  v.push_back({14, 288, 442, 42});
  v.push_back({12, 267, 382, 21});  // kaon
  v.push_back({15, 411, 370, 9});   // muon
  v.push_back({14, 442, 401, 41});  // yellow ball
  v.push_back({14, 164, 160, 74});  // omega
  v.push_back({12, 493, 160, 57});  // xi
  v.push_back({2, 370, 160, 49});   // lambda
  v.push_back({15, 410, 160, 16});  // the blinking particle, white ...
  v.push_back({0, 410, 160, 16});   // ... and painted over
  return v;
}

bool operator==(const Placed& a, const Placed& b) {
  return a.colour == b.colour && a.x == b.x && a.y == b.y && a.r == b.r;
}

const Figure* FigureAt(const std::vector<Figure>& figures, int x, int y, int r) {
  for (const Figure& f : figures)
    if (f.x == x && f.y == y && f.r == r) return &f;
  return nullptr;
}

std::vector<std::string> TextsIn(const std::vector<std::string>& trace, int from, int to) {
  return TraceWith(trace, "OutTextXY(", from, to);
}

// "OutTextXY(0, 320, "ABC  ")" -> x, y, text.
bool ParseText(const std::string& line, int& x, int& y, std::string& text) {
  char buf[256] = {};
  if (std::sscanf(line.c_str(), "OutTextXY(%d, %d, \"%255[^\"]\")", &x, &y, buf) < 3) return false;
  text = buf;
  return true;
}

// ---------------------------------------------------------------- the picture

TEST(SectionD, FirstShowingDrawsLayersAndChartAtTheirPlaces) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto [from, to] = SectionSpan(r.trace, 0);
  ASSERT_GE(from, 0);
  std::vector<Figure> figures = Figures(r.trace, from, to);
  std::vector<Placed> got = Outlines(figures);
  std::vector<Placed> want = ExpectedVgaFigures();
  EXPECT_EQ(got, want) << "got  " << Show(got) << "\nwant " << Show(want);

  // The two bars come after the last ball of layer 3 and before the first of layer 4, in
  // colour 61.
  ASSERT_GE(figures.size(), 50u);
  int bar1 = FindTrace(r.trace, "Bar(175, 253, 483, 360)", from);
  int bar2 = FindTrace(r.trace, "Bar(216, 277, 442, 408)", from);
  ASSERT_GE(bar1, 0);
  ASSERT_GE(bar2, bar1);
  EXPECT_EQ(r.trace[bar1 - 1], "SetFillStyle(1, 61)");
  const int lastOfLayer3 = 12 + 1 + 12 + 1 + 12 - 1;  // eta and sigma are among the figures
  EXPECT_GT(bar1, figures[lastOfLayer3].traceIndex);
  EXPECT_LT(bar2, figures[lastOfLayer3 + 1].traceIndex);
}

TEST(SectionD, BallTweaksShapeFillOutlineAndEquator) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from, to] = SectionSpan(r.trace, 0);
  std::vector<Figure> figures = Figures(r.trace, from, to);
  struct Case {
    const char* what;
    int x, y, r;       // outline
    int fillX, fillY;  // centre of the fill circles
    int lastRho;       // largest fill radius
    int meridianRx, meridianRy;
    int equatorRx, equatorRy;  // 0, 0: no equator
  };
  const Case cases[] = {
      {"layer ball", 41, 201, 41, 41, 201, 40, 6, 41, 41, 6},
      {"mirror ball", 41, 118, 41, 41, 118, 40, 6, 41, 41, 6},
      {"pion, fill shifted", 205, 298, 6, 206, 298, 4, 1, 6, 6, 1},
      {"yellow sphere, outline grown", 247, 322, 42, 247, 322, 40, 6, 42, 40, 6},
      {"kaon, fill nudged", 267, 382, 21, 268, 382, 20, 3, 21, 21, 3},
      {"muon, fill shrunk, no equator", 411, 370, 9, 411, 370, 6, 1, 9, 0, 0},
      {"plain ball, fill one short", 442, 401, 41, 442, 401, 38, 6, 41, 41, 6},
      {"blinking ball", 410, 160, 16, 410, 160, 14, 2, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Figure* f = FigureAt(figures, c.x, c.y, c.r);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->fillCircles.size(), size_t(c.lastRho / 2 + 1));
    for (size_t k = 0; k < f->fillCircles.size(); ++k)
      EXPECT_EQ(f->fillCircles[k], (std::vector<int>{c.fillX, c.fillY, int(2 * k)}));
    EXPECT_EQ(f->meridianRx, c.meridianRx);
    EXPECT_EQ(f->meridianRy, c.meridianRy);
    if (c.equatorRx == 0) {
      EXPECT_FALSE(f->equator.has_value());
    } else {
      ASSERT_TRUE(f->equator.has_value());
      EXPECT_EQ(*f->equator, (std::vector<int>{c.equatorRx, c.equatorRy}));
    }
  }
}

TEST(SectionD, WireGlobesDrawLatitudeArcsFromTheIntegerRoot) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from, to] = SectionSpan(r.trace, 0);
  std::vector<Figure> figures = Figures(r.trace, from, to);
  const Figure* eta = FigureAt(figures, 82, 160, 25);
  ASSERT_NE(eta, nullptr);
  // i = 0, 7, 14, 21: half chords sqrt(50 i - i * i) = 0, 17.3, 22.4, 24.7.
  std::vector<std::vector<int>> want = {{82, 135, 0, 0},  {82, 185, 0, 0},  {82, 142, 17, 1},
                                        {82, 178, 17, 1}, {82, 149, 22, 2}, {82, 171, 22, 2},
                                        {82, 156, 25, 3}, {82, 164, 25, 3}};
  EXPECT_EQ(eta->latitudes, want);
  EXPECT_TRUE(eta->fillCircles.empty());
  EXPECT_EQ(eta->meridianRx, 4);
  EXPECT_EQ(eta->meridianRy, 25);
  ASSERT_TRUE(eta->equator.has_value());
  EXPECT_EQ(*eta->equator, (std::vector<int>{25, 4}));
  // The gap sets the spacing: omega (radius 74, gap 5) has lines 7 apart, lambda (49, gap 3) 5.
  const Figure* omega = FigureAt(figures, 164, 160, 74);
  const Figure* lambda = FigureAt(figures, 370, 160, 49);
  ASSERT_NE(omega, nullptr);
  ASSERT_NE(lambda, nullptr);
  EXPECT_EQ(omega->latitudes.size(), 2u * 11);
  EXPECT_EQ(lambda->latitudes.size(), 2u * 10);
  // Latitude arcs are thin: the globe's caller sets width 1 first.
  int etaFirst = FindTrace(r.trace, "Ellipse(82, 135, 180, 360, 0, 0)", from);
  ASSERT_GT(etaFirst, 0);
  EXPECT_EQ(r.trace[etaFirst - 1], "SetLineStyle(0, 0, 1)");
}

TEST(SectionD, LabelsLegendAndNoticeLine) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from, to] = SectionSpan(r.trace, 0);
  struct Label {
    const char* text;
    int x, y;
  };
  const Label labels[] = {{"ETA", 7, 170},
                          {"OMEGA", 123, 240},
                          {"SIGMA", 235, 235},
                          {"LAMBDA", 323, 220},
                          {"XI(CASCADE)", 435, 220},
                          {"KAYON", 163, 388},
                          {"MUON", 373, 345},
                          {"PION", 131, 290},
                          {"NEUTRONS?", 498, 332},
                          {"YELLOW MEANS 4TH", 485, 395},
                          {"LEVEL OF BASIC", 485, 415},
                          {"SPHERES", 485, 435}};
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    std::string line =
        "OutTextXY(" + std::to_string(l.x) + ", " + std::to_string(l.y) + ", \"" + l.text + "\")";
    int at = FindTrace(r.trace, line, from);
    ASSERT_GE(at, 0);
    EXPECT_LT(at, to);
  }
  // KAYON alone is written in colour 0; the names in size 2, the legend in size 1.
  int kayon = FindTrace(r.trace, "OutTextXY(163, 388, \"KAYON\")", from);
  EXPECT_EQ(r.trace[kayon - 1], "SetColor(0)");
  EXPECT_EQ(r.trace[kayon + 1], "SetColor(15)");
  int eta = FindTrace(r.trace, "OutTextXY(7, 170, \"ETA\")", from);
  EXPECT_EQ(r.trace[eta - 2], "SetTextStyle(0, 0, 2)");
  int neutrons = FindTrace(r.trace, "OutTextXY(498, 332, \"NEUTRONS?\")", from);
  EXPECT_EQ(r.trace[neutrons + 1], "Line(500, 332, 500, 312)");
  EXPECT_EQ(r.trace[neutrons + 2], "SetTextStyle(0, 0, 1)");
  // The maker's notice line lies off the screen, written after the lambda globe with thin lines.
  int notice = FindTrace(r.trace, "OutTextXY(700, 740, ", from);
  ASSERT_GT(notice, 0);
  EXPECT_LT(notice, eta);
  EXPECT_EQ(r.trace[notice - 1], "SetLineStyle(0, 0, 1)");
  EXPECT_EQ(r.trace[notice - 3], "Ellipse(370, 160, 180, 360, 49, 7)");
}

TEST(SectionD, TextBoxTextsKeepTheirWidthsAndLines) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from, to] = SectionSpan(r.trace, 0);
  std::vector<std::string> lines;
  std::vector<int> ys;
  for (const std::string& t : TextsIn(r.trace, from, to)) {
    int x, y;
    std::string text;
    ASSERT_TRUE(ParseText(t, x, y, text)) << t;
    if (x != 0) continue;  // labels and the notice line are elsewhere
    lines.push_back(text);
    ys.push_back(y);
  }
  ASSERT_EQ(lines.size(), 30u);  // intro, summary, note
  for (int k = 0; k < 30; ++k) {
    EXPECT_EQ(ys[k], 320 + 15 * (k % 10)) << k;
    EXPECT_EQ(lines[k].size(), k >= 10 && k < 20 ? 17u : 20u) << '"' << lines[k] << '"';
  }
  auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
  EXPECT_EQ(trimmed(lines[9]).substr(trimmed(lines[9]).size() - 5), "WAIT.");
  EXPECT_EQ(lines[19], "      PRESS ENTER");
  EXPECT_EQ(trimmed(lines[21]), "PARTICLE. NO 389.2");
  EXPECT_EQ(trimmed(lines[29]), "ALSO.  PRESS ENTER");
  // Each text is written into a cleared box.
  int boxes = 0;
  for (int i = from; i + 2 < to; ++i)
    if (r.trace[i] == "SetViewPort(0, 320, 160, 479, 1)" && r.trace[i + 1] == "ClearViewPort()" &&
        r.trace[i + 2] == "SetViewPort(0, 0, 639, 479, 1)")
      ++boxes;
  EXPECT_EQ(boxes, 3);
}

// ---------------------------------------------------------------- showings and keys

TEST(SectionD, SecondShowingRestoresTheQuartersWithOneEnter) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto [from1, to1] = SectionSpan(r.trace, 0);
  auto [from2, to2] = SectionSpan(r.trace, 1);
  ASSERT_GE(from2, 0);

  // First showing: four quarters stored, then two Enter waits with the colour change between.
  const char* rects[4] = {"0, 0, 319, 239", "320, 0, 639, 239", "0, 240, 319, 479",
                          "320, 240, 639, 479"};
  const int origins[4][2] = {{0, 0}, {320, 0}, {0, 240}, {320, 240}};
  std::vector<std::string> blocks;
  int at = from1;
  for (const char* rect : rects) {
    at = FindTrace(r.trace, std::string("GetImage(") + rect + ", #", at);
    ASSERT_GE(at, 0) << rect;
    ASSERT_LT(at, to1);
    ASSERT_EQ(r.trace[at - 1].rfind("Allocate(", 0), 0u);
    std::string block = r.trace[at].substr(r.trace[at].rfind('#'));
    block.pop_back();  // ")"
    EXPECT_NE(r.trace[at - 1].find("-> " + block), std::string::npos) << r.trace[at - 1];
    blocks.push_back(block);
    ++at;
  }
  std::vector<std::string> waits1 = TraceWith(r.trace, "WaitEnter()", from1, to1);
  EXPECT_EQ(waits1.size(), 2u);
  int wait1 = FindTrace(r.trace, "WaitEnter()", at);
  EXPECT_EQ(r.trace[wait1 + 1], "SetBkColor(9)");
  EXPECT_EQ(r.trace[wait1 + 2], "WaitEnter()");

  // Second showing: nothing drawn ball by ball, nothing allocated, the four blocks put back.
  EXPECT_TRUE(TraceWith(r.trace, "Allocate(", from2, to2).empty());
  int firstPut = FindTrace(r.trace, "PutImage(", from2);
  ASSERT_GE(firstPut, 0);
  EXPECT_TRUE(TraceWith(r.trace, "Circle(", from2, firstPut).empty());
  EXPECT_TRUE(TraceWith(r.trace, "Ellipse(", from2, firstPut).empty());
  for (int q = 0; q < 4; ++q)
    EXPECT_EQ(r.trace[firstPut + q], "PutImage(" + std::to_string(origins[q][0]) + ", " +
                                         std::to_string(origins[q][1]) + ", " + blocks[q] + ", 0)");
  EXPECT_EQ(TraceWith(r.trace, "WaitEnter()", from2, to2).size(), 1u);
  int wait2 = FindTrace(r.trace, "WaitEnter()", firstPut);
  EXPECT_EQ(r.trace[wait2 - 1], "SetBkColor(9)");
  // The flag went down once and the picture is drawn no more.
  EXPECT_TRUE(TraceWith(r.trace, "GetImage(", from2, to2).empty());
}

TEST(SectionD, RestoredScreenEqualsTheStoredOne) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from1, to1] = SectionSpan(r.trace, 0);
  auto [from2, to2] = SectionSpan(r.trace, 1);
  int wait1 = FindTrace(r.trace, "WaitEnter()", from1);
  int wait2 = FindTrace(r.trace, "WaitEnter()", wait1 + 1);
  int wait3 = FindTrace(r.trace, "WaitEnter()", from2);
  ASSERT_LT(wait2, to1);
  ASSERT_LT(wait3, to2);
  // The first showing's second wait and the second showing's wait both show the finished
  // picture on light blue, before the note is written.
  const Shot& first = ShotAtWait(r, wait1);
  const Shot& stored = ShotAtWait(r, wait2);
  const Shot& restored = ShotAtWait(r, wait3);
  ASSERT_EQ(stored.width, 640);
  ASSERT_EQ(stored.height, 480);
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (stored.IndexAt(x, y) != restored.IndexAt(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // Between the two first waits only colour 0 changes, from blue to light blue: the text box,
  // "KAYON" and the outlines.
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (first.IndexAt(x, y) != stored.IndexAt(x, y)) ++changed;
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(first.IndexAt(150, 470), 0);
  EXPECT_EQ(stored.IndexAt(639, 0), 9);
  EXPECT_NE(first.RgbAt(150, 470), stored.RgbAt(150, 470));
  EXPECT_EQ(stored.RgbAt(150, 470), stored.RgbAt(639, 0));  // colour 0 now looks like 9
}

TEST(SectionD, BlinkingKeyIsTheMenusNextChoice) {
  // The B that ends the blinking is left unread and runs section B at once.
  const CapturedRun& r = CachedRun("{Enter}D{Enter}{Enter}BQQ", "vga");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto [from, to] = SectionSpan(r.trace, 0);
  ASSERT_GE(from, 0);
  int menuRead = FindTrace(r.trace, "ReadKey()", to);
  ASSERT_GE(menuRead, 0);
  EXPECT_EQ(r.trace[menuRead], "ReadKey() -> 66");
  // The menu prepares section B at once: clear, thin lines, yellow.
  EXPECT_EQ(r.trace[menuRead + 1], "ClearViewPort()");
  EXPECT_EQ(r.trace[menuRead + 2], "SetLineStyle(0, 0, 1)");
  EXPECT_EQ(r.trace[menuRead + 3], "SetColor(14)");
  int poll = FindTrace(r.trace, "KeyPressed()", from);
  ASSERT_GE(poll, 0);
  EXPECT_EQ(r.trace[poll], "KeyPressed() -> 1");
  EXPECT_EQ(TraceWith(r.trace, "KeyPressed()", from, to).size(), 1u);
  EXPECT_EQ(TraceWith(r.trace, "Delay(100)", from, to).size(), 1u);
  // The section's last act is to clear the screen to light blue.
  EXPECT_EQ(r.trace[poll + 1], "ClearViewPort()");
  EXPECT_EQ(to, poll + 2);
  EXPECT_TRUE(TraceWith(r.trace, "ReadKey()", from, to).empty());
}

TEST(SectionD, MenuAfterwardsIsLightBlue) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  auto [from, to] = SectionSpan(r.trace, 0);
  auto [from2, to2] = SectionSpan(r.trace, 1);
  // The menu where D is chosen, and the one drawn again after the Enter that ended the
  // blinking (that Enter itself was waiting already, so its read took no shot).
  const Shot& before = ShotAtWait(r, from - 1);
  const Shot& after = ShotAtWait(r, from2 - 1);
  const Shot& inside = ShotAtWait(r, FindTrace(r.trace, "WaitEnter()", from));
  EXPECT_EQ(before.IndexAt(639, 0), 0);
  EXPECT_EQ(after.IndexAt(639, 0), 0);
  EXPECT_EQ(inside.IndexAt(639, 0), 9);
  EXPECT_NE(before.RgbAt(639, 0), after.RgbAt(639, 0));
  EXPECT_EQ(after.RgbAt(639, 0), inside.RgbAt(639, 0));  // colour 0 shows as colour 9
}

TEST(SectionD, NoteAndPaintedOverBallStayOnTheScreen) {
  // The script ends at the blinking's first poll, so the run stops with the note on the screen
  // and the ball just painted over.
  const CapturedRun& r = CachedRun("{Enter}D{Enter}{Enter}", "vga");
  EXPECT_EQ(r.exitCode, 2);
  auto [from, to] = SectionSpan(r.trace, 0);
  const Shot& stored = ShotAtWait(r, FindTrace(r.trace, "WaitEnter()", from));
  const Shot& now = r.screen;
  ASSERT_EQ(now.width, 640);
  int underBall = 0;
  for (int y = 160 - 15; y <= 160 + 15; ++y)
    for (int x = 410 - 15; x <= 410 + 15; ++x)
      if ((x - 410) * (x - 410) + (y - 160) * (y - 160) <= 15 * 15) {
        EXPECT_EQ(now.IndexAt(x, y), 0) << x << ", " << y;
        if (stored.IndexAt(x, y) != 0) ++underBall;
      }
  EXPECT_GT(underBall, 0);  // what lay there (lambda's arcs, layer balls) is gone
  // The note has replaced the summary in the text box; outside it and the ball nothing moved.
  int boxChanged = 0, boxWhite = 0, elsewhere = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inBox = x <= 160 && y >= 320;
      bool inBall = (x - 410) * (x - 410) + (y - 160) * (y - 160) <= 17 * 17;
      bool changed = now.IndexAt(x, y) != stored.IndexAt(x, y);
      if (inBox) {
        boxChanged += changed;
        boxWhite += now.IndexAt(x, y) == 15;
      } else if (!inBall) {
        elsewhere += changed;
      }
    }
  EXPECT_GT(boxChanged, 0);
  EXPECT_GT(boxWhite, 0);
  EXPECT_EQ(elsewhere, 0);
}

TEST(SectionD, EquatorOfBlinkingBallOnlyFromTheSecondShowing) {
  const CapturedRun& r = CachedRun(kTwoShowings, "vga");
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n == 0 ? "first showing" : "second showing");
    auto [from, to] = SectionSpan(r.trace, n);
    std::vector<Figure> figures = Figures(r.trace, from, to);
    ASSERT_GE(figures.size(), 2u);
    for (size_t k = figures.size() - 2; k < figures.size(); ++k) {
      EXPECT_EQ(figures[k].x, 410);
      EXPECT_EQ(figures[k].y, 160);
      EXPECT_EQ(figures[k].r, 16);
      EXPECT_EQ(figures[k].equator.has_value(), n == 1);
    }
  }
}

// ---------------------------------------------------------------- other modes

TEST(SectionD, PlacementsOnTheEgaAndCgaModes) {
  struct Mode {
    const char* adapter;
    int width, height;
    int layer1X[6], layer1Lower, layer1Upper, radius;
    int layer4Upper;
    int blinkX, blinkY, blinkR;
    const char* textBox;
    int textY0, textStep;
  };
  const Mode modes[] = {
      {"ega",
       640,
       350,
       {41, 123, 205, 288, 370, 452},
       158,
       75,
       41,
       2,
       300,
       116,
       16,
       "SetViewPort(0, 320, 160, 349, 1)",
       320,
       15},
      {"cga",
       320,
       200,
       {21, 62, 103, 144, 185, 226},
       87,
       46,
       20,
       -1,
       170,
       66,
       7,
       "SetViewPort(0, 0, 80, 199, 1)",
       0,
       0},
  };
  const CapturedRun& vga = CachedRun(kTwoShowings, "vga");
  auto [vgaFrom, vgaTo] = SectionSpan(vga.trace, 0);
  std::map<std::string, int> vgaLabelX;
  for (const std::string& t : TextsIn(vga.trace, vgaFrom, vgaTo)) {
    int x, y;
    std::string text;
    if (ParseText(t, x, y, text) && x != 0) vgaLabelX[text] = x;
  }
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.adapter);
    const CapturedRun& r = CachedRun(kTwoShowings, m.adapter);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_FALSE(r.shots.empty());
    EXPECT_EQ(r.shots.back().width, m.width);
    EXPECT_EQ(r.shots.back().height, m.height);
    auto [from, to] = SectionSpan(r.trace, 0);
    std::vector<Figure> f = Figures(r.trace, from, to);
    ASSERT_GE(f.size(), 50u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(f[2 * k].x, m.layer1X[k]);
      EXPECT_EQ(f[2 * k].y, m.layer1Lower);
      EXPECT_EQ(f[2 * k + 1].y, m.layer1Upper);
      EXPECT_EQ(f[2 * k].r, m.radius);
    }
    if (m.layer4Upper >= 0) { EXPECT_EQ(f[12 + 1 + 12 + 1 + 12 + 1].y, m.layer4Upper); }
    // Pions sit on the centres of their light cyan balls.
    int pions = 0;
    for (size_t k = 1; k < f.size(); ++k)
      if (f[k].fillColour == 4) {
        ++pions;
        EXPECT_EQ(f[k].x, f[k - 1].x);
        EXPECT_EQ(f[k].y, f[k - 1].y);
        EXPECT_EQ(f[k - 1].fillColour, 11);
      }
    EXPECT_EQ(pions, 4);
    // The blinking particle; its x follows MY.
    EXPECT_EQ(f.back().x, m.blinkX);
    EXPECT_EQ(f.back().y, m.blinkY);
    EXPECT_EQ(f.back().r, m.blinkR);
    // Text box and its lines.
    EXPECT_GE(FindTrace(r.trace, m.textBox, from), from);
    int line = 0;
    std::map<std::string, int> labelX;
    for (const std::string& t : TextsIn(r.trace, from, to)) {
      int x, y;
      std::string text;
      ASSERT_TRUE(ParseText(t, x, y, text));
      if (x == 0) {
        EXPECT_EQ(y, m.textY0 + m.textStep * (line % 10)) << text;
        ++line;
      } else {
        labelX[text] = x;
      }
    }
    EXPECT_EQ(line, 30);
    EXPECT_EQ(labelX, vgaLabelX);  // labels keep their pixel x in every mode
  }
}

}  // namespace
