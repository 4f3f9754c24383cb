// The notice's picture (notice.h), in the machine's bitmap font.
#include "platform/notice.h"

#include <algorithm>
#include <climits>

#include "platform/machine/fonts.h"

namespace {

// The notice's lines: `text` broken at blanks into lines of at most `cols` characters, a word
// longer than a line cut into pieces (a path has no blanks), at most `most` lines, the last cut
// with "..." when more would follow.
std::vector<std::string> NoticeLines(const std::string& text, size_t cols, size_t most) {
  std::vector<std::string> lines;
  std::string line;
  bool more = false;
  const auto end_line = [&] {
    // Only called when a line is due to be stored, so `more` is set just when one line too many
    // has real text. `line` is then left as it is, and the flag stops both loops.
    if (lines.size() == most) {
      more = true;
      return;
    }
    lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < text.size() && !more;) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    if (!line.empty() && line.size() + 1 + word.size() > cols) end_line();
    // After the test above, either the word fits behind what is on the line or the line is empty,
    // so the subtraction can't wrap below zero while `more` is false. With cols 10, a word of 25
    // becomes pieces of 10 and 10, and the last 5 stay on `line` for the next word to join.
    while (!more && word.size() > cols - (line.empty() ? 0 : line.size() + 1)) {
      const size_t room = cols - (line.empty() ? 0 : line.size() + 1);
      if (room > 0) line += (line.empty() ? "" : " ") + word.substr(0, room);
      word.erase(0, room);
      end_line();
    }
    if (!more && !word.empty()) line += (line.empty() ? "" : " ") + word;
  }
  if (!more && !line.empty()) end_line();
  if (more && !lines.empty()) {
    std::string& last = lines.back();
    // With cols 10, a full last line keeps 7 characters before the dots; one of 5 keeps them all
    // and grows to 8.
    last = last.substr(0, std::min(last.size(), cols - 3)) + "...";
  }
  return lines;
}

struct MaskSink final : plat::TextSink {
  std::vector<uint8_t>& ink;
  int w, h;
  MaskSink(std::vector<uint8_t>& i, int width, int height) : ink(i), w(width), h(height) {}
  void Block(int x, int y, int bw, int bh) override {
    // Clipped to the mask, since `ink` has exactly w * h entries.
    for (int yy = std::max(y, 0); yy < std::min(y + bh, h); ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + bw, w); ++xx) ink[size_t(yy) * w + xx] = 1;
  }
  void Stroke(int, int, int, int) override {}
};

}  // namespace

NoticePicture DrawNotice(const std::string& text, int width, int height) {
  NoticePicture n;
  constexpr int kPad = 4, kLine = 10, kMargin = 6;
  // Room for one character and one line at least: 28 x 30 pixels. A picture returned early keeps
  // its empty box, which Stamp skips.
  if (width < 2 * (kMargin + kPad) + 8 || height < 2 * (kMargin + kPad) + kLine) return n;
  const size_t cols = size_t((width - 2 * (kMargin + kPad)) / 8);
  const std::vector<std::string> lines = NoticeLines(text, cols, 4);
  if (lines.empty()) return n;
  size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  // A line is 8 pixels of glyph and 2 of gap; the last needs no gap, so two lines give 2 * 10 + 8
  // - 2 = 26.
  const int w = int(longest) * 8 + 2 * kPad, h = int(lines.size()) * kLine + 2 * kPad - 2;
  if (h > height - 2 * kMargin) return n;
  // Corners are inclusive: at height 200, 26 rows run from y 168 to 193.
  n.box.x1 = (width - w) / 2;
  n.box.y2 = height - 1 - kMargin;
  n.box.x2 = n.box.x1 + w - 1;
  n.box.y1 = n.box.y2 - h + 1;
  n.ink.assign(size_t(w) * h, 0);
  for (int x = 0; x < w; ++x) n.ink[size_t(x)] = n.ink[size_t(h - 1) * w + x] = 1;
  for (int y = 0; y < h; ++y) n.ink[size_t(y) * w] = n.ink[size_t(y) * w + w - 1] = 1;
  MaskSink sink(n.ink, w, h);
  for (size_t i = 0; i < lines.size(); ++i)
    plat::FontDrawText(0, 1, kPad, kPad + int(i) * kLine, lines[i], sink);
  return n;
}

// Nothing is clipped here, so `screen` must have the size given to DrawNotice.
void NoticePicture::Stamp(uint8_t* screen, int width, const uint8_t rgb[16][3]) const {
  if (box.Empty()) return;
  int dark = 0, bright = 0, darkest = INT_MAX, brightest = -1;
  for (int i = 0; i < 16; ++i) {
    const int y = 299 * rgb[i][0] + 587 * rgb[i][1] + 114 * rgb[i][2];
    if (y < darkest) darkest = y, dark = i;
    if (y > brightest) brightest = y, bright = i;
  }
  const int w = box.x2 - box.x1 + 1;
  for (int y = box.y1; y <= box.y2; ++y) {
    const uint8_t* from = &ink[size_t(y - box.y1) * w];
    uint8_t* to = screen + size_t(y) * width + box.x1;
    for (int x = 0; x < w; ++x) to[x] = uint8_t(from[x] ? bright : dark);
  }
}
