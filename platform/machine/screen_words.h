// The words on the screen: every text the program draws, gathered between two waits for a key
// and handed out at the wait, when a person would read them. The run's watcher writes them to
// the transcript (--transcript) and the backend may show them as text (the web page's live
// region and Text view); both get the same block.
#pragma once

#include "platform/private.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/machine/keyboard.h"

namespace plat {

// A text as drawn: its UTF-8 words and the box of absolute pixels it took, for a reader that
// sets the words as the screen does (the book's formulas).
struct ScreenText {
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;
};

class TextCollector {
 public:
  // A text of Latin-1 bytes was drawn in the box (x, y, w, h). Blank texts (the padding the
  // program draws to wipe a line) are left out, and a text is kept with the blanks around it
  // trimmed, its box narrowed to match.
  void Drawn(const std::string& latin1, int x = 0, int y = 0, int w = 0, int h = 0);
  // The texts drawn since the last call, in drawing order; a new block starts.
  std::vector<ScreenText> TakeBlock();

 private:
  std::vector<ScreenText> block_;
};

// The words of a block, one line per text.
std::vector<std::string> BlockLines(const std::vector<ScreenText>& block);

// The PC's characters were Latin-1 bytes here; this is the same text as UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);

// OutTextXY drew `text` in the box of absolute pixels (x, y, w, h): collected when the box
// reaches the part of the screen that drawing can change (the screen, within the viewport when
// it clips). A text placed wholly outside it puts nothing on the screen and is nobody's to read.
void NoteTextDrawn(const std::string& text, int x, int y, int w, int h);
// A wait for a key begins: the watcher and the backend get the block of texts since the last
// (the backend not while the run is replaying, when nothing is shown), and the record notes the
// wait's place on the map (MapScreen).
void HandOutTexts();

// Notes in `record` where the wait just begun (its last atWait) stands on the map of the
// essay, from its words and the menu's choices it offers (`choices`, empty when it offers
// none): a wait that offers them is the menu's; the wait after it belongs to the section its
// key chose there, and every wait after that to the same, until the menu comes again.
void MapScreen(RunRecord& record, const std::vector<std::string>& words,
               const std::vector<std::pair<char, std::string>>& choices);
// The heading of a part of the map: "The title and the menu", or "A  Nucleoform stuff".
std::string SectionHeading(const RunRecord& record, char section);

}  // namespace plat
