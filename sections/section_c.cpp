// Section C: the chance that a photon hits an electron, and the fine structure constant.
//
// The section is one straight run of 17 screens with 21 key waits:
//   1 to 6   the title spinner turning, outlined as one copy, further copies packed into a
//            hexagonal lattice around it, one cell marked by a white hexagon, and a small red
//            electron inside each of the four spheres of one copy, with captions on the right;
//   7        two scripted photon shots fired at that picture (five waits);
//   8 to 17  the hit-probability sum and its comparison with the constant, as text pages.
// Q at any wait ends the section at once and leaves the screen as it is for the menu to clear.
//
// Everything is placed from the mode's largest coordinates, so one layout serves every mode.
// The lattice picture keeps the program's own values of pi and of the angles below.
#include <cmath>
#include <cstdint>
#include <string>

#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/sections.h"
#include "spinner/spinner.h"

namespace {

// ---------------------------------------------------------------- constants and state
constexpr double kPi12 = 0.2617993878;      // 15 degrees: the step of the copy directions
constexpr double kPi6 = 0.5235987756;       // the three lower spheres of a copy lie opposite
constexpr double kMinusPi2 = -1.570796327;  //   these directions from its centre
constexpr double kMinus7Pi6 = -3.665191429;
constexpr double k5Pi12 = 1.308996939;
constexpr double k3Pi4 = 2.35619449;

struct Strip {
  int16_t left, top, right, bottom;
};

// Steps of every text position, copied from the layout scale on entry. YStep is changed for
// two of the calculation pages and set back afterwards.
int16_t XStep, YStep;
int16_t ElectronRadius;  // radius of the four red electrons
Strip PromptStrip;       // the band at the top of the screen that holds the photon prompts

// The sphere radius of the spinner as the title animation left it.
int16_t SphereRadius() { return SpinnerState.SphereRadius; }

// The caption panel at the lower right. Its rectangle is kept inside the screen: on a mode
// shorter than 480 lines the full rectangle would be refused and the clear would wipe the whole
// picture instead of the panel.
void ClearSidePanel() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  int16_t right = 639 * GridX, bottom = 479 * GridY;
  if (right > MX) right = MX;
  if (bottom > MY) bottom = MY;
  SetViewPort(435 * GridX, 298 * GridY, right, bottom, true);
  ClearViewPort();
  SetViewPort(0, 0, MX, MY, true);
}

// The caption panel's lines: line k at (440 * XStep, YStep * (300 + 18 k)).
void WriteCaptions(std::span<const TextLine> lines) {
  WriteTextBlock(440 * XStep, 300, 18, YStep, lines);
}

// ---------------------------------------------------------------- screens 1 to 6: the lattice
// Captions are stored 11 characters wide.
// clang-format off
const TextLine kSpinningCaption[] = {
    {0, "THE SPINNING"},
    {1, "SPHERES OF "},
    {2, "NUCLEOFORM."},
    {3, "EACH SPHERE"},
    {4, "A NEUTRON- "},
    {5, "LIKE OBJECT"},
    {6, "PRESS ENTER"},
};
const TextLine kCopyCaption[] = {
    {0, "THE VACCUUM"},
    {1, "OF SPACE IS"},
    {2, "FILLED WITH"},
    {3, "THESE? THE "},
    {4, "RED CIRCLE "},
    {5, "OUTLINES A "},
    {6, "SINGLE COPY"},
    {7, "PRESS ENTER"},
};
const TextLine kHexagonCaption[] = {
    {0, "ALL SPACE  "},
    {1, "LOOKS LIKE "},
    {2, "THIS?  THE "},
    {3, "WHITE HEXA-"},
    {4, "GON MARKS  "},
    {5, "OFF EQUAL  "},
    {6, "SPACE PARTS"},
    {7, "PRESS ENTER"},
};
const TextLine kElectronCaption[] = {
    {0, "THE SMALL  "},
    {1, "RED CIRCLES"},
    {2, "REPRESENT 1"},
    {3, "ELECTRON   "},
    {4, "POSITIONED "},
    {5, "INSIDE NEU-"},
    {6, "TRON-LIKE  "},
    {7, "OBJECTS IN "},
    {8, "NUCLEOFORM."},
};
// clang-format on

// y of the reference centre Q, the pictured spinner's centre seen from above.
int16_t ReferenceY() { return SpinnerState.BaseY - R(1.1547 * SphereRadius()); }

