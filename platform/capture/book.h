// The book (--book=PATH): the essay as a reader meets it in one walk, each wait for a key a
// screen with its picture and its words as text, grouped in chapters: one for the title and the
// menu, then one for each section the menu was answered with. A screen met again (the menu on
// each return to it) is in the book once.
//
// Where the screen animates on the way to a wait (the program waits on purpose there: spinners
// turning, layers building up), the screen also has the animation, as an animated GIF that ends
// on its picture (recording.h), shown in place of the picture where motion is welcome.
//
// Written when the run has ended well, whole or not at all: PATH ending in .epub is an EPUB 3
// book (a zip, put in place as one file, files/output_file.h); any other PATH is a folder holding
// the HTML edition (index.html, book.css and the pictures), made beside PATH and renamed onto it.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/capture/recording.h"
#include "platform/host.h"
#include "platform/machine/pacing_model.h"
#include "platform/machine/screen_words.h"

namespace plat {

class Book {
 public:
  // `rights`: the copyright line; `version`: the program's; both go into the book's metadata.
  Book(std::string path, std::string adapter, std::string version, std::string rights);
  ~Book();
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // The way to the next wait, for its animation: a wait was answered, drawing was done, a
  // Delay held the screen. `speed` is the run's (0: max).
  void WaitEnded(double speed);
  void Drawn(PaceKind kind, long pixels, double speed);
  void Held(double micros, double speed);

  // A wait for a key shows `screen` (shot number `shot`, as --shots names it) with `texts`, the
  // words drawn since the last wait. `choices` not empty: it is the menu, offering them.
  void Wait(uint64_t shot, const ShownScreen& screen, const std::vector<ScreenText>& texts,
            const std::vector<std::pair<char, std::string>>& choices);
  // The menu's wait was answered with the key of its section `letter`: the screens from now on
  // are that section's chapter.
  void SectionBegins(char letter);

  // Writes the book; false with the system's reason (or what else failed, an animation that
  // could not be recorded among them) in `error`, and nothing left at the path.
  bool Write(std::string& error) const;

  const std::string& Path() const { return path_; }
  bool IsEpub() const;

  struct Screen {
    uint64_t shot = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> png;
    std::string gif;  // its animation; empty where the screen does not animate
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
  std::unordered_set<std::string> seen_;  // each screen kept: its PNG's bytes and its words
  // The animation on the way to the next wait, recorded into a folder of the book's own among
  // the system's temporary files.
  void StartAnimation(double speed);
  std::string AnimationEnded();  // its bytes when the way animated, else empty
  GifRecording animation_;
  std::string framesDir_, animationPath_;
  double heldMicros_ = 0;  // the Delays on the way
  int animations_ = 0;
  std::string failure_;  // why an animation could not be recorded
};

// The words of a screen as a reader takes them: paragraphs of lines run on, and, where the
// columns matter (a formula, a fraction, numbers set in columns), a block set as on the screen.
struct TextBlock {
  bool set = false;                // a block of lines in a monospace font, columns kept
  std::vector<std::string> lines;  // a paragraph: one line; a set block: its lines
};
std::vector<TextBlock> ReadableBlocks(const std::vector<ScreenText>& texts);

}  // namespace plat
