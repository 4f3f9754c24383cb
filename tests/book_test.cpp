// The book (--book): the walk is the golden traces' own; the EPUB and the HTML edition hold every
// screen's words in the order of the transcript, every picture is the shot of its wait byte for
// byte, the contents lists every section and screen; the words read as the page's Text view
// reads them; and a book that cannot be written leaves nothing, with exit code 2.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/capture/book.h"
#include "shell/walk.h"
#include "tests/harness.h"

namespace {

uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The entries of a zip of stored entries, in the order they are in it; fails the test on any
// other kind of entry.
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> entries;
  size_t at = 0;
  while (at + 30 <= zip.size() && Le(zip, at, 4) == 0x04034b50) {
    EXPECT_EQ(Le(zip, at + 8, 2), 0u) << "an entry that is not stored";
    const uint32_t size = Le(zip, at + 18, 4), nameLength = Le(zip, at + 26, 2),
                   extra = Le(zip, at + 28, 2);
    const std::string name = zip.substr(at + 30, nameLength);
    entries.emplace_back(name, zip.substr(at + 30 + nameLength + extra, size));
    at += 30 + nameLength + extra + size;
  }
  EXPECT_EQ(Le(zip, at, 4), 0x02014b50u) << "the central directory does not follow the entries";
  return entries;
}

// The text of markup: tags dropped, the five entities read, blanks dropped (the book runs lines
// on and sets formulas in columns; the words and their order are what is compared).
std::string Squeezed(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag && c != ' ' && c != '\n') out += c;
    if (c == '>') inTag = false;
  }
  for (const auto& [entity, c] : std::map<std::string, std::string>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
    out = std::regex_replace(out, std::regex(entity), c);
  return out;
}

// A transcript block as the book words it: the copyright sign as the sign.
std::string SqueezedBlock(const std::vector<std::string>& lines) {
  std::string out;
  for (std::string line : lines) {
    line = std::regex_replace(line, std::regex(R"(\(C\))"), "\xC2\xA9");
    line = std::regex_replace(line, std::regex(R"(^C {2,}(?=\S))"), "\xC2\xA9");
    out += line;
  }
  return Squeezed(out);
}

std::vector<std::vector<std::string>> TranscriptBlocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty())
      blocks.emplace_back();
    else
      blocks.back().push_back(line);
  }
  return blocks;
}

// Every block of the transcript is in `book` in order; a block met again (the menu on each
// return) may be there only once.
void ExpectBlocksInOrder(const std::string& transcript, const std::string& book) {
  size_t at = 0;
  std::vector<std::string> found;
  for (const auto& block : TranscriptBlocks(transcript)) {
    const std::string words = SqueezedBlock(block);
    if (words.empty() || std::find(found.begin(), found.end(), words) != found.end()) continue;
    const size_t next = book.find(words, at);
    if (next == std::string::npos) {
      ADD_FAILURE() << "not in the book after what came before: " << block.front();
      continue;
    }
    found.push_back(words);
    at = next + words.size();
  }
  EXPECT_FALSE(found.empty());
}

// The last picture of a GIF as RGB triples, its frames drawn one over another; empty when it
// does not decode.
std::vector<uint8_t> LastGifPicture(const std::string& bytes, const std::string& scratch,
                                    int& frames) {
  std::ofstream(scratch, std::ios::binary) << bytes;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(scratch.c_str(), &error);
  std::vector<uint8_t> rgb;
  frames = 0;
  if (gif && DGifSlurp(gif) == GIF_OK) {
    rgb.assign(size_t(gif->SWidth) * gif->SHeight * 3, 0);
    frames = gif->ImageCount;
    for (int k = 0; k < gif->ImageCount; ++k) {
      const SavedImage& image = gif->SavedImages[k];
      const GifImageDesc& d = image.ImageDesc;
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
          const GifColorType c = map->Colors[image.RasterBits[size_t(y) * d.Width + x]];
          uint8_t* to = &rgb[(size_t(d.Top + y) * gif->SWidth + d.Left + x) * 3];
          to[0] = c.Red;
          to[1] = c.Green;
          to[2] = c.Blue;
        }
    }
  }
  if (gif) DGifCloseFile(gif, &error);
  return rgb;
}

struct Made {
  CapturedRun run;
  std::string dir;
};