// Screen 1: the title's spoke frames 1 to 15 copied one after another, axis at AxisX.
void ShowSpinningSpheres() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SpinnerState.AxisX = R(MX / 2.5);
  SpinnerState.BaseY = R(MY / 2.5);
  SetTextStyle(kSmallFont, 0, 7);
  SetColor(15);
  WriteCaptions(kSpinningCaption);
  SpinnerState.FrameIndex = 1;
  while (SpinnerState.FrameIndex <= 15) {
    FramePtr = FrameImages[SpinnerState.FrameIndex];
    PutImage(SpinnerState.AxisX - R(110.0 * MX / 639), R(15.0 * MY / 479), FramePtr, kCopyPut);
    ++SpinnerState.FrameIndex;
  }
}

// Screen 2: the red circle round the single copy.
void ShowSingleCopy() {
  SetColor(12);
  Circle(SpinnerState.AxisX, ReferenceY(), R(2.1547 * SphereRadius()));
  ClearSidePanel();
  SetColor(15);
  WriteCaptions(kCopyCaption);
}

// One lattice copy in direction k * 15 degrees from Q, at twice the circle radius.
void DrawLatticeCopy(int16_t k) {
  const int16_t axisX = SpinnerState.AxisX, s = SphereRadius();
  const double a = k * kPi12;
  const double lower[3] = {kPi6, kMinusPi2, kMinus7Pi6};
  SetFillStyle(kSolidFill, 5);
  SetColor(14);
  for (double theta : lower)
    FillEllipse(axisX + R(2 * s * 2.1547 * std::cos(a) - 1.13 * s * std::cos(theta)),
                ReferenceY() + R(2 * s * 2.1547 * std::sin(a) - 1.13 * s * std::sin(theta)), s, s);
  const int16_t px = axisX + R(2 * s * 2.1547 * std::cos(a));
  const int16_t py = ReferenceY() + R(2 * s * 2.1547 * std::sin(a));
  SetFillStyle(kSolidFill, 13);
  FillEllipse(px, py, s, s);
  SetColor(12);
  Circle(px, py, R(2.1547 * s));
}

// The white hexagon round the copy k = 5. Each side has its own formula; together they close
// to within a pixel or two on the 480-line mode.
void DrawHexagon() {
  const int16_t ax = SpinnerState.AxisX, by = SpinnerState.BaseY, s = SphereRadius();
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  const double c12 = std::cos(kPi12), s12 = std::sin(kPi12);
  const double c512 = std::cos(k5Pi12), s512 = std::sin(k5Pi12);
  SetColor(15);
  Line(ax - R(1.3 * s), by + R(3.6 * s), ax - R(0.6 * s), by + R(1.23 * s));
  Line(ax - R(0.6 * s), by + R(1.23 * s), ax + R(0.9 * 2 * s * c12),
       by - R(0.3 * s) + R(1.6547 * 2 * s * s12));
  Line(ax + R(1.73 * s), by + R(0.57 * s), ax + R(2 * s * 2.1547 * (c12 + c512) * 1.35 / 2),
       by + 2 * (R(2 * s * 2.1547 * (s12 + s512) / 2) - R(1.43 * s)));
  Line(ax + R(1.83 * 2 * s * c12), by + R(1.3 * s) + R(2.1547 * 2 * s * s12),
       ax + R(1.5 * 2 * s * c12), R(MY - s));
  Line(ax + R(1.85 * s * std::cos(k3Pi4)), by + R(3.62 * s), ax + R(0.5 * s), R(MY - 0.33 * s));
  Line(R(1.1 * MX / 2.5), R(0.965 * MY), R(1.07 * (0.9 * 2 * s * c12 + 0.6 * s + MX / 2.5)),
       R(0.965 * (MY - R(0.3 * s) + R(1.6547 * 2 * s * s12) - R(1.23 * s))));
}

// Screen 3: the copies k = 1, 5, 9 (15, 75 and 135 degrees) and the hexagon.
void ShowLattice() {
  for (int16_t k = 1; k <= 9; k += 4) DrawLatticeCopy(k);
  DrawHexagon();
}

