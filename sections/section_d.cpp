// Section D: the lattice summary.
//
// On a light blue screen the space of spheres is drawn from above, layer by layer, as two
// mirrored halves of a close-packed lattice that meet along a ditch four layers deep. Over it
// stands a chart of the early particles, each a ball or a wire globe whose radius is in
// proportion to its mass (the basic sphere standing for 939 MeV), with labels, a legend and a
// summary text. The first showing of a run builds the picture and keeps it as four quarter
// images; every later showing puts them back at once. The section ends with a note and a
// blinking ball for the 389.2 MeV particle nobody has found, until a key is waiting; that key
// is left for whoever reads the keyboard next.
//
// The drawing procedures work on the section's globals below (BallX, BallY, the fill tweaks)
// and on the graphics settings, as the rest of the essay does.
#include <cmath>
#include <cstdint>

#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/sections.h"
#include "spinner/spinner.h"

namespace {

// ---------------------------------------------------------------- state of one call
struct LatticePoint {
  double x, y, z;
};

// Sphere centres in model units, indexed [column 1..20][row 1..12][layer 1..5] (index 0 unused).
// Columns 11..20 mirror columns 1..10 across the ditch's centre line.
LatticePoint LatticeTable[21][13][6];

double LatticeUnit;        // U: the sphere radius in model units, 1000 * MX / 639
int16_t BallRadius;        // screen radius of a lattice ball
int16_t BallX, BallY;      // centre of the next ball or wire globe
int16_t MirrorX, MirrorY;  // centre of the next mirror ball
uint16_t WireRadius;       // radius of the next wire globe
int16_t WireGap;           // extra gap between the latitude lines of the next wire globe
int16_t FillNudge;         // 1: fill one pixel further right and one pixel larger
int16_t FillShift;         // 1: fill one pixel further right
int16_t FillShrink;        // 1: fill one pixel smaller
int16_t OutlineGrow;       // 2: fill, outline and meridian two pixels larger
bool NoEquator;            // leave out the equator arc

// Model units to screen: x through the lattice's scale, y about the ditch's centre line MY / 3.
int16_t ScreenXOf(double v) { return R(v / 14.75 / 1.65); }
int16_t ScreenYOf(double w) { return R(GetMaxY() / 3.0 + w / 24); }

// ---------------------------------------------------------------- texts
// Each text fills the ten lines of the text box at the lower left; every line is padded to the
// box's width so that the lines of one text line up.
// clang-format off
const TextLine kIntroText[10] = {
    {0, "WATCH THE SPACE OF  "},
    {1, "SPHERES IN THE      "},
    {2, "VACUUM BUILD UP     "},
    {3, "LAYER BY LAYER. SEE "},
    {4, "THE DITCH THAT IS   "},
    {5, "FOUR LAYERS DEEP.   "},
    {6, "MOST OF THE FIRST   "},
    {7, "EARLY PARTICLES ARE "},
    {8, "SHOWN IN A GEOMETRIC"},
    {9, "RELATIONSHIP.  WAIT."},
};

const TextLine kSummaryText[10] = {
    {0, "THIS IS A SUMMARY"},
    {1, "OF NUCLEOFORM.   "},
    {2, "THE NUCLEAR      "},
    {3, "PARTICLES WERE   "},
    {4, "FOUND TO HAVE A  "},
    {5, "SIMPLE GEOMETRY  "},
    {6, "WHERE EACH RADIUS"},
    {7, "WAS PROPORTIONAL "},
    {8, "TO PARTICLE MASS."},
    {9, "      PRESS ENTER"},
};

const TextLine kNoteText[10] = {
    {0, "NOTE THE BLINKING   "},
    {1, "PARTICLE. NO 389.2  "},
    {2, "MEV PARTICLE HAS    "},
    {3, "BEEN FOUND. ROTAVEX "},
    {4, "EXPLAINS THIS. THE  "},
    {5, "BOTTOM LAYERS TOUCH "},
    {6, "IN A UNIQUE WAY,    "},
    {7, "WHICH WILL BE       "},
    {8, "EXPLAINED           "},
    {9, "ALSO.  PRESS ENTER  "},
};
// clang-format on

// The maker's notice as one line, written far outside the screen, where it never shows (the
// title box shows it as three lines, MakerNotice in shell/title.cpp).
const char* const kOffScreenNotice = "ROTAVEX (C) BY ITS MAKER. ALL RIGHTS RESERVED.";

// The text box: (0, 320 * UnitY) to (R(160 * MX / 639), MY).
void ClearTextBox() {
  int16_t unitY = R(GetMaxY() / 479.0);
  SetViewPort(0, 320 * unitY, R(160.0 * GetMaxX() / 639), GetMaxY(), true);
  ClearViewPort();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

// Line k of a text at (0, unitY * (320 + 15 k)).
void WriteTextBox(const TextLine (&lines)[10]) {
  const int16_t unitY = R(GetMaxY() / 479.0);
  WriteTextBlock(0, 320, 15, unitY, lines);
}

// ---------------------------------------------------------------- balls and globes
void SetLayerColour(int16_t k) {
  switch (k) {
    case 1: SetColor(6); break;
    case 2: SetColor(5); break;
    case 3: SetColor(61); break;
    case 4: SetColor(59); break;
    default: break;
  }
}

// The thin black outline of a ball of radius r at (x, y): the right half of a narrow meridian,
// the outline circle and, if asked, the lower half of a flat equator. Thick lines again after.
void DrawBallOutline(int16_t x, int16_t y, uint16_t r, int16_t grow, bool equator) {
  SetColor(0);
  SetLineStyle(kSolidLn, 0, 1);
  Ellipse(x, y, 270, 90, R(0.15 * r), r + grow);
  Circle(x, y, r + grow);
  if (equator) Ellipse(x, y, 180, 360, r, R(0.15 * r));
  SetLineStyle(kSolidLn, 0, 3);
}

// A ball at (BallX, BallY): a disc of concentric circles two pixels apart in the current colour
// and line width, then the outline; the fill tweaks apply.
void DrawLayerBall(uint16_t r) {
  int16_t limit = static_cast<int16_t>(r + FillNudge - FillShrink + OutlineGrow);
  for (int16_t rho = 0; rho < limit; rho += 2) Circle(BallX + FillNudge + FillShift, BallY, rho);
  DrawBallOutline(BallX, BallY, r, OutlineGrow, !NoEquator);
}

// A lattice ball at (MirrorX, MirrorY), without tweaks.
void DrawMirrorBall() {
  for (int16_t rho = 0; rho < BallRadius; rho += 2) Circle(MirrorX, MirrorY, rho);
  DrawBallOutline(MirrorX, MirrorY, BallRadius, 0, true);
}

// A lattice ball at (BallX, BallY) whose fill stops one pixel short of the outline.
void DrawPlainBall() {
  SetLineStyle(kSolidLn, 0, 3);
  for (int16_t rho = 0; rho < BallRadius - 1; rho += 2) Circle(BallX, BallY, rho);
  DrawBallOutline(BallX, BallY, BallRadius, 0, true);
}

// A wire globe of radius r at (BallX, BallY): the lower halves of latitude ellipses, 2 + gap
// pixels apart, above and below the centre in the current colour, then the black outline.
void DrawWireGlobe(uint16_t& r, int16_t gap) { DrawGlobeFigure(BallX, BallY, int16_t(r), gap); }

// A thin-lined globe in `colour` at (x, y).
void DrawGlobeAt(int colour, int16_t x, int16_t y, uint16_t radius, int16_t gap) {
  SetColor(colour);
  SetLineStyle(kSolidLn, 0, 1);
  WireGap = gap;
  WireRadius = radius;
  BallX = x;
  BallY = y;
  DrawWireGlobe(WireRadius, WireGap);
}

// A tweak-aware ball in `colour` at (x, y).
void DrawBallAt(int colour, int16_t x, int16_t y, uint16_t radius) {
  SetColor(colour);
  BallX = x;
  BallY = y;
  DrawLayerBall(radius);
}

// ---------------------------------------------------------------- the lattice
void BuildLatticeTable() {
  const double U = LatticeUnit;
  for (int i = 1; i <= 10; ++i) {
    for (int j = 1; j <= 3; ++j) {
      double x1 = (j == 2) ? 2 * i * U : (2 * i - 1) * U;
      double y1 = (1 + (j - 1) * 1.7320508) * U;
      LatticeTable[i][j][1] = {x1, y1, U};
      LatticeTable[i + 10][j][1] = {x1, -y1, U};
      LatticeTable[i][j][2] = {2 * i * U, 1.5773502 * U, 2.632988 * U};
      LatticeTable[i + 10][j][2] = {2 * i * U, -1.5773502 * U, 2.632988 * U};
      LatticeTable[i][j][3] = {(2 * i + 1) * U, 2.1547 * U, 4.265976 * U};
      LatticeTable[i + 10][j][3] = {(2 * i + 1) * U, -2.1547 * U, 4.265976 * U};
      LatticeTable[i][j][4] = {(2 * i + 2) * U, 2.7320508 * U, 5.898964 * U};
      LatticeTable[i + 10][j][4] = {(2 * i + 2) * U, -2.7320508 * U, 5.898964 * U};
      // Layer 5 has no mirror half: only its x and z are kept there.
      LatticeTable[i][j][5] = {(2 * i + 3) * U, 3.3094 * U, 7.532922 * U};
      LatticeTable[i + 10][j][5].x = (2 * i + 3) * U;
      LatticeTable[i + 10][j][5].z = 7.532922 * U;
    }
  }
}

// Eta, in the ditch at the start of layer 2.
void DrawLayerTwoEta() {
  DrawGlobeAt(10, ScreenXOf(2 * LatticeUnit), R(GetMaxY() / 3.0), R(BallRadius / 1.65), 5);
}

// Sigma, over the ditch during layer 3.
void DrawLayerThreeSigma() {
  DrawGlobeAt(15, ScreenXOf(7 * LatticeUnit), R(1.15 * GetMaxY() / 3), R(1.27 * BallRadius), 5);
}

// Four layers, lowest first; each gets six balls on either side of the centre line. The bars
// the chart stands on come just before layer 4.
void BuildLayers() {
  const double U = LatticeUnit;
  const int MY = GetMaxY();
  for (int16_t k = 1; k <= 4; ++k) {
    SetLayerColour(k);
    if (k == 4) {
      SetFillStyle(kSolidFill, 61);
      Bar(ScreenXOf(4.25 * U), ScreenYOf(2231.0 * MY / 479), ScreenXOf(11.75 * U),
          ScreenYOf(4808.0 * MY / 479));
      Bar(ScreenXOf(5.25 * U), ScreenYOf(2808.0 * MY / 479), ScreenXOf(10.75 * U),
          ScreenYOf(5962.0 * MY / 479));
    }
    for (int16_t c = 1; c <= 6; ++c) {
      if (k == 2 && c == 1) DrawLayerTwoEta();
      if (k == 3 && c == 3) DrawLayerThreeSigma();
      BallX = ScreenXOf(LatticeTable[c][1][k].x - 2 * U);
      MirrorX = ScreenXOf(LatticeTable[c + 10][1][k].x - 2 * U);
      BallY = ScreenYOf(LatticeTable[c][1][k].y);
      MirrorY = ScreenYOf(LatticeTable[c + 10][1][k].y);
      if (c > 1) {
        SetLayerColour(k);
        DrawLayerBall(BallRadius);
        SetLayerColour(k);
        DrawMirrorBall();
      }
      if (c == 6) {
        // One more ball at the right end of the row: here the 2U is not taken off.
        BallX = ScreenXOf(LatticeTable[6][1][k].x);
        MirrorX = ScreenXOf(LatticeTable[16][1][k].x);
        BallY = ScreenYOf(LatticeTable[c][1][k].y);
        MirrorY = ScreenYOf(LatticeTable[c + 10][1][k].y);
        SetLayerColour(k);
        DrawLayerBall(BallRadius);
        SetLayerColour(k);
        DrawMirrorBall();
      }
    }
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  }
}

// ---------------------------------------------------------------- the particle chart
void DrawParticleChart() {
  const double U = LatticeUnit;
  const int MY = GetMaxY();
  const int16_t Yc = R(MY / 3.0);
  const double layer4Y = 2.7320508 * U;
  const double layer5Y = 3.3094 * U;

  // Basic spheres on the upper bar, each with a pion.
  for (int16_t c = 2; c <= 5; ++c) {
    DrawBallAt(11, ScreenXOf((2 * c + 1) * U), ScreenYOf(1732.05 * MY / 479 + layer4Y), BallRadius);
    SetColor(4);
    FillShift = 1;
    if (MY == 479) BallY = R(298.0 * MY / 479);
    DrawLayerBall(R(139 * BallRadius / 939.0));
    FillShift = 0;
  }
  // Basic spheres on the lower bar.
  for (int16_t c = 2; c <= 4; ++c)
    DrawBallAt(11, ScreenXOf((2 * c + 2) * U), ScreenYOf(3464.1 * MY / 479 + layer4Y), BallRadius);

  // Yellow spheres of the fourth level, with a slightly larger outline.
  OutlineGrow = 2;
  DrawBallAt(14, ScreenXOf(6 * U), ScreenYOf(577.35 * MY / 479 + layer5Y), BallRadius - 1);
  DrawBallAt(14, ScreenXOf(5 * U), ScreenYOf(2309.4 * MY / 479 + layer5Y), BallRadius - 1);
  DrawBallAt(14, ScreenXOf(8 * U), ScreenYOf(1732.05 * MY / 479 + layer5Y), BallRadius - 1);
  DrawBallAt(14, ScreenXOf(7 * U), ScreenYOf(3464.1 * MY / 479 + layer5Y), BallRadius - 1);
  OutlineGrow = 0;

  // Kaon.
  SetLineStyle(kSolidLn, 0, 3);
  FillNudge = 1;
  DrawBallAt(12, ScreenXOf(6.5 * U), ScreenYOf(2020.725 * MY / 479 + layer5Y),
             R(BallRadius / 1.9 - 1));
  FillNudge = 0;

  // Muon; from here on the balls of this call have no equator.
  SetLineStyle(kSolidLn, 0, 3);
  FillShrink = 1;
  NoEquator = true;
  DrawBallAt(15, ScreenXOf(10 * U), ScreenYOf(1732.05 * MY / 479 + layer5Y),
             R(210 * BallRadius / 939.0));
  FillShrink = 0;

  // One more yellow sphere.
  SetColor(14);
  BallX = ScreenXOf(10.75 * U);
  BallY = ScreenYOf(2482.05 * MY / 479 + layer5Y);
  DrawPlainBall();

  // The heavy particles in the ditch.
  DrawGlobeAt(14, ScreenXOf(4 * U), Yc, R(3.59 * BallRadius / 2), 5);             // omega
  DrawGlobeAt(12, ScreenXOf(12 * U), Yc, R(1.4 * BallRadius), 3);                 // xi
  DrawGlobeAt(2, ScreenXOf(9 * U), Yc, R(2.05 * BallRadius * 577.35 / 1000), 3);  // lambda

  SetLineStyle(kSolidLn, 0, 1);
  OutTextXY(700, 740, kOffScreenNotice);
}

void DrawLabels() {
  const int MY = GetMaxY();
  const int16_t L = 25;
  const int16_t Yc = R(MY / 3.0);
  auto dy = [MY](double k) { return R(k * MY / 479); };

  SetTextStyle(kDefaultFont, 0, 2);
  SetColor(15);
  OutTextXY(R(0.28 * L), Yc + dy(10), "ETA");
  OutTextXY(4 * L + R(0.9 * L), Yc + R(3.2 * L), "OMEGA");
  OutTextXY(8 * L + R(1.4 * L), Yc + 2 * L + dy(24.7), "SIGMA");
  OutTextXY(12 * L + R(0.9 * L), Yc + 2 * L + dy(10), "LAMBDA");
  OutTextXY(16 * L + R(1.4 * L), Yc + 2 * L + dy(10), "XI(CASCADE)");
  SetColor(0);
  OutTextXY(5 * L + R(1.52 * L), Yc + 8 * L + dy(27.5), "KAYON");
  SetColor(15);
  OutTextXY(13 * L + R(1.9 * L), Yc + 7 * L + dy(10), "MUON");
  OutTextXY(4 * L + R(1.23 * L), Yc + 4 * L + dy(30), "PION");
  OutTextXY(18 * L + R(1.9 * L), Yc + 5 * L + dy(47), "NEUTRONS?");
  Line(20 * L, Yc + 5 * L + dy(47), 20 * L, Yc + 5 * L + dy(27));

  SetTextStyle(kDefaultFont, 0, 1);
  const int16_t legendX = 17 * L + R(2.4 * L);
  const int16_t legendY = Yc + 9 * L;
  OutTextXY(legendX, legendY + dy(10), "YELLOW MEANS 4TH");
  OutTextXY(legendX, legendY + dy(30), "LEVEL OF BASIC");
  OutTextXY(legendX, legendY + dy(50), "SPHERES");
}

// The finished screen as four quarter images, kept for the rest of the run.
void StoreQuarters(void*& quarterA, void*& quarterB, void*& quarterC, void*& quarterD) {
  const int MX = GetMaxX(), MY = GetMaxY();
  const int hx = MX / 2, hy = MY / 2;
  struct Quarter {
    int x1, y1, x2, y2;
    void*& buffer;
  };
  Quarter quarters[4] = {{0, 0, hx, hy, quarterA},
                         {hx + 1, 0, MX, hy, quarterB},
                         {0, hy + 1, hx, MY, quarterC},
                         {hx + 1, hy + 1, MX, MY, quarterD}};
  for (Quarter& q : quarters) {
    uint16_t size = ImageSize(q.x1, q.y1, q.x2, q.y2);
    q.buffer = Allocate(size);
    GetImage(q.x1, q.y1, q.x2, q.y2, q.buffer);
  }
}

void RestoreQuarters(void* quarterA, void* quarterB, void* quarterC, void* quarterD) {
  const int MX = GetMaxX(), MY = GetMaxY();
  SetViewPort(0, 0, MX, MY, true);
  PutImage(0, 0, quarterA, kCopyPut);
  PutImage(MX / 2 + 1, 0, quarterB, kCopyPut);
  PutImage(0, MY / 2 + 1, quarterC, kCopyPut);
  PutImage(MX / 2 + 1, MY / 2 + 1, quarterD, kCopyPut);
}

// The particle that has not been found: a white ball in the ditch, painted over in colour 0
// after 100 ms, again and again until a key is waiting. The key is not read.
void BlinkMissingParticle() {
  BallRadius = R(41 * (GetMaxX() / 639.0) * 389.174 / 939);
  BallX = 10 * R(41.0 * GetMaxY() / 479);
  BallY = R(GetMaxY() / 3.0);
  SetColor(15);
  do {
    DrawLayerBall(BallRadius - 1);
    Delay(100);
    SetColor(0);
    DrawLayerBall(BallRadius - 1);
    SetColor(15);
  } while (!KeyPressed());
}

void ResetCallState() {
  BallRadius = BallX = BallY = MirrorX = MirrorY = 0;
  WireRadius = 0;
  WireGap = FillNudge = FillShift = FillShrink = OutlineGrow = 0;
  NoEquator = false;
  LatticeUnit = 0;
}

}  // namespace

void RunSectionD(bool& summaryFlag, void*& quarterA, void*& quarterB, void*& quarterC,
                 void*& quarterD) {
  ResetCallState();
  const int MX = GetMaxX(), MY = GetMaxY();
  LatticeUnit = 1000.0 * MX / 639;

  SetBkColor(9);
  SetFillStyle(kSolidFill, 9);
  Bar(0, 0, MX, MY);
  SetViewPort(0, 0, MX, MY, true);

  ClearTextBox();
  SetColor(15);
  SetTextStyle(kDefaultFont, 0, 1);
  WriteTextBox(kIntroText);

  if (summaryFlag) {
    BuildLatticeTable();
    BallRadius = R(41.0 * MX / 639);
    SetBkColor(1);
    SetWriteMode(0);
    SetLineStyle(kSolidLn, 0, 3);
    BuildLayers();
    DrawParticleChart();
    DrawLabels();
    ClearTextBox();
    WriteTextBox(kSummaryText);
    StoreQuarters(quarterA, quarterB, quarterC, quarterD);
    WaitEnter();
    summaryFlag = false;
  } else {
    RestoreQuarters(quarterA, quarterB, quarterC, quarterD);
  }

  SetBkColor(9);
  WaitEnter();

  ClearTextBox();
  WriteTextBox(kNoteText);
  BlinkMissingParticle();

  ClearViewPort();
}

void ResetSectionD() {
  ResetCallState();
  for (auto& column : LatticeTable)
    for (auto& row : column)
      for (auto& entry : row) entry = {0, 0, 0};
}