Made MakeBook(const std::string& name, const std::string& adapter, const std::string& target) {
  Made m;
  m.dir = ScratchFolder("book-" + name);
  PlatformOptions o;
  o.bookPath = m.dir + "/" + target;
  o.shotsDir = m.dir + "/shots";
  o.transcriptFile = m.dir + "/transcript.txt";
  const int downs = adapter == "vga" ? 14 : adapter == "ega" ? 10 : 6;
  m.run = RunHeadless(EssayWalk(downs), adapter, 16u << 20, o);
  return m;
}

TEST(Book, TheWalkIsTheGoldenTracesWalk) {
  EXPECT_EQ(EssayWalk(14), TourKeys("vga"));
  EXPECT_EQ(EssayWalk(10), TourKeys("ega"));
  EXPECT_EQ(EssayWalk(6), TourKeys("cga"));
}

class BookInMode : public testing::TestWithParam<const char*> {};

TEST_P(BookInMode, TheEpubHoldsEveryScreenInOrderWithItsShot) {
  const Made m = MakeBook(std::string("epub-") + GetParam(), GetParam(), "rotavex.epub");
  ASSERT_EQ(m.run.exitCode, 0) << m.run.errors;
  const auto entries = ZipEntries(ReadFile(m.dir + "/rotavex.epub"));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].first, "mimetype");
  EXPECT_EQ(entries[0].second, "application/epub+zip");

  std::string chapters, nav;
  std::vector<std::string> pictures;
  int animations = 0;
  for (const auto& [name, data] : entries) {
    // An animation ends on its screen's picture.
    std::smatch animation;
    if (std::regex_match(name, animation, std::regex(R"(EPUB/pictures/([0-9]{4})\.gif)"))) {
      ++animations;
      int frames = 0;
      const size_t shot = std::stoul(animation[1].str());
      ASSERT_LE(shot, m.run.shots.size());
      EXPECT_EQ(LastGifPicture(data, m.dir + "/scratch.gif", frames), m.run.shots[shot - 1].rgb)
          << name;
      EXPECT_GE(frames, 3) << name;
    }
    if (std::regex_match(name, std::regex(R"(EPUB/chapter-[0-9]+\.xhtml)"))) chapters += data;
    if (name == "EPUB/nav.xhtml") nav = data;
    std::smatch shot;
    if (std::regex_match(name, shot, std::regex(R"(EPUB/pictures/([0-9]{4}\.png))"))) {
      pictures.push_back(shot[1]);
      EXPECT_EQ(data, ReadFile(m.dir + "/shots/" + shot[1].str())) << name;
    }
  }
  // Every shot is in the book unless it repeats one in it (the menu, on each return to it).
  const std::string shots = m.dir + "/shots";
  EXPECT_EQ(
      std::system(("test $(ls '" + shots + "' | wc -l) -le " + std::to_string(pictures.size() + 6))
                      .c_str()),
      0);
  ExpectBlocksInOrder(ReadFile(m.dir + "/transcript.txt"), Squeezed(chapters));

  // The contents: the title's chapter and each section, and every screen of the chapters.
  for (const char* chapter :
       {"The title and the menu", "Section A: Nucleoform stuff", "Section B: Missing particle",
        "Section C: Dambdest Mystery", "Section D: Nucleoform summary", "Section E: Reference"})
    EXPECT_NE(nav.find(chapter), std::string::npos) << chapter;
  for (size_t i = 1; i <= pictures.size(); ++i) {
    const std::string id = "#screen-" + std::to_string(i) + "\"";
    EXPECT_NE(nav.find(id), std::string::npos) << id;
    EXPECT_NE(chapters.find("id=\"screen-" + std::to_string(i) + "\""), std::string::npos);
  }
  EXPECT_EQ(nav.find("#screen-" + std::to_string(pictures.size() + 1) + "\""), std::string::npos);
  // The title's spinners and the layers building up in section A, at least, animate.
  EXPECT_GE(animations, 2);
  EXPECT_NE(chapters.find("<img class=\"moving\" src=\"pictures/0001.gif\""), std::string::npos);
  // Every picture says what it shows.
  EXPECT_EQ(std::regex_search(chapters, std::regex(R"(<img [^>]*alt="")")), false);
}

INSTANTIATE_TEST_SUITE_P(Modes, BookInMode, testing::Values("vga", "ega", "cga"));

