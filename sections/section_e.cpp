// Section E: the reference screen. Where the NUCLEOFORM program can be had and the book that
// section C's question comes from; one screen of text and one key.
#include "essay/essay.h"
#include "platform/platform.h"
#include "sections/sections.h"
#include "spinner/spinner.h"

void RunSectionE() {
  ClearViewPort();
  SetTextStyle(kSmallFont, 0, 7);

  // Rows are design y coordinates.
  static const TextLine kLines[12] = {
      {50, "         NUCLEOFORM"},
      {70, " "},
      {90, "NUCLEOFORM.EXE IS PASSED ON THROUGH BULLETIN BOARDS"},
      {110, "AND SHAREWARE DISK LIBRARIES, OR COMES FROM THE MAKER"},
      {130, "BY POST, FOR THE PRICE OF A DISK AND THE POSTAGE."},
      {150, " "},
      {340, "         WHY IS THE FINE STRUCTURE CONSTANT A MYSTERY?"},
      {380, " "},
      {380, "FROM THE BOOK \"OPEN QUESTIONS OF THE SMALL WORLD\","},
      {400, "WRITTEN AND BROUGHT OUT BY A SMALL TEACHING PRESS,"},
      {420, "WHICH ANY BOOKSHOP CAN ORDER FROM."},
      {440, "SEE PAGE 137."},
  };
  WriteTextBlock(10 * UnitX, 0, 1, UnitY, kLines);

  SayKeys("any key goes back to the menu");
  KeyCode = ReadKey();  // any key returns, not upper-cased
}
