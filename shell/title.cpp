// The title screen: the name in its box, the maker's notice and the prompt under the spinners.
#include "platform/platform.h"
#include "shell/globals.h"

// Laid out centred at x = 100 x HScale in the title box, 16 pixels a character at size 2 and 8 at
// size 1. The first line has 19 characters, so it starts 9.5 cells left of the centre and its
// first cell is centred on x = 28 x HScale: the "C" stands inside the circle and the pair reads as
// a copyright sign.
const char* const MakerNotice[3] = {
    "C  MAKER OF ROTAVEX",
    "AN ILLUSTRATED ESSAY",
    "ALL RIGHTS RESERVED",
};

void DrawTitleScreen() {
  const int MX = GetMaxX(), MY = GetMaxY();
  const bool cga = HScale == 1;
  const int textSize = cga ? 1 : 2;
  const int titleColour = cga ? 1 : 10;
  const int noticeColour = cga ? 3 : 14;

  SetViewPort(60 * HScale, R(MY / 199.0 * 110), 260 * HScale, R(MY / 199.0 * 170), true);
  SetBkColor(1);
  SetTextJustify(kCenterText, kTopText);

  SetTextStyle(kSansSerifFont, 0, cga ? 3 : 5);
  SetColor(titleColour);
  OutTextXY(95 * HScale, R(5 * MY / 199.0), "  ROTAVEX!");

  SetTextStyle(kDefaultFont, 0, textSize);
  OutTextXY(185 * HScale, cga ? R(4 * MY / 199.0) : R(5 * MY / 199.0), "TM");

  SetBkColor(1);
  SetColor(noticeColour);
  OutTextXY(100 * HScale, R(30 * MY / 199.0), MakerNotice[0]);
  OutTextXY(100 * HScale, R(39 * MY / 199.0), MakerNotice[1]);

  Circle(28 * HScale, R(33 * MY / 199.0), cga ? 8 : 6 * HScale);

  SetLineStyle(kSolidLn, 0, 3);
  OutTextXY(100 * HScale, R(49 * MY / 199.0), MakerNotice[2]);

  SetColor(noticeColour);
  Rectangle(3 * HScale, R(MY / 199.0), 197 * HScale, R(59 * MY / 199.0));

  SetViewPort(0, 0, MX, MY, true);
  SetTextJustify(kLeftText, kTopText);

  SetTextStyle(kDefaultFont, 0, textSize);
  SetColor(noticeColour);
  OutTextXY(10 * HScale, R(MY / 199.0 * 180), "WAIT FOR SPINNERS TO STOP, PRESS ENTER ");
}
