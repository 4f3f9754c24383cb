// The player's contents over the screen, and the place onto the clipboard.
//
// The contents is drawn over a copy of the screen as shown, never into the machine's screen:
// what the program draws, its trace and its record stay as they are. It covers the screen in
// the mode's own pixels, written in the 8 x 8 bitmap font, and has two pages: the map of the
// screens passed, grouped under the part of the essay each is in (the title and the menu, then
// the menu's sections), with a highlight that the arrows move and Enter follows; and the
// player's keys (F1 or Tab turns between them, Esc closes). While it is open the program stands
// still, as under Pause, and the keys it reads are its own.
#include <algorithm>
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

// The panel's own colours. The panel covers the whole screen, so that nothing of the picture
// under it shows through: the first four palette entries are its inks.
enum Ink : uint8_t { kPanel, kText, kAccent, kBar, kInks };
constexpr uint8_t kInkRgb[kInks][3] = {
    {16, 16, 56},     // the panel's ground
    {220, 220, 220},  // its text
    {255, 255, 85},   // headings, the border, the screen the reader is at
    {40, 90, 170},    // the highlight
};

// A row of the map: the heading of a part of the essay (the title and the menu, which is not
// gone to, or a section of the menu, which is), or a screen passed.
struct Entry {
  enum class Kind : uint8_t { kHeading, kSection, kScreen } kind;
  std::string text;
  uint64_t wait = 0;  // kScreen: its number
  char letter = 0;    // kSection: the menu's key for it
  int head = 0;       // the index of the heading of its part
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
enum class Move : uint8_t {
  kNone,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kGo,
  kClose,
  kKeys
};

Move MoveOf(KeyEntry k) {
  if (k.code == 13) return Move::kGo;
  if (k.code == 27) return Move::kClose;
  if (k.code == 9) return Move::kKeys;
  if (k.code != 0) return Move::kNone;
  switch (k.scan) {
    case kScanUp: return Move::kUp;
    case kScanDown: return Move::kDown;
    case kScanPgUp: return Move::kPageUp;
    case kScanPgDn: return Move::kPageDown;
    case kScanHome: return Move::kHome;
    case kScanEnd: return Move::kEnd;
    case kScanF1: return Move::kKeys;
    default: return Move::kNone;
  }
}

// The contents: two pages over the whole screen. The map lists the screens passed under the
// part of the essay each belongs to, with the sections of the menu last shown, and opens with
// the screen the reader is at and its part in view; the other page lists the player's keys.
// The heading, what the screen accepts and the keys that work here stay in view on both.
class Contents {
 public:
  explicit Contents(Machine& m) : m_(m) {
    const ShownScreen s = ResolveScreen();
    width_ = s.width;
    height_ = s.height;
    for (int k = 0; k < kInks; ++k) std::copy(kInkRgb[k], kInkRgb[k] + 3, rgb_[k]);
    Lay();
    BuildMap();
    BuildKeys();
    Open();
  }

