// Spheres, spinner poses, the lattice piece, the key reader, the two frame builders and the
// rest-pose images.
#include <cmath>
#include <string>
#include <vector>

#include "spinner/spinner.h"
#include "tests/piece_runner.h"

using piece::Block;
using piece::Rect;

namespace {

// ------------------------------------------------------------------ pose formulas

void SetShadedTitleSpinner(double phi) {
  // The reset comes first because it would otherwise overwrite the values set below. Radius 50 and
  // rows 177 and 91 are those of the "vga" case further down; 511 is the column of the shaded
  // spinner, not the 128 that the title leaves in AxisX at its end.
  ResetSpinnerState();
  SpinnerState.SphereRadius = 50;
  SpinnerState.RingRadius = 50 * 1.13;
  SpinnerState.AxisX = 511;
  SpinnerState.BaseY = 177;
  SpinnerState.BackRowY = 91;
  // Setting the angle moves no sphere by itself: the callers still have to run ComputeLowerPose or
  // ComputeUpperPose before they read positions.
  SpinnerState.Phi = phi;
}

struct Point {
  int x, y;
};

// Gives the centres at which the lower spheres appear. Low1X and Low2X are stored one radius
// further out than that, so the radius is taken off again: with AxisX 511 and Low1DX 50, Low1X is
// 511 + 50 + 50 = 611 and the centre is 561. Sphere 0 needs no such correction.
std::vector<Point> LowerDrawn() {
  const SpinnerStateRec& s = SpinnerState;
  return {
      {s.Low0X, s.Low0Y}, {s.Low1X - s.SphereRadius, s.Low1Y}, {s.Low2X + s.SphereRadius, s.Low2Y}};
}

// The upper centres are used as stored, without the radius correction of LowerDrawn. The result is
// a copy, so it outlives the next change to SpinnerState.
std::vector<Point> Upper() {
  const SpinnerStateRec& s = SpinnerState;
  return {{s.Up0X, s.Up0Y}, {s.Up1X, s.Up1Y}, {s.Up2X, s.Up2Y}};
}

// Fifteen steps of 24 degrees make a full turn, so the pose has to be the one at rest again, up to
// rounding.
TEST(SpinnerPose, Frame30StandsAtRestWithLowerSphere0OnTheAxisRow) {
  double phi = 0;
  // Repeated addition carries its own rounding error, which a plain 2 * kPi would not show;
  // positions that lie close to a half pixel could then round differently.
  for (int k = 16; k <= 30; ++k) phi = phi + 2 * kPi / 15;  // as the builder adds it up
  SetShadedTitleSpinner(phi);
  ComputeLowerPose();
  const std::vector<Point> low = LowerDrawn();
  EXPECT_EQ(low[0].x, 511);
  EXPECT_EQ(low[0].y, 177);
  // The rear spheres touch the front one: at AxisX -/+ r on BackRowY, within a pixel.
  EXPECT_LE(std::abs(low[1].x - 561), 1);
  // Sphere 2 is the left one, 511 - 50 = 461, and sphere 1 the right one, 511 + 50 = 561.
  EXPECT_LE(std::abs(low[2].x - 461), 1);
  EXPECT_LE(std::abs(low[1].y - 91), 1);
  EXPECT_LE(std::abs(low[2].y - 91), 1);
  // These two lines fix how the stored columns are built, radius included; LowerDrawn depends on
  // exactly this form.
  EXPECT_EQ(SpinnerState.Low1X, SpinnerState.AxisX + 50 + SpinnerState.Low1DX);
  EXPECT_EQ(SpinnerState.Low2X, SpinnerState.AxisX - 50 + SpinnerState.Low2DX);
  EXPECT_EQ(SpinnerState.Low1Y, SpinnerState.Low1NewY);
  EXPECT_EQ(TopSphereY(), 121);  // R(177 - 56.5) rounds the half up
}

// Frame 31, 0.24 degrees short of a half turn: lower spheres where the upper ones stand at rest.
TEST(SpinnerPose, Frame31SwapsTheRingsWithinAPixel) {
  // Both rest poses are taken at angle 0 and copied out before the helper is called again, since
  // that call resets the shared state they were computed in.
  SetShadedTitleSpinner(0);
  ComputeUpperPose();
  const std::vector<Point> upperAtRest = Upper();
  ComputeLowerPose();
  const std::vector<Point> lowerAtRest = LowerDrawn();

  SetShadedTitleSpinner(kLastShadedPhi + 2 * kPi / 15);
  // A half turn is 3.1415927, so 0.0041888 radians are missing, which is the 0.24 degrees. It also
  // pins kLastShadedPhi to about 2.7185249, one step of 0.4188790 less.
  EXPECT_NEAR(SpinnerState.Phi, 3.1374039, 1e-7);
  ComputeLowerPose();
  ComputeUpperPose();
  const std::vector<Point> low = LowerDrawn(), up = Upper();
  // lower 0 <-> upper 1, lower 1 <-> upper 2, lower 2 <-> upper 0
  const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  // Each pair is {lower, upper} and is checked both ways: the turned lower sphere against the
  // upper one at rest, and the turned upper sphere against the lower one at rest. The last row
  // check allows two pixels instead of one.
  for (const auto& p : pairs) {
    EXPECT_LE(std::abs(low[p[0]].x - upperAtRest[p[1]].x), 1) << p[0];
    EXPECT_LE(std::abs(low[p[0]].y - upperAtRest[p[1]].y), 1) << p[0];
    EXPECT_LE(std::abs(up[p[1]].x - lowerAtRest[p[0]].x), 1) << p[0];
    EXPECT_LE(std::abs(up[p[1]].y - lowerAtRest[p[0]].y), 2) << p[0];
  }
}

// ------------------------------------------------------------------ drawing in an active mode

struct ShadingCase {
  // One angle and radius with the arcs expected for them, in drawing order: the meridian half if
  // there is one, then the equator.
  double angle;
  int r;
  std::vector<std::string> ellipses;
};

// The meridian widths agree with r * |cos(angle)| rounded: at 1.2 * kPi, 50 * 0.809 = 40.45 gives
// 40. The equator heights agree with r / 10 rounded, halves up: 25 gives 3 and 4 gives 0. Angle 0
// still has a meridian, while -0.1 and 2 * kPi have none. Being a function with a static table, it
// serves both the drawing lambda, which captures nothing, and the later comparison.
const std::vector<ShadingCase>& ShadingCases() {
  static const std::vector<ShadingCase> cases = {
      {0, 50, {"Ellipse(100, 100, 270, 90, 50, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {kPi / 2, 50, {"Ellipse(100, 100, 90, 270, 0, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {kPi, 50, {"Ellipse(100, 100, 270, 90, 50, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {1.2 * kPi, 50, {"Ellipse(100, 100, 270, 90, 40, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {3 * kPi / 2,
       50,
       {"Ellipse(100, 100, 90, 270, 0, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {kMeridianAngle105,
       50,
       {"Ellipse(100, 100, 90, 270, 13, 50)", "Ellipse(100, 100, 180, 360, 50, 5)"}},
      {kMeridianAngle105,
       25,
       {"Ellipse(100, 100, 90, 270, 6, 25)", "Ellipse(100, 100, 180, 360, 25, 3)"}},
      {-0.1, 50, {"Ellipse(100, 100, 180, 360, 50, 5)"}},
      {2 * kPi, 50, {"Ellipse(100, 100, 180, 360, 50, 5)"}},
      {0, 4, {"Ellipse(100, 100, 270, 90, 4, 4)", "Ellipse(100, 100, 180, 360, 4, 0)"}},
  };
  return cases;
}

TEST(DrawSphere, MeridianHalfAndWidthFollowTheAngleAndTheEquatorIsAlwaysDrawn) {
  CapturedRun r = piece::RunInMode("vga", [] {
    for (const ShadingCase& c : ShadingCases()) {
      // The angle reaches DrawSphereShading through the shared state, not as an argument, so it
      // must be set before each call.
      SpinnerState.MeridianAngle = c.angle;
      SetColor(7);  // a marker between cases
      DrawSphereShading(100, 100, static_cast<int16_t>(c.r));
    }
  });
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> body = piece::BodyTrace(r);
  std::vector<std::vector<std::string>> got;
  // Each marker opens a new list and the arcs after it go into that list, so a case that drew
  // nothing would still hold its place. Arcs before the first marker are dropped.
  for (const std::string& line : body) {
    if (line == "SetColor(7)")
      got.emplace_back();
    else if (!got.empty() && line.rfind("Ellipse(", 0) == 0)
      got.back().push_back(line);
  }
  // Stops here on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(got.size(), ShadingCases().size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], ShadingCases()[i].ellipses)
        << "angle " << ShadingCases()[i].angle << " r " << ShadingCases()[i].r;
}

// The order matters on screen: a fill that came after the arcs would paint over them. The whole
// body trace is compared, so an extra traced call fails the test too.
TEST(DrawSphere, FillsFirstThenShades) {
  CapturedRun r = piece::RunInMode("vga", [] {
    SpinnerState.MeridianAngle = kMeridianAngle105;
    DrawSphere(200, 150, 50);
  });
  const std::vector<std::string> expected = {"FillEllipse(200, 150, 50, 50)",
                                             "Ellipse(200, 150, 90, 270, 13, 50)",
                                             "Ellipse(200, 150, 180, 360, 50, 5)"};
  EXPECT_EQ(piece::BodyTrace(r), expected);
}

struct CavityCase {
  // The radius, then the values for AxisX, CavityY0 and CavityY1.
  int r, x, y0, y1;
  std::vector<std::string> calls;  // fill styles and sphere centres, in order
};

// The layers hold four, three and two spheres, in fill colours 5, 13 and 11. For r = 50 the first
// starts at (300 - 50, 286), the second is t = 57 higher at 286 - 57 = 229 with its last sphere s
// = 29 lower at 258, and the third lies at 200 + 57 = 257.
TEST(DrawLatticeCavity, NineSpheresInThreeLayersWithTheirOffsets) {
  static const std::vector<CavityCase> cases = {
      // r = 50: s = 29, t = 57
      {50,
       300,
       200,
       286,
       {"SetFillStyle(1, 5)", "FillEllipse(250, 286, 50, 50)", "FillEllipse(350, 286, 50, 50)",
        "FillEllipse(400, 200, 50, 50)", "FillEllipse(300, 200, 50, 50)", "SetFillStyle(1, 13)",
        "FillEllipse(250, 229, 50, 50)", "FillEllipse(350, 229, 50, 50)",
        "FillEllipse(450, 258, 50, 50)", "SetFillStyle(1, 11)", "FillEllipse(300, 257, 50, 50)",
        "FillEllipse(400, 257, 50, 50)"}},
      // r = 25: s = 14, t = 29
      {25,
       100,
       100,
       143,
       {"SetFillStyle(1, 5)", "FillEllipse(75, 143, 25, 25)", "FillEllipse(125, 143, 25, 25)",
        "FillEllipse(150, 100, 25, 25)", "FillEllipse(100, 100, 25, 25)", "SetFillStyle(1, 13)",
        "FillEllipse(75, 114, 25, 25)", "FillEllipse(125, 114, 25, 25)",
        "FillEllipse(175, 128, 25, 25)", "SetFillStyle(1, 11)", "FillEllipse(100, 129, 25, 25)",
        "FillEllipse(150, 129, 25, 25)"}},
  };
  // The lambda has no captures, so the case reaches it through this static pointer, which must be
  // set before each run.
  static const CavityCase* current = nullptr;
  for (const CavityCase& c : cases) {
    current = &c;
    CapturedRun r = piece::RunInMode("vga", [] {
      // Starts from an angle other than the expected one, so that the check after the run proves
      // DrawLatticeCavity sets kMeridianAngle105 itself.
      SpinnerState.MeridianAngle = 0;
      SpinnerState.SphereRadius = static_cast<int16_t>(current->r);
      SpinnerState.AxisX = static_cast<int16_t>(current->x);
      SpinnerState.CavityY0 = static_cast<int16_t>(current->y0);
      SpinnerState.CavityY1 = static_cast<int16_t>(current->y1);
      DrawLatticeCavity();
    });
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> body = piece::BodyTrace(r);
    std::vector<std::string> got;
    for (const std::string& l : body)
      if (l.rfind("SetFillStyle", 0) == 0 || l.rfind("FillEllipse", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, c.calls) << "r " << c.r;
    EXPECT_DOUBLE_EQ(SpinnerState.MeridianAngle, kMeridianAngle105);
    // Every sphere has the left meridian: 13 pixels wide at r = 50, 6 at r = 25.
    const std::string w = c.r == 50 ? ", 90, 270, 13, 50)" : ", 90, 270, 6, 25)";
    // The searched text includes the angles 90 and 270 as well as the width, so equator arcs and
    // fills are not counted: one match for each of the nine spheres.
    int meridians = 0;
    for (const std::string& l : body) meridians += l.find(w) != std::string::npos;
    EXPECT_EQ(meridians, 9);
    EXPECT_EQ(FindTrace(body, "SetColor"), -1);  // the outline colour is the caller's
  }
}

// Five keys are sent but six reads are made, because {Right} takes two: first 0, then its scan
// code 77. The digit and the exclamation mark come back unchanged.
TEST(ReadKeyUpper, UpperCasesLettersOnlyAndReadsExtendedKeysInTwoSteps) {
  // Static so that the lambda can fill it without a capture, and therefore cleared below in case
  // the test is repeated in one process.
  static std::vector<int> got;
  got.clear();
  CapturedRun r = piece::RunInMode(
      "vga",
      [] {
        for (int i = 0; i < 6; ++i) {
          ReadKeyUpper();
          // ReadKeyUpper leaves its result in the global KeyCode. The cast keeps the stored number
          // within 0 to 255, whatever the sign of a plain char.
          got.push_back(static_cast<unsigned char>(KeyCode));
        }
      },
      "qz5!{Right}");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(got, (std::vector<int>{'Q', 'Z', '5', '!', 0, 77}));
}

// ------------------------------------------------------------------ the title animation

struct TitleFramesCase {
  const char* adapter;
  // Both corners belong to the rectangle, so the width is x2 - x1 + 1: 639 - 401 + 1 = 239 for the
  // shaded frames on "vga".
  Rect shaded, spoke;
  int shadedWidth, spokeWidth;
  std::string restPut;  // frame 30 put at the top centre (block named later)
  // The two strips share one row: the foot starts on the last row of the body, 227 on "vga".
  Rect foot, body;
  std::string frame30LowerSphere0;
  // spinner state left by the title
  int r, axisX, baseY, backRowY, cavityY0, cavityY1, imageLeftX;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the adapter name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TitleFramesCase& c, std::ostream* os) { *os << c.adapter; }

class TitleFrames : public testing::TestWithParam<TitleFramesCase> {};

TEST_P(TitleFrames, RectanglesRestPoseAndLeftStateMatchTheFormulas) {
  const TitleFramesCase& c = GetParam();
  CapturedRun r = RunHeadless("{Enter}Q", c.adapter);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The wait for Enter marks the end of the title's preparation in the trace. If it were absent,
  // the index of -1 would fail the allocation checks below.
  const int wait = FindTrace(r.trace, "WaitEnter()");
  const std::vector<Block> blocks = piece::Blocks(r.trace);
  // 16 shaded frames, 2 rest-pose strips and 16 spoke frames. It has to be an ASSERT, since
  // indexes up to 33 are used from here on.
  ASSERT_EQ(blocks.size(), 34u);
  for (const Block& b : blocks) EXPECT_LT(b.allocLine, wait);  // all taken during the title

  // Blocks 0..15 are frames 16..31, 16 the foot strip, 17 the body, 18..33 frames 0..15.
  for (int k = 0; k < 16; ++k) {
    const Block& shaded = blocks[k];
    const Block& spoke = blocks[18 + k];
    EXPECT_EQ(shaded.taken, c.shaded) << "frame " << 16 + k;
    EXPECT_EQ(spoke.taken, c.spoke) << "frame " << k;
    // The size table goes by frame number and not by order of allocation: block 0 belongs to entry
    // 16, and block 18 to entry 0.
    EXPECT_EQ(FrameImageSizes[16 + k], shaded.size);
    EXPECT_EQ(FrameImageSizes[k], spoke.size);
    // Each shaded frame is wiped at once with an exclusive-or put of itself.
    const int got = FindTrace(r.trace, "GetImage(", shaded.allocLine);
    EXPECT_EQ(r.trace[got + 1], "PutImage(" + std::to_string(c.shaded.x1) + ", 0, #" +
                                    std::to_string(shaded.id) + ", 1)");
  }
  EXPECT_EQ(c.shaded.Width(), c.shadedWidth);
  EXPECT_EQ(c.spoke.Width(), c.spokeWidth);

  // Frame 30 (block 14) is drawn with lower sphere 0 on the axis row.
  EXPECT_GE(FindTrace(r.trace, c.frame30LowerSphere0, blocks[13].allocLine), 0);
  // The search starts where frame 29's block is taken, and a hit before frame 30's own block ties
  // the sphere to frame 30. The check above is needed as well, since a missing line gives -1 and
  // would pass this one.
  EXPECT_LT(FindTrace(r.trace, c.frame30LowerSphere0, blocks[13].allocLine), blocks[14].allocLine);

  // Rest pose: frame 30 copied to the top centre, then the foot strip and the body stored and
  // wiped, in that order, before the spoke builder starts.
  const int put = FindTrace(r.trace, c.restPut + "#" + std::to_string(blocks[14].id) + ", 0)");
  // The 0 at the end of the searched line is the plain copy mode, unlike the 1 of the exclusive-or
  // wipes.
  ASSERT_GE(put, 0) << c.restPut;
  EXPECT_LT(put, blocks[16].allocLine);
  EXPECT_EQ(blocks[16].taken, c.foot);
  EXPECT_EQ(blocks[17].taken, c.body);
  // Each strip is wiped by the very next call after its GetImage, put back at its own top left
  // corner so that the pixels cancel to 0.
  for (const Block* b : {&blocks[16], &blocks[17]}) {
    const int got = FindTrace(r.trace, "GetImage(", b->allocLine);
    EXPECT_EQ(r.trace[got + 1], "PutImage(" + std::to_string(b->taken.x1) + ", " +
                                    std::to_string(b->taken.y1) + ", #" + std::to_string(b->id) +
                                    ", 1)");
  }
  // The shift and the left edge add up to the column of the rest-pose put: 152 + 46 = 198 on "vga"
  // and "ega", 75 + 46 = 121 on "cga".
  EXPECT_EQ(ImageShiftX, 46);
  EXPECT_EQ(ImageLeftX, c.imageLeftX);
  EXPECT_NE(SpinnerImage, nullptr);
  EXPECT_NE(SpinnerFootImage, nullptr);

  // Spinner state as the title leaves it for the sections.
  const SpinnerStateRec& s = SpinnerState;
  // These are the spoke builder's values, as it runs last: the axis is at 128 on "vga", no longer
  // at the shaded spinner's 511. In each case the cavity rows are as far apart as BaseY and
  // BackRowY, for "vga" 381 - 295 = 177 - 91 = 86.
  EXPECT_EQ(s.SphereRadius, c.r);
  EXPECT_DOUBLE_EQ(s.RingRadius, c.r * 1.13);
  EXPECT_EQ(s.AxisX, c.axisX);
  EXPECT_EQ(s.BaseY, c.baseY);
  EXPECT_EQ(s.BackRowY, c.backRowY);
  EXPECT_EQ(s.CavityY0, c.cavityY0);
  EXPECT_EQ(s.CavityY1, c.cavityY1);
  EXPECT_DOUBLE_EQ(s.MeridianAngle, kMeridianAngle105);
  // Sixteen steps of 24 degrees are 384; the angle is not brought back below a full turn. The
  // tolerance absorbs the rounding of the repeated additions.
  EXPECT_NEAR(s.Phi, 16 * 2 * kPi / 15, 1e-9);
  EXPECT_FALSE(s.FirstFrame);
  // One past the last spoke frame, 15.
  EXPECT_EQ(s.FrameIndex, 16);
}

// The values are matched to the struct's fields by position, so a field added or moved there must
// be added or moved in each case here. "ega" keeps the columns of "vga" and changes rows, while
// "cga" halves the sphere radius. The closing lambda makes the adapter name the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Modes, TitleFrames,
                         testing::Values(TitleFramesCase{"vga",
                                                         {401, 0, 639, 227},
                                                         {18, 0, 258, 227},
                                                         239,
                                                         241,
                                                         "PutImage(198, 17, ",
                                                         {270, 227, 345, 245},
                                                         {196, 17, 456, 227},
                                                         "FillEllipse(511, 177, 50, 50)",
                                                         50,
                                                         128,
                                                         177,
                                                         91,
                                                         295,
                                                         381,
                                                         152},
                                         TitleFramesCase{"ega",
                                                         {401, 0, 639, 165},
                                                         {18, 0, 258, 165},
                                                         239,
                                                         241,
                                                         "PutImage(198, 12, ",
                                                         {270, 165, 345, 178},
                                                         {196, 12, 456, 165},
                                                         "FillEllipse(511, 129, 50, 50)",
                                                         50,
                                                         128,
                                                         129,
                                                         43,
                                                         215,
                                                         301,
                                                         152},
                                         TitleFramesCase{"cga",
                                                         {200, 0, 319, 95},
                                                         {9, 0, 129, 95},
                                                         120,
                                                         121,
                                                         "PutImage(121, 7, ",
                                                         {154, 94, 195, 102},
                                                         {119, 7, 249, 94},
                                                         "FillEllipse(255, 74, 25, 25)",
                                                         25,
                                                         64,
                                                         74,
                                                         30,
                                                         102,
                                                         146,
                                                         75}),
                         [](const auto& info) { return std::string(info.param.adapter); });

// What the title shows while it waits for Enter: the spoke spinner stopped at the top left, the
// shaded area and the top centre empty.
TEST(TitleFrames, OnlyTheStoppedSpokeSpinnerRemainsOnTheTitle) {
  CapturedRun r = RunHeadless("{Enter}Q", "vga");
  // Calling front() on an empty list would be undefined, so the test stops here if no picture was
  // taken.
  ASSERT_FALSE(r.shots.empty());
  const Shot& title = r.shots.front();
  // Counts the pixels that are not 0, borders included; a result of 0 means the rectangle is
  // empty.
  auto emptyRect = [&](int x1, int y1, int x2, int y2) {
    int lit = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) lit += title.IndexAt(x, y) != 0;
    return lit;
  };
  EXPECT_EQ(emptyRect(401, 0, 639, 227), 0);   // shaded rectangle cleared
  // Starts at 260 because the spoke frames reach column 258 and overlap the left part of the body
  // strip; row 245 takes in the foot strip too.
  EXPECT_EQ(emptyRect(260, 17, 456, 245), 0);  // rest pose wiped (right of the spoke frames)
  // Frame 15 at 384 degrees: the top sphere at (128, 121) in 13 drawn over the lower spheres;
  // lower sphere 0 at (151, 172) in 5, its radius line in 14 pointing down and to the right.
  EXPECT_EQ(title.IndexAt(108, 121), 13);
  // Thirty rows straight below the centre (151, 172) is inside the radius of 50 but off the radius
  // line, so the fill shows.
  EXPECT_EQ(title.IndexAt(151, 202), 5);
  // 384 degrees is 24 past a full turn, so thirty rows down the line has moved 30 * tan(24
  // degrees) = 13.4 columns to the right: 151 + 13 = 164.
  EXPECT_EQ(title.IndexAt(164, 202), 14);
  // No shading arcs on the spoke spinner: its equator row below the top sphere is plain fill.
  EXPECT_EQ(title.IndexAt(128 - 30, 121 + 3), 13);
}

}  // namespace
