// The player's contents over the screen, and the place onto the clipboard.
//
// The contents is drawn over a copy of the screen as shown, never into the machine's screen:
// what the program draws, its trace and its record stay as they are. It is a panel in the
// mode's own pixels, written in the 8 x 8 bitmap font: the player's keys, what the screen
// accepts, the sections of the menu last shown and the screens passed so far, with a highlight
// that the arrows move and Enter follows. While it is open the program stands still, as under
// Pause, and the keys it reads are its own.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/machine/fonts.h"
#include "platform/machine/internal.h"
#include "platform/machine/pacing.h"
#include "platform/player/modal.h"
#include "platform/player/player.h"

namespace plat {

namespace {

// `text` quoted for a POSIX shell: in single quotes, a quote inside written '\''.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The words of a screen are kept as UTF-8; the font draws the PC's Latin-1 bytes.
std::string Utf8ToLatin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned v = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      out += v < 256 ? char(v) : '?';
    } else {
      out += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

// `text` cut to `cols` characters.
std::string Fit(const std::string& text, int cols) {
  return int(text.size()) <= cols ? text : text.substr(0, size_t(std::max(cols, 0)));
}

// `text` broken into lines of at most `cols` characters at blanks, the lines after the first
// indented by `indent`; a word longer than a line is cut.
std::vector<std::string> Wrap(const std::string& text, int cols, int indent) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    const size_t end = std::min(text.find(' ', i), text.size());
    const std::string word = text.substr(i, end - i);
    i = end;
    if (!line.empty() && int(line.size() + 1 + word.size()) > cols) {
      lines.push_back(line);
      line.clear();
    }
    if (line.empty())
      line = Fit(std::string(size_t(lines.empty() ? 0 : indent), ' ') + word, cols);
    else
      line += " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The panel's own colours. They take the four palette entries the picture around the panel
// uses least; the picture's pixels of those entries take the nearest colour left.
enum Ink : uint8_t { kPanel, kText, kAccent, kBar, kInks };
constexpr uint8_t kInkRgb[kInks][3] = {
    {16, 16, 56},     // the panel's ground
    {220, 220, 220},  // its text
    {255, 255, 85},   // headings, the border, the screen the reader is at
    {40, 90, 170},    // the highlight
};
// How bright the picture stays around the panel, in percent.
constexpr int kPictureShade = 45;

// A row of the list the highlight moves over: a heading, a screen passed, or a section of the
// menu.
struct Entry {
  enum class Kind : uint8_t { kHeading, kScreen, kSection } kind;
  std::string text;
  uint64_t wait = 0;  // kScreen: its number
  char letter = 0;    // kSection: the menu's key for it
};

// Fills the marks of a text with one palette entry, inside a clip rectangle.
struct InkSink final : TextSink {
  std::vector<uint8_t>& pixels;
  int width;
  ScreenRect clip;
  uint8_t ink;
  InkSink(std::vector<uint8_t>& p, int w, ScreenRect c, uint8_t i)
      : pixels(p), width(w), clip(c), ink(i) {}
  void Block(int x, int y, int w, int h) override {
    for (int yy = std::max(y, clip.y1); yy < y + h && yy <= clip.y2; ++yy)
      for (int xx = std::max(x, clip.x1); xx < x + w && xx <= clip.x2; ++xx)
        pixels[size_t(yy) * width + xx] = ink;
  }
  void Stroke(int, int, int, int) override {}  // the bitmap font makes no strokes
};

// What a key does in the contents.
enum class Move : uint8_t { kNone, kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kGo, kClose };

Move MoveOf(KeyEntry k) {
  if (k.code == 13) return Move::kGo;
  if (k.code == 27) return Move::kClose;
  if (k.code != 0) return Move::kNone;
  switch (k.scan) {
    case kScanUp: return Move::kUp;
    case kScanDown: return Move::kDown;
    case kScanPgUp: return Move::kPageUp;
    case kScanPgDn: return Move::kPageDown;
    case kScanHome: return Move::kHome;
    case kScanEnd: return Move::kEnd;
    case kScanF1: return Move::kClose;
    default: return Move::kNone;
  }
}

class Contents {
 public:
  explicit Contents(Machine& m) : m_(m) {
    const ShownScreen s = ResolveScreen();
    width_ = s.width;
    height_ = s.height;
    picture_.assign(s.pixels, s.pixels + size_t(width_) * height_);
    std::copy(&s.rgb[0][0], &s.rgb[0][0] + 48, &rgb_[0][0]);
    Lay();
    Build();
    TakeInks();
  }

  // Moves the highlight; true when the picture has changed.
  bool Apply(Move move) {
    if (pickable_.empty()) return false;
    const int was = at_;
    const int last = int(pickable_.size()) - 1;
    const int page = std::max(1, listRows_ - 2);
    switch (move) {
      case Move::kUp: at_ = std::max(0, at_ - 1); break;
      case Move::kDown: at_ = std::min(last, at_ + 1); break;
      case Move::kPageUp: at_ = std::max(0, at_ - page); break;
      case Move::kPageDown: at_ = std::min(last, at_ + page); break;
      case Move::kHome: at_ = 0; break;
      case Move::kEnd: at_ = last; break;
      default: break;
    }
    return at_ != was;
  }

  // The entry the highlight is on, or null when the list has nothing to go to.
  const Entry* Chosen() const {
    return pickable_.empty() ? nullptr : &entries_[size_t(pickable_[size_t(at_)])];
  }

  // The contents as it is now, over the picture.
  ShownScreen Draw() {
    Scroll();
    pixels_ = picture_;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixels_[size_t(y) * width_ + x] = remap_[Pixel(x, y)];
    Fill(box_, inks_[kAccent]);
    Fill({box_.x1 + 1, box_.y1 + 1, box_.x2 - 1, box_.y2 - 1}, inks_[kPanel]);
    for (size_t r = 0; r < fixed_.size(); ++r) {
      const Row& row = fixed_[r];
      Text(int(r), row.text.substr(0, row.lead), kAccent);
      Text(int(r), row.text.substr(row.lead), row.ink, int(row.lead));
    }
    for (int r = 0; r < listRows_ && top_ + r < int(entries_.size()); ++r) {
      const int i = top_ + r;
      const Entry& e = entries_[size_t(i)];
      const bool lit = !pickable_.empty() && pickable_[size_t(at_)] == i;
      if (lit) Fill(RowBox(listRow_ + r), inks_[kBar]);
      const bool here = e.kind == Entry::Kind::kScreen && e.wait == here_;
      Text(listRow_ + r, e.text, e.kind == Entry::Kind::kHeading || here ? kAccent : kText);
    }
    // More of the list above or below: a sign at the right of its first or last row.
    if (top_ > 0) Sign(listRow_, '^');
    if (top_ + listRows_ < int(entries_.size())) Sign(listRow_ + listRows_ - 1, 'v');
    Text(rows_ - 1, hint_, kAccent);

    ShownScreen shown;
    shown.width = width_;
    shown.height = height_;
    shown.pixels = pixels_.data();
    std::copy(&rgb_[0][0], &rgb_[0][0] + 48, &shown.rgb[0][0]);
    return shown;  // `changed` is the whole screen
  }

 private:
  uint8_t Pixel(int x, int y) const { return picture_[size_t(y) * width_ + x] & 15; }

  // Where the panel stands and how many rows of text it has.
  void Lay() {
    const bool narrow = width_ < 480;
    lineHeight_ = height_ >= 350 ? 10 : 8;
    const int margin = narrow ? 4 : 16;
    const int pad = narrow ? 3 : 7;
    box_ = {margin, margin, width_ - 1 - margin, height_ - 1 - margin};
    x0_ = box_.x1 + pad;
    y0_ = box_.y1 + pad;
    cols_ = (box_.x2 - pad - x0_ + 1) / 8;
    rows_ = (box_.y2 - pad - y0_ + 1) / lineHeight_;
  }

  // The rows of text: the fixed part at the top (heading, keys, what the screen accepts) and
  // the list below it, which scrolls when it is longer than the rows left.
  void Build() {
    here_ = m_.keyboard.emptyWaits;
    const bool roomy = rows_ >= 30;
    if (roomy) {
      fixed_.push_back({"Contents", kAccent});
      fixed_.push_back({"", kText});
      fixed_.push_back({"The player's keys", kAccent});
    } else {
      fixed_.push_back({"Contents - the player's keys", kAccent});
    }
    // One entry for the keys that share what they do, as --help has them: in a wide panel the
    // keys in a column of their own with their words, in a narrow one each key's brief words
    // after it, so that the list below keeps rows enough.
    const int keyCols = cols_ >= 60 ? 24 : 0;
    for (size_t i = 0; i < std::size(kPlayerKeys);) {
      std::string label = PlayerKeyLabel(kPlayerKeys[i]);
      size_t j = i + 1;
      for (; j < std::size(kPlayerKeys) && std::string(kPlayerKeys[j].what) == kPlayerKeys[i].what;
           ++j)
        label += ", " + PlayerKeyLabel(kPlayerKeys[j]);
      const std::string what = kPlayerKeys[i].what;
      if (keyCols > 0) {
        label = "  " + label;
        label.resize(size_t(keyCols), ' ');
        bool first = true;
        for (const std::string& l : Wrap(what, cols_ - keyCols, 0)) {
          fixed_.push_back({(first ? label : std::string(size_t(keyCols), ' ')) + l, kText,
                            first ? label.size() : 0});
          first = false;
        }
      } else {
        // Narrow: the key and its word or two, on one line.
        const std::string line = Fit(label + " " + kPlayerKeys[i].brief, cols_);
        fixed_.push_back({line, kText, std::min(label.size(), line.size())});
      }
      i = j;
    }
    if (roomy) fixed_.push_back({"", kText});
    const std::string accepts = !m_.keyboard.inWait       ? std::string("(still being drawn)")
                                : m_.said.accepts.empty() ? std::string("any key")
                                                          : m_.said.accepts;
    const std::string said = "This screen accepts:";
    bool first = true;
    for (const std::string& l : Wrap(said + " " + accepts, cols_, 2)) {
      fixed_.push_back({l, kText, first ? said.size() : 0});
      first = false;
    }
    if (roomy) fixed_.push_back({"", kText});
    listRow_ = int(fixed_.size());
    listRows_ = std::max(1, rows_ - 1 - listRow_ - (roomy ? 1 : 0));
    hint_ = cols_ >= 60 ? "Up, Down, PgUp, PgDn, Home, End move; Enter goes there; Esc closes"
                        : "Arrows move, Enter goes, Esc closes";

    if (!m_.said.menuChoices.empty()) {
      entries_.push_back({Entry::Kind::kHeading,
                          "The menu's sections (screen " + std::to_string(m_.said.menuWait) + ")"});
      for (const auto& [letter, what] : m_.said.menuChoices)
        entries_.push_back({Entry::Kind::kSection,
                            Fit(std::string("  ") + letter + "  " + what, cols_ - 1), 0, letter});
    }
    const RunRecord& record = m_.keyboard.record;
    const uint64_t waits = record.Waits();
    entries_.push_back({Entry::Kind::kHeading, waits ? "The screens passed" : "No screen yet"});
    const int digits = int(std::to_string(std::max<uint64_t>(waits, 1)).size());
    for (uint64_t w = 1; w <= waits; ++w) {
      std::string number = std::to_string(w);
      number.insert(0, size_t(digits) - number.size(), ' ');
      const std::string& first = record.firstLines[w - 1];
      const std::string words = first.empty() ? "(picture)" : Utf8ToLatin1(first);
      entries_.push_back({Entry::Kind::kScreen,
                          Fit((w == here_ ? "> " : "  ") + number + "  " + words, cols_ - 1), w});
    }
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].kind != Entry::Kind::kHeading) {
        if (entries_[i].wait == here_ && here_ != 0) at_ = int(pickable_.size());
        pickable_.push_back(int(i));
      }
    if (here_ == 0 && !pickable_.empty()) at_ = 0;
  }

