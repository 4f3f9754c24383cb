// The book (--book=PATH): the essay as a reader meets it in one walk, each wait for a key a
// screen with its picture and its words as text, grouped in chapters: one for the title and the
// menu, then one for each section the menu was answered with. A screen met again (the menu on
// each return to it) is in the book once.
//
// Written when the run has ended well, whole or not at all: PATH ending in .epub is an EPUB 3
// book (a zip, put in place as one file, files/output_file.h); any other PATH is a folder holding
// the HTML edition (index.html, book.css and the pictures), made beside PATH and renamed onto it.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/machine/screen_words.h"

namespace plat {

class Book {
 public:
  // `rights`: the copyright line; `version`: the program's; both go into the book's metadata.
  Book(std::string path, std::string adapter, std::string version, std::string rights);

  // A wait for a key shows `screen` (shot number `shot`, as --shots names it) with `texts`, the
  // words drawn since the last wait. `choices` not empty: it is the menu, offering them.
  void Wait(uint64_t shot, const ShownScreen& screen, const std::vector<ScreenText>& texts,
            const std::vector<std::pair<char, std::string>>& choices);
  // The menu's wait was answered with `key`: the screens from now on are the chapter of the
  // section it chose (a key that chose none leaves the chapter as it is).
  void Answered(char key);

  // Writes the book; false with the system's reason (or what else failed) in `error`, and
  // nothing left at the path.
  bool Write(std::string& error) const;

  const std::string& Path() const { return path_; }
  bool IsEpub() const;

  struct Screen {
    uint64_t shot = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> png;
    std::vector<ScreenText> texts;
    size_t chapter = 0;
  };
  struct Chapter {
    std::string title;
    std::string id;
  };

 private:
  std::string path_, adapter_, version_, rights_;
  std::vector<Chapter> chapters_;
  std::vector<Screen> screens_;
  std::vector<std::pair<char, std::string>> menu_;  // the choices of the last menu shown
  std::vector<std::string> seen_;                   // a key of each screen kept: its picture and words
};

// The words of a screen as a reader takes them: paragraphs of lines run on, and, where the
// columns matter (a formula, a fraction, numbers set in columns), a block set as on the screen.
struct TextBlock {
  bool set = false;                // a block of lines in a monospace font, columns kept
  std::vector<std::string> lines;  // a paragraph: one line; a set block: its lines
};
std::vector<TextBlock> ReadableBlocks(const std::vector<ScreenText>& texts);

}  // namespace plat