// Screen 4: an electron inside each sphere of the copy k = 5, at the sphere's height but moved
// sideways inside it. The last one, on the copy's centre, is the first photon's target.
void ShowElectrons() {
  const int16_t MX = GetMaxX();
  const int16_t ax = SpinnerState.AxisX, s = SphereRadius();
  const double a = 5 * kPi12;
  const double y = 2 * s * 2.1547 * std::sin(a);
  ElectronRadius = R(5.0 * MX / 640);
  const int16_t e = ElectronRadius;
  SetFillStyle(kSolidFill, 4);
  SetColor(4);
  FillEllipse(ax + R(2 * s * std::cos(a) - 1.13 * s * std::cos(kPi6)),
              ReferenceY() + R(y - 1.13 * s * std::sin(kPi6)), e, e);
  FillEllipse(ax + R(1.5 * 2 * s * std::cos(a) - 1.13 * s * std::cos(kMinusPi2)),
              ReferenceY() + R(y - 1.13 * s * std::sin(kMinusPi2)), e, e);
  FillEllipse(ax + R(2.5 * 2 * s * std::cos(a) - 1.13 * s * std::cos(kMinus7Pi6)),
              ReferenceY() + R(y - 1.13 * s * std::sin(kMinus7Pi6)), e, e);
  FillEllipse(ax + R(1.5 * 2 * s * std::cos(a)), ReferenceY() + R(y), e, e);
}

bool LatticeScreens() {
  ShowSpinningSpheres();
  if (!StandardWait()) return false;
  ShowSingleCopy();
  if (!StandardWait()) return false;
  ShowLattice();
  if (!StandardWait()) return false;
  ShowElectrons();
  if (!StandardWait()) return false;
  ClearSidePanel();
  SetColor(15);
  WriteCaptions(kHexagonCaption);
  if (!StandardWait()) return false;
  ClearSidePanel();
  SetColor(15);
  WriteCaptions(kElectronCaption);
  return StandardWait();
}

// ---------------------------------------------------------------- screen 7: the photon shots
// A photon is two white pixels in one column, two rows apart; each step it moves one pixel up
// and one sideways, and the pixels of the step 40 back are painted in the background colour.
void PhotonPixels(int16_t x, int16_t y, int colour) {
  PutPixel(x, y, colour);
  PutPixel(x, y - 2, colour);
}

// Shot 1: from the bottom edge up and to the right until it reaches the x of electron 4.
void FirstShot() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  const int16_t target = SpinnerState.AxisX + R(1.5 * 2 * SphereRadius() * std::cos(k5Pi12));
  int16_t t = 0;
  for (;;) {
    PhotonPixels(R(MX / 4.0) + t, MY - t, 15);
    PhotonPixels(R(MX / 4.0 + (t - 40)), MY - (t - 40), 0);
    Delay(10);
    ++t;
    if (MX / 4 + t >= target) break;
  }
}

// Shot 2: up and to the left along a fixed diagonal, hidden from step 113 to 259 while it
// crosses the lattice. At step 111 the trail behind it is wiped, so that steps 111 and 112
// stay as a short mark where it went in.
void SecondShot() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  const int16_t x0 = R(0.97 * 3 * MX / 4);
  for (int16_t t = 0; t <= MY - 1; ++t) {
    if (t <= 112 || t >= 260) {
      PhotonPixels(x0 - t, MY - t, 15);
      PhotonPixels(R(0.97 * 3 * MX / 4 - (t - 40)), MY - (t - 40), 0);
    }
    if (t == 111) {
      for (int16_t u = 111; u <= 150; ++u) {
        const int16_t x = R(0.97 * 3 * MX / 4 - (u - 40));
        PutPixel(x, MY - (u - 40) - 2, 0);
        PutPixel(x, MY - (u - 40), 0);
        Delay(10);
      }
    }
    Delay(10);
  }
}

void SetPromptStripViewPort() {
  SetViewPort(PromptStrip.left, PromptStrip.top, PromptStrip.right, PromptStrip.bottom, true);
}