TEST(Book, TheHtmlEditionIsTheSameBookAndReplacesOnlyAnEdition) {
  const Made m = MakeBook("html", "vga", "edition");
  ASSERT_EQ(m.run.exitCode, 0) << m.run.errors;
  const std::string page = ReadFile(m.dir + "/edition/index.html");
  ASSERT_FALSE(page.empty());
  ExpectBlocksInOrder(ReadFile(m.dir + "/transcript.txt"), Squeezed(page));
  const std::regex picture(R"re(src="pictures/([0-9]{4}\.png)")re");
  int pictures = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), picture);
       it != std::sregex_iterator(); ++it, ++pictures)
    EXPECT_EQ(ReadFile(m.dir + "/edition/pictures/" + (*it)[1].str()),
              ReadFile(m.dir + "/shots/" + (*it)[1].str()));
  EXPECT_GT(pictures, 80);
  EXPECT_FALSE(Exists(m.dir + "/edition.part"));

  // A second book onto the first replaces it; a folder of something else is left alone.
  PlatformOptions o;
  o.bookPath = m.dir + "/edition";
  const CapturedRun again = RunHeadless(EssayWalk(10), "ega", 16u << 20, o);
  EXPECT_EQ(again.exitCode, 0) << again.errors;
  EXPECT_NE(ReadFile(m.dir + "/edition/index.html").find(ROTAVEX_EXPECTED_VERSION ", ega."),
            std::string::npos);
  EXPECT_FALSE(Exists(m.dir + "/edition.old"));
  ASSERT_EQ(
      std::system(("mkdir '" + m.dir + "/notes' && touch '" + m.dir + "/notes/mine.txt'").c_str()),
      0);
  o.bookPath = m.dir + "/notes";
  const CapturedRun refused = RunHeadless(EssayWalk(14), "vga", 16u << 20, o);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.errors, "rotavex: --book: cannot write '" + o.bookPath +
                                "': it is there already and is not a folder of the HTML "
                                "edition; give the book a new name\n");
  EXPECT_TRUE(Exists(m.dir + "/notes/mine.txt"));
  EXPECT_FALSE(Exists(m.dir + "/notes/index.html"));
}

