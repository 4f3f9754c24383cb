// The main program: start-up, display set-up, layout scale, title, menu loop and shutdown.
#include <string>

#include "platform/platform.h"
#include "sections/sections.h"
#include "shell/globals.h"
#include "spinner/spinner.h"

// Holds the shell's globals and runs the essay from start to finish: state is cleared, the display
// opened, the layout scaled to the screen, the title drawn and the frame cache filled, then
// MainMenu repeats until MenuChoice is Q. The order matters, since scaling needs an open display
// and the title needs HScale. A failed display set-up ends the program with code 1.
int16_t GraphDriver, GraphMode, CgaMode;
int16_t HScale;
int16_t UnitX, UnitY;
int16_t GridX, GridY;
int16_t TriangleRadius;

char MenuChoice;
bool FromMenu;
bool SummaryShown;
bool SummaryFlag;
void* SummaryQuarterA;
void* SummaryQuarterB;
void* SummaryQuarterC;
void* SummaryQuarterD;

void ResetProgramState() {
  GraphDriver = GraphMode = CgaMode = 0;
  HScale = 0;
  UnitX = UnitY = 0;
  GridX = GridY = 0;
  TriangleRadius = 0;
  MenuChoice = 0;
  KeyCode = 0;
  FromMenu = false;
  SummaryShown = false;
  SummaryFlag = false;
  SummaryQuarterA = SummaryQuarterB = SummaryQuarterC = SummaryQuarterD = nullptr;
  ResetSpinnerState();
  ResetSectionA();
  ResetSectionB();
  ResetSectionC();
  ResetSectionD();
}

[[noreturn]] void GraphFail(const char* name) {
  const std::string line = std::string(name) + ": " + GraphErrorMsg(GraphResult());
  OutTextXY(0, 0, line);
  EndProgram(1);
}

void InitDisplay() {
  if (RegisterBGIdriver(kCgaDriver) < 0) GraphFail("CGA");
  if (RegisterBGIdriver(kEgaVgaDriver) < 0) GraphFail("EGA/VGA");
  if (RegisterBGIdriver(kHercDriver) < 0) GraphFail("Herc");
  if (RegisterBGIdriver(kAttDriver) < 0) GraphFail("AT&T");
  if (RegisterBGIdriver(kPc3270Driver) < 0) GraphFail("PC 3270");

  if (RegisterBGIfont(kGothicFontData) < 0) GraphFail("Gothic");
  if (RegisterBGIfont(kSansSerifFontData) < 0) GraphFail("SansSerif");
  if (RegisterBGIfont(kSmallFontData) < 0) GraphFail("Small");
  if (RegisterBGIfont(kTriplexFontData) < 0) GraphFail("Triplex");

  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  GraphDriver = static_cast<int16_t>(driver);
  GraphMode = static_cast<int16_t>(mode);

  if (GraphDriver == kCGA) {
    CgaMode = 0;
    int cgaMode = CgaMode;
    InitGraph(driver, cgaMode, "");
    GraphDriver = static_cast<int16_t>(driver);
    CgaMode = static_cast<int16_t>(cgaMode);
    SetColor(3);
    SetBkColor(1);
    // DrawTitleScreen multiplies its x positions by HScale and takes 1 as the CGA look: the box's
    // right edge, 260 * HScale, is 260 here and 520 on EGA/VGA.
    HScale = 1;
  }
  if (GraphDriver == kEGA || GraphDriver == kVGA) {
    // Mode 2 is asked for on both adapters.
    GraphMode = 2;
    mode = GraphMode;
    InitGraph(driver, mode, "");
    GraphDriver = static_cast<int16_t>(driver);
    GraphMode = static_cast<int16_t>(mode);
    SetColor(14);
    SetBkColor(1);
    HScale = 2;
  }

  const int result = GraphResult();
  if (result != 0) {
    OutTextXY(0, 0, "GRAPHRESULT  " + std::to_string(result));
    WaitEnter();
    EndProgram(1);
  }
}

void SetPurpleShades() {
  // The first argument is a colour register, not a drawing colour: the default 16-colour palette
  // sends colour 6 to register 20, 13 to 61, 11 to 59 and 3 to 3.
  SetRGBPalette(20, 99, 0, 40);
  SetRGBPalette(61, 48, 0, 48);
  SetRGBPalette(59, 53, 0, 52);
  SetRGBPalette(3, 57, 0, 56);
}

void RotavexProgram() {
  ResetProgramState();

  SpinnerState.SphereRadius = 50;
  // Uses the nominal radius, 50 * 1.1547 = 57.735, before BuildShadedFrames rescales SphereRadius
  // to the screen width.
  TriangleRadius = R(SpinnerState.SphereRadius * 1.1547);

  InitDisplay();

  const int MX = GetMaxX(), MY = GetMaxY();
  UnitY = R(MY / 479.0);
  UnitX = R(MX / 479.0);

  SetPurpleShades();

  SummaryFlag = true;  // section D has not built its summary screen yet

  GridX = R(MX / 639.0);
  GridY = R(MY / 479.0);

  DrawTitleScreen();

  SpinnerState.FrameIndex = 16;
  // Must come before PlaceRestPoseImages, which reads frame 30 and takes its shift from the
  // FrameIndex of 31 left here: with MX = 639, (29 - 31) * 3 = -6.
  BuildShadedFrames();
  PlaceRestPoseImages();
  SpinnerState.FrameIndex = 0;
  BuildSpokeFrames();

  SetViewPort(0, 0, MX, MY, true);
  WaitEnter();  // an Enter typed during the animation ends this wait at once

  ClearViewPort();
  SetViewPort(0, 0, MX, MY, true);
  ClearViewPort();

  SummaryShown = false;
  do { MainMenu(); } while (MenuChoice != 'Q');

  // ResetProgramState only nulls the frame pointers, so the blocks have to be released here before
  // another run.
  ReleaseFrameImages();
  CloseGraph();
}