bool PhotonScreen() {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  SetColor(15);
  ClearSidePanel();
  SetTextStyle(kSmallFont, 0, 7);
  OutTextXY(20 * XStep, 10, "TRY TO HIT THE ELECTRON WITH A PHOTON. PRESS ENTER.");
  PromptStrip = {R(0.0 * MX / 639), R(0.0 * MY / 479), R(638.0 * MX / 639), R(30.0 * MY / 479)};
  SetColor(15);
  if (!StandardWait()) return false;

  FirstShot();
  SetPromptStripViewPort();
  if (!StandardWait()) return false;
  ClearViewPort();
  SetViewPort(0, 0, MX, MY, true);
  SetColor(15);
  OutTextXY(20 * XStep, 10, "HOW LUCKY CAN YOU GET?  TRY IT AGAIN.   PRESS ENTER");
  if (!StandardWait()) return false;

  SecondShot();
  SetColor(15);
  if (!StandardWait()) return false;
  SetPromptStripViewPort();
  ClearViewPort();
  OutTextXY(0, 10 * YStep, "YOU ENTERED THE HEXAGON, NOT THE SPHERES. PRESS ENTER");
  return StandardWait();
}

// ---------------------------------------------------------------- screens 8 to 17: the sums
// A page is a block of lines whose rows are design y coordinates: a line is drawn at
// (20 * XStep, row * YStep), after its `lead` blanks.
//
// The formulas are set in the columns of the Small font, where every character takes one cell:
// a fraction bar is as many underscores as its numerator has characters, in the same columns; a
// raised exponent begins in the blank after the ink of its 10, with a blank left before the unit;
// results meant to stand one over the other have their "=" in the same column. Their texts were
// once spaced by eye for a proportional face, so three of them are set here with other blanks
// than they had there: the second result line has one blank more before its "=" (page 12), the bar
// for h is 5 blanks and 42 underscores under the 42 characters of its numerator, with the
// denominator two blanks further right to stand under the bar's middle (page 13), and the two
// values of h have four blanks between "10" and "ERG-SECONDS" instead of two, their exponents one
// blank more in front (page 14).

// How a page starts.
enum class PageStart {
  UpperHalf,           // set the upper-half viewport and clear it
  SidePanelUpperHalf,  // clear the side panel, then as UpperHalf
  Clear,               // clear the current viewport
  WholeScreen,         // set the whole-screen viewport and clear it
};

// What a page does with the Y step: keep it, take the tall step before its lines, or give the
// layout's step back after its lines.
enum class PageStep { Keep, Tall, Restore };

struct Page {
  PageStart start;
  PageStep step;
  std::span<const TextLine> lines;
};

// clang-format off
const TextLine kPage8[] = {
    {10, "YOU WILL NOW WORK OUT THE PROBABILITY THAT A PHOTON"},
    {30, "ENTERING THE AREA OF THE HEXAGON WOULD STRIKE ONE"},
    {50, "OF ITS FOUR BIG SPHERES."},
    {70, "THE AREA OF THE HEXAGON IS THAT OF SIX TRIANGLES"},
    {90, "WHOSE SIDES ARE 2.488 TIMES THE RADIUS OF A SPHERE."},
    {110, "THE RED CIRCLE WITHIN THE HEXAGON AND AT THE EDGE OF"},
    {130, "THE SPHERES HAS 2.1547 TIMES THE SPHERE RADIUS."},
    {150, "HEXAGON AREA ="},
    {170, "   6 x .5 x 2.1547 x 2.488 x R(SQUARED)"},
    {190, "AREA OF FOUR CIRCLES ="},
    {210, "   PI X R(SQUARED) X 4                  PRESS ENTER"},
};

const TextLine kPage9[] = {
    {10, "THE CHANCE THAT A PHOTON LANDS ON THE MAGENTA AREAS"},
    {30, "OF THE FOUR CIRCLES AND NOT IN THE OTHER AREAS OF"},
    {50, "THE HEXAGON IS:"},
    {70, "AREA OF CIRCLES DIVIDED BY THE HEXAGON AREA"},
    {95, "  12.5664 x R(SQUARED) =  .7814"},
    {99, "  ____________________"},
    {120, "  16.0827 x R(SQUARED)."},
    {150, "FOR THE CHANCE THAT THE PHOTON HITS AN ELECTRON, USE"},
    {170, "THE RATIO OF THE ELECTRON AND NEUTRON MASSES AS A"},
    {190, "RATIO OF AREAS, REMEMBERING THAT:----PRESS ENTER"},
};