TEST(Book, ABookThatCannotBeWrittenLeavesNothingAndEndsWithCode2) {
  const std::string dir = ScratchFolder("book-faults");
  ASSERT_EQ(std::system(("touch '" + dir + "/a-file'").c_str()), 0);
  const struct {
    const char* what;
    std::string target;
    rlim_t limit;
    std::string line;
  } cases[] = {
      {"an EPUB onto a full disk", dir + "/full.epub", 20000,
       "rotavex: --book: cannot write '" + dir + "/full.epub': File too large\n"},
      {"an edition onto a full disk", dir + "/full", 4000,
       "rotavex: --book: cannot write '" + dir + "/full': File too large\n"},
      {"an EPUB into a folder that cannot be", dir + "/a-file/book.epub", RLIM_INFINITY,
       "rotavex: --book: cannot write '" + dir + "/a-file/book.epub': Not a directory\n"},
      {"an edition under a file", dir + "/a-file/book", RLIM_INFINITY,
       "rotavex: --book: cannot write '" + dir + "/a-file/book': Not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlatformOptions o;
    o.bookPath = c.target;
    CapturedRun run;
    {
      const FileSizeLimit limit(c.limit);
      run = RunHeadless(EssayWalk(14), "vga", 16u << 20, o);
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, c.line);
    EXPECT_FALSE(Exists(c.target));
  }
  // Nothing half made is left beside the targets.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "')\" = a-file").c_str()), 0);
}

TEST(Book, AWalkThatFailsWritesNoBook) {
  const std::string dir = ScratchFolder("book-short");
  PlatformOptions o;
  o.bookPath = dir + "/short.epub";
  const CapturedRun run = RunHeadless("{Enter}A", "vga", 16u << 20, o);
  EXPECT_EQ(run.exitCode, 2);  // the key script ended
  EXPECT_FALSE(Exists(o.bookPath));
}

TEST(Book, TheWordsReadAsTheTextViewReadsThem) {
  using plat::ReadableBlocks;
  using plat::ScreenText;
  // Lines of 8-pixel characters, each at (x, y).
  auto at = [](int x, int y, const std::string& text) {
    return ScreenText{text, x, y, int(text.size()) * 8, 8};
  };
  const struct {
    const char* what;
    std::vector<ScreenText> texts;
    std::vector<plat::TextBlock> blocks;
  } cases[] = {
      {"a sentence's lines run on; a full stop ends the paragraph",
       {at(0, 0, "THE NUCLEAR"), at(0, 10, "PARTICLES WERE."), at(0, 20, "PRESS ENTER")},
       {{false, {"THE NUCLEAR PARTICLES WERE."}}, {false, {"PRESS ENTER"}}}},
      {"the copyright sign, as (C) and as the title's circled C",
       {at(0, 0, "(C) 1990"), at(0, 10, "C  MAKER OF ROTAVEX")},
       {{false, {"\xC2\xA9 1990 \xC2\xA9 MAKER OF ROTAVEX"}}}},
      {"a menu's entries are paragraphs of their own",
       {at(0, 0, "Press a Letter"), at(0, 10, "A. Nucleoform stuff"),
        at(0, 20, "B. Missing particle")},
       {{false, {"Press a Letter"}},
        {false, {"A. Nucleoform stuff"}},
        {false, {"B. Missing particle"}}}},
      {"a fraction is set as on the screen, its bar with it",
       {at(0, 0, "THE AREA IS:"), at(8, 10, "12.5 x R =  .78"), at(0, 20, "_________________"),
        at(16, 30, "16.0 x R.")},
       {{false, {"THE AREA IS:"}},
        {true, {" 12.5 x R =  .78", "_________________", "  16.0 x R."}}}},
      {"an exponent drawn above its line keeps its column",
       {at(160, 0, "-27"), at(0, 6, "EQUALS 7.07 x 10    ERG")},
       {{true, {"                    -27", "EQUALS 7.07 x 10    ERG"}}}},
      {"a full stop padded off the end closes its sentence",
       {at(0, 0, "IN ALL OF"), at(0, 10, "PHYSICS       ."), at(0, 20, "NEXT")},
       {{false, {"IN ALL OF PHYSICS."}}, {false, {"NEXT"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<plat::TextBlock> got = ReadableBlocks(c.texts);
    ASSERT_EQ(got.size(), c.blocks.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].set, c.blocks[i].set) << i;
      EXPECT_EQ(got[i].lines, c.blocks[i].lines) << i;
    }
  }
}

}  // namespace

namespace {

TEST(Book, TheBookWalksByItselfAndTakesNoKeys) {
  const std::string dir = ScratchFolder("book-keys");
  for (const char* given : {"--keys=Q", "--replay=3", "--resume"}) {
    SCOPED_TRACE(given);
    const std::string command =
        "cd '" + dir + "' && '" ROTAVEX_BINARY "' --book=b.epub " + given + " 2>err.txt";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    EXPECT_EQ(ReadFile(dir + "/err.txt"),
              "rotavex: --book walks the whole essay by itself: give it without --keys, "
              "--replay or --resume\n");
    EXPECT_FALSE(Exists(dir + "/b.epub"));
  }
  // By itself it needs neither --headless nor a display.
  const std::string command = "cd '" + dir +
                              "' && DISPLAY= WAYLAND_DISPLAY= '" ROTAVEX_BINARY
                              "' --book=b.epub --adapter=cga 2>err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  EXPECT_EQ(ReadFile(dir + "/err.txt"), "");
  EXPECT_TRUE(Exists(dir + "/b.epub"));
}

// Without the PNG library the screens have no pictures: the book is not written, and the run
// says why and ends with code 2 (rather than a book of empty pictures and code 0).
TEST(Book, WithoutThePictureLibraryThereIsNoBook) {
  const std::string dir = ScratchFolder("book-no-png");
  ASSERT_EQ(
      std::system(("mkdir '" + dir + "/lib' && : > '" + dir + "/lib/libpng16.so.16'").c_str()), 0);
  const std::string command = "cd '" + dir +
                              "' && LD_LIBRARY_PATH=lib '" ROTAVEX_BINARY
                              "' --book=b.epub --adapter=cga 2>err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_EQ(ReadFile(dir + "/err.txt"),
            "rotavex: --book: cannot write 'b.epub': cannot make the picture of screen 1: "
            "lib/libpng16.so.16: file too short\n");
  EXPECT_FALSE(Exists(dir + "/b.epub"));
}

}  // namespace
