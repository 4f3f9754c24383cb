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

void TextCollector::Drawn(const std::string& latin1) {
  const size_t first = latin1.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const size_t last = latin1.find_last_not_of(' ');
  block_.push_back(Latin1ToUtf8(latin1.substr(first, last - first + 1)));
}

std::vector<std::string> TextCollector::TakeBlock() { return std::exchange(block_, {}); }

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
  M().texts.Drawn(text);
}

void HandOutTexts() {
  Machine& m = M();
  const std::vector<std::string> block = m.texts.TakeBlock();
  m.keyboard.record.firstLines.push_back(block.empty() ? std::string() : block.front());
  m.watcher.TextsAtWait(block);
  if (!m.replay.active) m.backend.ShowTexts(block);
}

}  // namespace plat