const TextLine kPage10[] = {
    {10, "IN NUCLEOFORM THE MASSES OF THE PARTICLES WERE"},
    {30, "PROPORTIONAL TO THEIR RADII, AND THE ELECTRON AND"},
    {50, "THE MUON HAD THEIR RADII INCREASED BY 2 OVER THOSE"},
    {70, "OF THE OTHER PARTICLES. THE SQUARED RATIO OF THE"},
    {90, "ELECTRON AND NEUTRON MASSES STANDS FOR A RATIO OF"},
    {110, "AREAS ONLY WITH A FACTOR OF 4, SINCE THE RADIUS IS"},
    {130, "SQUARED FOR AN AREA. THE PROBABILITY THAT A PHOTON"},
    {150, "WILL HIT ONE ELECTRON IS THEN:"},
    {170, " .7814 x 4 x ME(SQUARED) DIVIDED BY MN (SQUARED)"},
    {210, "PRESS ENTER", 39},
};

const TextLine kPage11[] = {
    {10, "ME AND MN ARE THE MASSES OF ELECTRON AND NEUTRON."},
    {30, "THE RESULT HAS NO DIRECT CONNECTION WITH THE FINE"},
    {50, "STRUCTURE CONSTANT, ALPHA, BUT, CURIOUSLY, WHEN IT"},
    {70, "IS MULTIPLIED BY 4 TIMES THE RATIO OF NEUTRON TO"},
    {90, "ELECTRON MASS THE FINAL NUMBER COMES CLOSE TO IT."},
    {110, "THIS IS THE SAME AS SAYING THAT THERE IS NOT JUST"},
    {130, "ONE ELECTRON TUCKED AWAY IN THE NEUTRON, AS"},
    {150, "NUCLEOFORM SHOWS: MN/ME IS THE NUMBER OF ELECTRONS"},
    {170, "IN A NEUTRON IF THE NEUTRON WERE MADE OF ELECTRONS,"},
    {190, "A CONCEPT THAT WAS SPECULATED ON IN THE"},
    {210, "PRESS ENTER", 37},
};

const TextLine kPage12[] = {
    {10, "SIBLING PROGRAM LUMIFORM. THE CONCEPT THAT"},
    {30, "ELECTRONS ARE IN THE PROTON OR NEUTRON HAS LONG"},
    {50, "BEEN REJECTED BY MODERN PHYSICS, FORCED OUT BY"},
    {70, "RELATIVITY AND THE UNCERTAINTY PRINCIPLE, BUT"},
    {90, "THESE PRINCIPLES MAY NOT BE VALID AT ALL INSIDE"},
    {110, "THE NUCLEUS."},
    {130, "WITH THE WILD ASSUMPTION OF SO MANY ELECTRONS, THE"},
    {150, "PROBABILITY OF A PHOTON FINDING AN ELECTRON IS NOW:"},
    {170, ".7814 x 4 x 4 x ME DIVIDED BY MN =.0068077"},
    {190, "THE FINE STRUCTURE CONSTANT      =.0072976"},
    {210, "PRESS ENTER", 38},
};

const TextLine kPage13[] = {
    {10, "IT IS POSSIBLE THAT ALPHA IS A PROBABILITY, SINCE"},
    {30, "THAT IS PART OF THE MYSTERY OF ALPHA: JUST WHAT"},
    {50, "IS IT? THE 6.7 PERCENT ERROR SHOULD NOT DISCOURAGE"},
    {70, "ONE THIS EARLY IN A THEORY. THIS WAY OF WORKING OUT"},
    {90, "A PROBABILITY IS CRUDE; FOR INSTANCE, NO ALLOWANCE"},
    {110, "WAS MADE FOR THE SIZE OF THE PHOTON. IT IS BETTER"},
    {130, "TO LET THE USER OF THE PROGRAM ATTEMPT THE"},
    {150, "CORRECTIONS."},
    {170, "ANOTHER SPECULATION WAS PUT FORWARD IN THE"},
    {190, "SIBLING PROGRAM LUMIFORM: THAT THE CONSTANT h"},
    {210, "OF THE QUANTUM OF ACTION IS NOT A BASIC CONSTANT"},
    {230, "OF ITS OWN BUT IS ACTUALLY DEPENDENT ON OTHER"},
    {250, "CONSTANTS."},
    {270, "THAT IDEA BEARS ON THIS ATTEMPT TO FIND THE"},
    {290, "MEANING OF ALPHA: h CAN DEPEND ON OTHER STABLE"},
    {310, "BASIC CONSTANTS AND ON MN. TWO OF THEM ARE THE"},
    {330, "ELECTRON MASS AND THE SPEED OF LIGHT, WHICH ARE"},
    {350, "AMONG THE EXCLUSIVE FOUR STABLE CONSTANTS:"},
    {375, " h = ELECTRONIC CHARGE (SQUARED) x NEUTRON MASS"},
    {379, "__________________________________________", 5},
    {400, "               2 x C x ELECTRON MASS"},
    {420, " "},
    {460, "PRESS ENTER", 31},
};

