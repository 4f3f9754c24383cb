// The words on the screen (screen_words.h).
#include "platform/machine/screen_words.h"

#include <algorithm>
#include <utility>

#include "platform/machine/machine.h"

namespace plat {

// Latin-1 codes equal the first 256 Unicode code points, so a byte from 0x80 up splits into two:
// 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  // Unsigned, as a signed char would make the high bytes negative and pass them through as ASCII.
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void TextCollector::Drawn(const std::string& latin1, int x, int y, int w, int h) {
  const size_t first = latin1.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const size_t last = latin1.find_last_not_of(' ');
  const size_t n = last - first + 1;
  // The box of the characters kept, on the text's own pitch.
  const int pitch = latin1.empty() ? 0 : w / int(latin1.size());
  // For "  AB " in a box 40 wide the pitch is 8, so the box kept starts 16 pixels in and is 16
  // wide.
  block_.push_back(
      {Latin1ToUtf8(latin1.substr(first, n)), x + pitch * int(first), y, pitch * int(n), h});
}

std::vector<ScreenText> TextCollector::TakeBlock() { return std::exchange(block_, {}); }

std::vector<std::string> BlockLines(const std::vector<ScreenText>& block) {
  std::vector<std::string> lines;
  lines.reserve(block.size());
  for (const ScreenText& t : block) lines.push_back(t.text);
  return lines;
}

void NoteTextDrawn(const std::string& text, int x, int y, int w, int h) {
  const Graph& g = M().graph;
  int lox = 0, loy = 0, hix = g.width - 1, hiy = g.height - 1;
  if (g.clip) {
    lox = std::max(lox, g.vx1);
    loy = std::max(loy, g.vy1);
    hix = std::min(hix, g.vx2);
    hiy = std::min(hiy, g.vy2);
  }
  // Edges are inclusive: at x = -8 a text 8 wide ends at -1 and is dropped, while one 9 wide
  // touches column 0 and is kept whole.
  if (w <= 0 || h <= 0 || x > hix || y > hiy || x + w - 1 < lox || y + h - 1 < loy) return;
  M().texts.Drawn(text, x, y, w, h);
}

void HandOutTexts() {
  Machine& m = M();
  const std::vector<ScreenText> block = m.texts.TakeBlock();
  // A wait without texts still adds an empty entry, so the entries stay in step with the calls.
  m.keyboard.record.firstLines.push_back(block.empty() ? std::string() : block.front().text);
  const std::vector<std::string> lines = BlockLines(block);
  MapScreen(m.keyboard.record, lines, m.said.choices);
  m.watcher.TextsAtWait(block);
  if (!m.replay.active) m.backend.ShowTexts(lines);
}

namespace {

// The line a screen is known by: its first line of words with three letters in a row (a line
// of a formula's exponent, "-27", says nothing of it), else its first line.
std::string TitleOf(const std::vector<std::string>& words) {
  for (const std::string& line : words) {
    // The run starts anew on each line, and digits, blanks or the bytes of accented letters break
    // it.
    int run = 0;
    for (const char c : line) {
      run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
      if (run == 3) return line;
    }
  }
  return words.empty() ? std::string() : words.front();
}

char Upper(uint8_t c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

}  // namespace

void MapScreen(RunRecord& r, const std::vector<std::string>& words,
               const std::vector<std::pair<char, std::string>>& choices) {
  const size_t w = r.atWait.size();  // the wait's number
  // A wait already mapped is left alone. The reads at w - 2 below rely on every earlier wait
  // having been mapped in turn.
  if (w == 0 || r.titles.size() >= w) return;
  char section = 0;
  if (choices.empty() && w >= 2) {
    section = r.sections[w - 2];
    if (r.offered[w - 2]) {
      // The first key after the menu's wait is the one that answered it.
      section = 0;
      // atWait holds indexes into items: with 4 at the menu and 6 now, item 4 answered it; with
      // equal values nothing arrived between.
      const size_t at = r.atWait[w - 2];
      if (at < r.atWait[w - 1] && r.items[at].kind == ScriptItem::Kind::kKey) {
        const char key = Upper(r.items[at].key.code);
        for (const auto& [letter, what] : r.menu)
          if (Upper(uint8_t(letter)) == key && key != 0) section = letter;
      }
    }
  }
  // Kept for the next wait, which offers no choices itself but must look up the key pressed here.
  if (!choices.empty()) r.menu = choices;
  std::string title = TitleOf(words);
  // Untitled waits are numbered per section, so the third in D becomes "picture 3 of section D".
  if (title.empty()) {
    unsigned n = 1;
    bool counted = false;
    for (auto& [s, count] : r.pictures)
      if (s == section) {
        n = ++count;
        counted = true;
      }
    if (!counted) r.pictures.emplace_back(section, 1);
    title = "picture " + std::to_string(n) +
            (section ? std::string(" of section ") + section : std::string(" of the title"));
  }
  // These three lists grow together, one entry a wait, so one index serves them all.
  r.titles.push_back(std::move(title));
  r.sections.push_back(section);
  r.offered.push_back(!choices.empty());
}

std::string SectionHeading(const RunRecord& r, char section) {
  if (section == 0) return "The title and the menu";
  for (const auto& [letter, what] : r.menu)
    if (letter == section) return std::string(1, letter) + "  " + what;
  // A letter the latest menu lacks stands alone as its heading.
  return std::string(1, section);
}

}  // namespace plat