  // Keeps the highlight in view, with the heading just above it when it is the first of its
  // part of the list.
  void Scroll() {
    if (pickable_.empty()) return;
    const int lit = pickable_[size_t(at_)];
    if (lit < top_) top_ = lit;
    if (lit >= top_ + listRows_) top_ = lit - listRows_ + 1;
    if (lit == top_ && lit > 0 && entries_[size_t(lit - 1)].kind == Entry::Kind::kHeading &&
        listRows_ > 1)
      top_ = lit - 1;
  }

  // The four entries the picture around the panel uses least become the panel's colours;
  // the rest are shaded so that the panel stands out.
  void TakeInks() {
    std::array<long, 16> uses{};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (x < box_.x1 || x > box_.x2 || y < box_.y1 || y > box_.y2) ++uses[Pixel(x, y)];
    std::array<int, 16> order;
    for (int i = 0; i < 16; ++i) order[size_t(i)] = 15 - i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return uses[size_t(a)] < uses[size_t(b)]; });
    bool taken[16] = {};
    for (int k = 0; k < kInks; ++k) {
      inks_[k] = uint8_t(order[size_t(k)]);
      taken[inks_[k]] = true;
    }
    for (int i = 0; i < 16; ++i) {
      int best = i;
      if (taken[i]) {
        long bestDistance = -1;
        for (int j = 0; j < 16; ++j) {
          if (taken[j]) continue;
          long d = 0;
          for (int c = 0; c < 3; ++c)
            d += long(rgb_[i][c] - rgb_[j][c]) * (rgb_[i][c] - rgb_[j][c]);
          if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = j;
          }
        }
      }
      remap_[i] = uint8_t(best);
    }
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) rgb_[i][c] = uint8_t(rgb_[i][c] * kPictureShade / 100);
    for (int k = 0; k < kInks; ++k) std::copy(kInkRgb[k], kInkRgb[k] + 3, rgb_[inks_[k]]);
  }

  ScreenRect RowBox(int row) const {
    const int y = y0_ + row * lineHeight_;
    return {box_.x1 + 2, y, box_.x2 - 2, y + lineHeight_ - 1};
  }
  void Fill(ScreenRect r, uint8_t ink) {
    for (int y = r.y1; y <= r.y2; ++y)
      std::fill_n(pixels_.begin() + long(y) * width_ + r.x1, r.x2 - r.x1 + 1, ink);
  }
  // Writes `text` on `row` from column `col`, cut at the panel's right edge.
  void Text(int row, const std::string& text, int ink, int col = 0) {
    InkSink sink(pixels_, width_, {x0_, y0_, x0_ + cols_ * 8 - 1, y0_ + rows_ * lineHeight_ - 1},
                 inks_[ink]);
    FontDrawText(0, 1, x0_ + col * 8, y0_ + row * lineHeight_ + (lineHeight_ - 8) / 2,
                 Fit(text, cols_ - col), sink);
  }
  void Sign(int row, char sign) {
    InkSink sink(pixels_, width_, {0, 0, width_ - 1, height_ - 1}, inks_[kAccent]);
    FontDrawText(0, 1, x0_ + (cols_ - 1) * 8, y0_ + row * lineHeight_ + (lineHeight_ - 8) / 2,
                 std::string(1, sign), sink);
  }

  Machine& m_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> picture_, pixels_;
  uint8_t rgb_[16][3] = {};
  uint8_t inks_[kInks] = {};
  uint8_t remap_[16] = {};
  ScreenRect box_;
  int x0_ = 0, y0_ = 0, cols_ = 0, rows_ = 0, lineHeight_ = 8;
  // A row of the fixed part, its first `lead` characters (a key's name) in the accent.
  struct Row {
    std::string text;
    int ink;
    size_t lead = 0;
  };
  std::vector<Row> fixed_;
  std::string hint_;
  int listRow_ = 0, listRows_ = 1;
  std::vector<Entry> entries_;
  std::vector<int> pickable_;  // the entries the highlight can be on
  int at_ = 0;                 // which of them it is on
  int top_ = 0;                // the first entry in view
  uint64_t here_ = 0;          // the wait the reader is at
};

}  // namespace