const TextLine kPage14[] = {
    {5, "-27", 38},
    {15, "THIS HAPPENS TO EQUAL     7.07324 x 10    ERG-SECONDS"},
    {40, "-27", 37},
    {50, "WHEREAS h ACTUALLY EQUALS 6.6237 x 10    ERG-SECONDS"},
    {80, " "},
    {100, "THE NEW h HAS THE SAME UNITS AS THE REAL h, AND THE"},
    {120, "NEW EQUATION HAS A REAL MEANING: THE NEW h IS THE"},
    {140, "ELECTROSTATIC ENERGY THAT IS NEEDED TO CREATE THE"},
    {160, "ELECTRONIC CHARGE ON A RADIUS OF THE ELECTRON IF"},
    {180, "THAT RADIUS GROWS AT THE VELOCITY OF LIGHT,"},
    {200, "MULTIPLIED BY THE NUMBER OF ELECTRONIC MASSES IN"},
    {220, "A NEUTRON MASS, AND THEN BY THE TIME THE RADIUS"},
    {240, "TOOK TO GROW."},
    {260, "SUCH AN EXPLANATION FOR h IS AT PRESENT FOREIGN"},
    {280, "TO THE SCIENTISTS OF THE WORLD,"},
    {300, "AND SINCE IT HAS TO BE REDUCED BY 6+ PERCENT TO"},
    {320, "COME OUT EXACTLY RIGHT, IT MAY NEVER BE ACCEPTED"},
    {340, "AS A TRUE MEANING OF h. THE INTERESTING THING IS"},
    {360, "THAT THIS IS THE SAME PERCENTAGE ERROR AS IN THE"},
    {380, "NEW CALCULATION OF ALPHA. h HAS ALWAYS BEEN PART"},
    {400, "OF THE CONVENTIONAL CALCULATION OF ALPHA:"},
    {420, "ALPHA =  2 x PI x ELECTRONIC CHARGE (SQUARED)"},
    {440, "DIVIDED BY h x C, C BEING THE VELOCITY OF LIGHT."},
    {460, "PRESS ENTER", 29},
};

const TextLine kPage15[] = {
    {180, "", 44},
    {200, "BOTH THE NEW ESTIMATE FOR h AND THE ONE FOR ALPHA"},
    {220, "SEEM TO NEED A BETTER NEUTRON TO ELECTRON RATIO."},
    {240, " "},
    {260, "A REMARKABLE RESULT OCCURS IF ONE CAREFULLY USES"},
    {280, "THE CORRECTION, K, THAT CHANGES THE MASS RATIO IN"},
    {300, "THE CALCULATION OF h SO THAT h COMES OUT EXACTLY"},
    {320, "RIGHT: APPLY THAT SAME K TO THE PROBABILITY SUM"},
    {340, "FOR ALPHA AND ONE MAY HAVE FOUND ALPHA, THE"},
    {360, "GREATEST MYSTERY IN ALL OF PHYSICS       ."},
    {380, "K x 6.6237 = 7.0732 AND THEN .006808 X K = .0072616"},
    {400, "THE REAL FINE STRUCTURE CONSTANT, ALPHA=.00727."},
    {420, "PRESS ENTER", 35},
};

const TextLine kPage16[] = {
    {150, "THE SAME CORRECTION TO THE MASS RATIO THAT GIVES"},
    {170, "THE REAL h ALSO BRINGS THE PROBABILITY THAT A"},
    {190, "PHOTON STRIKES AN ELECTRON EQUAL TO THE FINE"},
    {210, "STRUCTURE CONSTANT, WITHIN AN INTERESTING"},
    {230, "ACCURACY. ONE CAN CLAIM A SOLUTION TO THE GREATEST"},
    {250, "MYSTERY IN ALL OF SCIENCE WITH ANOTHER MYSTERY, K,"},
    {270, "BUT AT LEAST K ALSO ALLOWS h TO BE A FUNCTION OF"},
    {290, "THE OTHER CONSTANTS, AND THAT IS A MAJOR"},
    {310, "REVELATION."},
};

