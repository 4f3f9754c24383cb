// The letter menu between the title and the sections.
#include "platform/platform.h"
#include "sections/sections.h"
#include "shell/globals.h"

namespace {

// Sections A, B and C start on a cleared screen with thin solid yellow lines.
void PrepareSection() {
  ClearViewPort();
  SetLineStyle(kSolidLn, 0, 1);
  SetColor(14);
}

}  // namespace

void MainMenu() {
  const int MX = GetMaxX(), MY = GetMaxY();

  SetColor(15);
  SetTextStyle(kDefaultFont, 0, 2);
  SetViewPort(0, 0, MX, MY, true);
  ClearViewPort();

  static const char* const kLines[6] = {
      "A. Nucleoform stuff",   "B. Missing particle", "C. Dambdest Mystery",
      "D. Nucleoform summary", "E. Reference",        "Q. Quit",
  };
  OutTextXY(MX / 3, MY / 3, "Press a Letter ");
  for (int k = 1; k <= 6; ++k) OutTextXY(MX / 3 + 5, MY / 3 + (k * MY) / 20, kLines[k - 1]);

  // What the menu takes, for the player's contents: a section's letter, or Q.
  SayKeys("A, B, C, D or E for a section; Q quits");
  for (int k = 1; k <= 5; ++k) SayChoice(kLines[k - 1][0], kLines[k - 1] + 3);
  MenuChoice = UpperCase(ReadKey());

  switch (MenuChoice) {
    case 'A':
      FromMenu = true;
      PrepareSection();
      RunSectionA();
      ClearViewPort();
      FromMenu = false;
      SummaryShown = true;
      break;
    case 'B':
      PrepareSection();
      RunSectionB();
      ClearViewPort();
      break;
    case 'C':
      PrepareSection();
      RunSectionC();
      ClearViewPort();
      break;
    case 'D':
      RunSectionD(SummaryFlag, SummaryQuarterA, SummaryQuarterB, SummaryQuarterC, SummaryQuarterD);
      break;
    case 'E': RunSectionE(); break;
    default:  // Q ends the main loop; any other key just draws the menu again
      break;
  }
}