  // Moves the highlight or turns the page; true when the picture has changed.
  bool Apply(Move move) {
    if (move == Move::kKeys) {
      keysPage_ = !keysPage_;
      return true;
    }
    if (keysPage_ || pickable_.empty()) return false;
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

  // The entry the highlight is on, or null when the list has nothing to go to (or the keys'
  // page is shown, where Enter goes nowhere).
  const Entry* Chosen() const {
    return keysPage_ || pickable_.empty() ? nullptr : &entries_[size_t(pickable_[size_t(at_)])];
  }
  bool KeysPage() const { return keysPage_; }

  // The contents as it is now.
  ShownScreen Draw() {
    pixels_.assign(size_t(width_) * height_, kPanel);
    Frame({0, 0, width_ - 1, height_ - 1}, kAccent);
    const std::vector<Row>& fixed = keysPage_ ? keysFixed_ : mapFixed_;
    for (size_t r = 0; r < fixed.size(); ++r) {
      const Row& row = fixed[r];
      Text(int(r), row.text.substr(0, row.lead), kAccent);
      Text(int(r), row.text.substr(row.lead), row.ink, int(row.lead));
    }
    if (keysPage_) {
      for (size_t r = 0; r < keyRows_.size() && int(r) < listRows_; ++r) {
        const Row& row = keyRows_[r];
        Text(listRow_ + int(r), row.text.substr(0, row.lead), kAccent);
        Text(listRow_ + int(r), row.text.substr(row.lead), row.ink, int(row.lead));
      }
    } else {
      DrawList();
    }
    Text(rows_ - 1, keysPage_ ? keysHint_ : mapHint_, kAccent);

    ShownScreen shown;
    shown.width = width_;
    shown.height = height_;
    shown.pixels = pixels_.data();
    std::copy(&rgb_[0][0], &rgb_[0][0] + 48, &shown.rgb[0][0]);
    return shown;  // `changed` is the whole screen
  }

 private:
  // A row of text, its first `lead` characters (a key's name) in the accent.
  struct Row {
    std::string text;
    int ink;
    size_t lead = 0;
  };

  // Where the text goes and how many rows and columns of it there are.
  void Lay() {
    const bool narrow = width_ < 480;
    lineHeight_ = height_ >= 350 ? 10 : 9;
    const int pad = narrow ? 4 : 8;
    x0_ = pad;
    y0_ = pad;
    cols_ = (width_ - 2 * pad) / 8;
    rows_ = (height_ - 2 * pad) / lineHeight_;
  }

  // What both pages have at the top: the heading, and what the screen accepts.
  std::vector<Row> Top(const std::string& heading) const {
    std::vector<Row> rows{{heading, kAccent}};
    const std::string accepts = !m_.keyboard.inWait       ? std::string("(still being drawn)")
                                : m_.said.accepts.empty() ? std::string("any key")
                                                          : m_.said.accepts;
    const std::string said = "This screen accepts:";
    bool first = true;
    for (const std::string& l : Wrap(said + " " + accepts, cols_, 2)) {
      rows.push_back({l, kText, first ? said.size() : 0});
      first = false;
    }
    rows.push_back({"", kText});
    return rows;
  }

  // The map: the title and the menu's screens, then each section of the menu last shown, in
  // the menu's order, with the screens passed in it.
  void BuildMap() {
    here_ = m_.keyboard.emptyWaits;
    const RunRecord& record = m_.keyboard.record;
    const uint64_t waits = std::min<uint64_t>(record.Waits(), record.titles.size());
    const bool wide = cols_ >= 60;
    mapFixed_ = Top(wide ? "Contents: the screens passed, by the part of the essay they are in"
                         : "Contents: the screens passed");
    listRow_ = int(mapFixed_.size());
    listRows_ = std::max(1, rows_ - 1 - listRow_);
    mapHint_ = wide ? "Arrows, PgUp, PgDn move; Enter goes there; F1 or Tab: the keys; Esc closes"
                    : "Enter goes; Tab: the keys; Esc closes";

    std::vector<char> parts{0};
    for (const auto& [letter, what] : record.menu) parts.push_back(letter);
    for (uint64_t w = 0; w < waits; ++w)
      if (std::find(parts.begin(), parts.end(), record.sections[w]) == parts.end())
        parts.push_back(record.sections[w]);
    const int digits = int(std::to_string(std::max<uint64_t>(waits, 1)).size());
    for (const char part : parts) {
      const int head = int(entries_.size());
      if (part == 0) {
        entries_.push_back(
            {Entry::Kind::kHeading, waits ? SectionHeading(record, 0) : "No screen yet"});
      } else {
        entries_.push_back({Entry::Kind::kSection,
                            Fit(Utf8ToLatin1(SectionHeading(record, part)), cols_ - 1), 0, part});
      }
      entries_.back().head = head;
      for (uint64_t w = 1; w <= waits; ++w) {
        if (record.sections[w - 1] != part) continue;
        std::string number = std::to_string(w);
        number.insert(0, size_t(digits) - number.size(), ' ');
        const std::string title = Utf8ToLatin1(record.titles[w - 1]);
        entries_.push_back({Entry::Kind::kScreen,
                            Fit((w == here_ ? "> " : "  ") + number + "  " + title, cols_ - 1), w,
                            0, head});
      }
    }
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].kind != Entry::Kind::kHeading) {
        if (entries_[i].wait == here_ && here_ != 0) at_ = int(pickable_.size());
        pickable_.push_back(int(i));
      }
  }