const TextLine kPage17[] = {
    {10, "IT WOULD BE WISE TO FIND OUT WHY A FAMOUS"},
    {30, "PHYSICIST CONSIDERED ALPHA SO MYSTERIOUS, SINCE"},
    {50, "HIS PUBLISHED TECHNICAL REFERENCES NEVER MAKE IT"},
    {70, "CLEAR. THE CONSTANT OCCURS AS A FACTOR AT THE"},
    {90, "BEGINNING OF MANY OF HIS FORMULAS, SO HIS QUANTUM"},
    {110, "ELECTRODYNAMICS WOULD NOT MATCH ALL THAT HAD GONE"},
    {130, "ON IN THE SCIENCE BEFORE, WHILE MOST NEW THEORIES"},
    {150, "DOVETAIL WITH THE PREVIOUS ONES. IN HIS THEORIES"},
    {170, "THE CONSTANT STOOD FOR THE ABILITY OF AN ELECTRON"},
    {190, "TO ABSORB A PHOTON, A DUTY ALPHA NEVER HAD BEFORE,"},
    {210, "SO HE HAD TO ASK WHY THIS 60-YEAR-OLD COMBINATION"},
    {230, "OF THE VELOCITY C, THE CONSTANT h AND THE CHARGE E"},
    {250, "HAD TO TAKE ON THIS NEW ROLE. THE ANSWER MAY LIE"},
    {270, "IN THE PICTURE OF THE VACUUM THAT THIS PROGRAM"},
    {290, "HAS DRAWN SECTION BY SECTION."},
    {310, "IN ITS OWN QUIET WAY THE ESSAY CALLED ROTA-"},
    {330, "VEX DROPS THE HINT THAT ALPHA IS SPECIFICALLY THAT"},
    {350, "PROBABILITY, BUT ROTAVEX LEAVES ANOTHER MYSTERY:"},
    {370, "WHAT IS REALLY IN THE VACUUM?"},
    {390, " "},
    {400, "OF COURSE IT IS NOT FILLED WITH NEUTRONS, BUT"},
    {420, "WHAT IS THIS STRANGE TEMPLATE?"},
};
// clang-format on

const Page kPages[] = {
    {PageStart::UpperHalf, PageStep::Keep, kPage8},
    {PageStart::SidePanelUpperHalf, PageStep::Keep, kPage9},
    {PageStart::Clear, PageStep::Keep, kPage10},
    {PageStart::Clear, PageStep::Keep, kPage11},
    {PageStart::WholeScreen, PageStep::Keep, kPage12},
    {PageStart::WholeScreen, PageStep::Tall, kPage13},
    {PageStart::WholeScreen, PageStep::Restore, kPage14},
    {PageStart::WholeScreen, PageStep::Keep, kPage15},
    {PageStart::Clear, PageStep::Keep, kPage16},
    {PageStart::Clear, PageStep::Keep, kPage17},
};

void StartPage(PageStart start) {
  const int16_t MX = GetMaxX(), MY = GetMaxY();
  switch (start) {
    case PageStart::SidePanelUpperHalf: ClearSidePanel(); [[fallthrough]];
    case PageStart::UpperHalf:
      SetViewPort(0, 0, MX, MY / 2, true);
      ClearViewPort();
      break;
    case PageStart::Clear: ClearViewPort(); break;
    case PageStart::WholeScreen:
      SetViewPort(0, 0, MX, MY, true);
      ClearViewPort();
      break;
  }
}

bool CalculationScreens() {
  const int16_t MY = GetMaxY();
  for (const Page& page : kPages) {
    StartPage(page.start);
    // The two formula pages for h are spaced with a step of their own, MY / 459.
    if (page.step == PageStep::Tall) YStep = R((MY / 479.0) * 479 / 459);
    WriteTextBlock(20 * XStep, 0, 1, YStep, page.lines);
    if (page.step == PageStep::Restore) YStep = GridY;
    if (!StandardWait()) return false;
  }
  return true;
}

}  // namespace

void RunSectionC() {
  XStep = GridX;
  YStep = GridY;
  if (!LatticeScreens()) return;
  if (!PhotonScreen()) return;
  if (!CalculationScreens()) return;
  ClearViewPort();
}

void ResetSectionC() {
  XStep = 0;
  YStep = 0;
  ElectronRadius = 0;
  PromptStrip = {0, 0, 0, 0};
}