void ShowContents(Session& session) {
  Machine& m = M();
  if (!ModeActive()) return;
  Backend& b = m.backend;
  Contents contents(m);
  ShownScreen shown = contents.Draw();
  ModalInput input(true);
  input.Showing(&shown);
  const auto show = [&] {
    shown = contents.Draw();
    if (m.replay.active) return;
    b.Present(shown);
    m.watcher.OverlayShown(shown);
  };
  const uint64_t start = m.replay.active ? 0 : b.NowMicros();
  show();
  // The keys come from the script while it has items, then from a person, if there is one;
  // with nobody to type, the contents closes where the script ends.
  const Entry* chosen = nullptr;
  for (bool open = true; open;) {
    std::vector<KeyEntry> keys;
    std::vector<Control> controls;
    std::vector<Move> moves;
    if (!input.Next(keys, controls)) moves.push_back(Move::kClose);
    for (const Control c : controls)
      if (c == Control::kContents) moves.push_back(Move::kClose);
    for (const KeyEntry k : keys) moves.push_back(MoveOf(k));
    bool changed = false;
    for (const Move move : moves) {
      if (move == Move::kClose || move == Move::kGo) {
        chosen = move == Move::kGo ? contents.Chosen() : nullptr;
        open = false;
        break;
      }
      changed = contents.Apply(move) || changed;
    }
    if (changed && open) show();
  }
  // The time the contents was open is not made up by the drawing after it.
  if (!m.replay.active) PaceHeld(double(b.NowMicros() - start));
  if (chosen && chosen->kind == Entry::Kind::kSection) {
    ScriptItem letter;
    letter.key = {uint8_t(chosen->letter), 0};
    GoToWait(session, m.said.menuWait, {letter});
  } else if (chosen && chosen->kind == Entry::Kind::kScreen &&
             chosen->wait != m.keyboard.emptyWaits) {
    GoToWait(session, chosen->wait, {});
  }
  // Closed, or the place chosen is where the reader is: the screen as it is.
  m.graph.changed = ScreenRect();
  PresentNow();
}

void CopyPlace() {
  const Script place = PlaceNow();
  if (place.replayTo == 0) {
    PlainLine("no place to copy yet: the essay has not waited for a key");
    return;
  }
  std::string value = "--keys=" + ShellQuoted(FormatScript(place));
  if (M().options.adapter != PlatformOptions().adapter)
    value = "--adapter=" + M().options.adapter + " " + value;
  const std::string wait = "wait " + std::to_string(place.replayTo);
  if (M().backend.CopyText(value))
    PlainLine("the place (" + wait + ") is on the clipboard, as options to rotavex");
  else
    PlainLine("the place (" + wait + "), as options to rotavex: " + value);
}

}  // namespace plat