  // The player's keys, one entry for the keys that share what they do, as --help has them: in
  // a wide panel the keys in a column of their own with their words, in a narrow one each
  // key's brief words after it.
  void BuildKeys() {
    keysFixed_ = Top("Contents: the player's keys");
    keysHint_ =
        cols_ >= 60 ? "F1 or Tab: back to the screens; Esc closes" : "Tab: the screens; Esc closes";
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
          keyRows_.push_back({(first ? label : std::string(size_t(keyCols), ' ')) + l, kText,
                              first ? label.size() : 0});
          first = false;
        }
      } else {
        const std::string line = Fit(label + " " + kPlayerKeys[i].brief, cols_);
        keyRows_.push_back({line, kText, std::min(label.size(), line.size())});
      }
      i = j;
    }
  }

  // The map opens at the screen the reader is at, its part's heading above it when the two fit
  // in the list together, and what comes before them in the rows the list would leave empty.
  void Open() {
    if (pickable_.empty()) return;
    const int lit = pickable_[size_t(at_)];
    top_ = entries_[size_t(lit)].head;
    Scroll();
    const int count = int(entries_.size());
    while (top_ > 0 && count - top_ < Shown(top_) && lit < top_ - 1 + Shown(top_ - 1)) --top_;
  }

  // How many entries the list shows from `top`: one row less when the first holds the heading
  // of the part `top` is in.
  int Shown(int top) const {
    return entries_[size_t(top)].kind == Entry::Kind::kScreen ? listRows_ - 1 : listRows_;
  }

  // Keeps the highlight in view, with its heading just above it when it is the first of its
  // part.
  void Scroll() {
    if (pickable_.empty()) return;
    const int lit = pickable_[size_t(at_)];
    if (lit < top_) top_ = lit;
    const int head = entries_[size_t(lit)].head;
    if (lit == head + 1 && top_ == lit) top_ = head;
    while (top_ < lit && lit >= top_ + std::max(1, Shown(top_))) ++top_;
  }

  // The list's rows: while its top is in the middle of a part, the first row keeps that part's
  // heading in view.
  void DrawList() {
    Scroll();
    int row = 0;
    if (entries_[size_t(top_)].kind == Entry::Kind::kScreen && listRows_ > 1) {
      const Entry& head = entries_[size_t(entries_[size_t(top_)].head)];
      Text(listRow_, head.text, kAccent);
      Sign(listRow_, '^');
      row = 1;
    }
    int last = top_;
    for (int i = top_; row < listRows_ && i < int(entries_.size()); ++i, ++row) {
      const Entry& e = entries_[size_t(i)];
      const bool lit = !pickable_.empty() && pickable_[size_t(at_)] == i;
      if (lit) Fill(RowBox(listRow_ + row), kBar);
      const bool here = e.kind == Entry::Kind::kScreen && e.wait == here_;
      Text(listRow_ + row, e.text, e.kind != Entry::Kind::kScreen || here ? kAccent : kText);
      last = i;
    }
    if (last + 1 < int(entries_.size())) Sign(listRow_ + listRows_ - 1, 'v');
  }

  ScreenRect RowBox(int row) const {
    const int y = y0_ + row * lineHeight_;
    return {x0_ - 2, y, width_ - 1 - x0_ + 2, y + lineHeight_ - 1};
  }
  void Fill(ScreenRect r, uint8_t ink) {
    for (int y = r.y1; y <= r.y2; ++y)
      std::fill_n(pixels_.begin() + long(y) * width_ + r.x1, r.x2 - r.x1 + 1, ink);
  }
  void Frame(ScreenRect r, uint8_t ink) {
    Fill({r.x1, r.y1, r.x2, r.y1}, ink);
    Fill({r.x1, r.y2, r.x2, r.y2}, ink);
    Fill({r.x1, r.y1, r.x1, r.y2}, ink);
    Fill({r.x2, r.y1, r.x2, r.y2}, ink);
  }
  // Writes `text` on `row` from column `col`, cut at the panel's right edge.
  void Text(int row, const std::string& text, int ink, int col = 0) {
    InkSink sink(pixels_, width_, {x0_, y0_, x0_ + cols_ * 8 - 1, y0_ + rows_ * lineHeight_ - 1},
                 uint8_t(ink));
    FontDrawText(0, 1, x0_ + col * 8, y0_ + row * lineHeight_ + (lineHeight_ - 8) / 2,
                 Fit(text, cols_ - col), sink);
  }
  void Sign(int row, char sign) {
    InkSink sink(pixels_, width_, {0, 0, width_ - 1, height_ - 1}, kAccent);
    FontDrawText(0, 1, x0_ + (cols_ - 1) * 8, y0_ + row * lineHeight_ + (lineHeight_ - 8) / 2,
                 std::string(1, sign), sink);
  }

  Machine& m_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint8_t rgb_[16][3] = {};
  int x0_ = 0, y0_ = 0, cols_ = 0, rows_ = 0, lineHeight_ = 8;
  std::vector<Row> mapFixed_, keysFixed_, keyRows_;
  std::string mapHint_, keysHint_;
  int listRow_ = 0, listRows_ = 1;
  bool keysPage_ = false;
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
      if (c == Control::kContents) moves.push_back(Move::kKeys);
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
    Tell("no place to copy yet: the essay has not waited for a key");
    return;
  }
  std::string value = "--keys=" + ShellQuoted(FormatScript(place));
  if (M().options.adapter != PlatformOptions().adapter)
    value = "--adapter=" + M().options.adapter + " " + value;
  const std::string wait = "wait " + std::to_string(place.replayTo);
  if (M().backend.CopyText(value))
    Tell("link copied: the place (" + wait + ") is on the clipboard, as options to rotavex");
  else
    Tell("no clipboard: the place (" + wait + "), as options to rotavex, is " + value);
}

}  // namespace plat
