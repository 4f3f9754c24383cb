// The words on the screen (screen_words.h).
#include "platform/machine/screen_words.h"

#include <algorithm>
#include <utility>

#include "platform/machine/machine.h"

namespace plat {

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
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
  block_.push_back({Latin1ToUtf8(latin1.substr(first, n)), x + pitch * int(first), y,
                    pitch * int(n), h});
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
  if (w <= 0 || h <= 0 || x > hix || y > hiy || x + w - 1 < lox || y + h - 1 < loy) return;
  M().texts.Drawn(text, x, y, w, h);
}

void HandOutTexts() {
  Machine& m = M();
  const std::vector<ScreenText> block = m.texts.TakeBlock();
  m.keyboard.record.firstLines.push_back(block.empty() ? std::string() : block.front().text);
  m.watcher.TextsAtWait(block);
  if (!m.replay.active) m.backend.ShowTexts(BlockLines(block));
}

}  // namespace plat
