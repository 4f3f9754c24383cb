// The book: the screens of a walk as an EPUB 3 book or an HTML edition (book.h).
#include "platform/capture/book.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>

#include "platform/capture/crc32.h"
#include "platform/capture/png.h"
#include "platform/files/output_file.h"

namespace plat {

#if defined(__EMSCRIPTEN__)

// The page writes no files: the capture starts no book there, and none of the writer (the
// file system, the regular expressions) is linked into the page's program.
Book::Book(std::string, std::string, std::string, std::string) {}
Book::~Book() = default;
void Book::WaitEnded(double) {}
void Book::Drawn(PaceKind, long, double) {}
void Book::Held(double, double) {}
void Book::Wait(uint64_t, const ShownScreen&, const std::vector<ScreenText>&,
                const std::vector<std::pair<char, std::string>>&) {}
void Book::SectionBegins(char) {}
bool Book::Write(std::string& error) const {
  error = "the page writes no files";
  return false;
}

#else

namespace fs = std::filesystem;

// ================================================================= the words as text

namespace {

// The copyright sign as the screen draws it: "(C)", or the title's C with a circle drawn round
// it (the C alone, then the blanks the circle takes).
std::string Readable(const std::string& line) {
  static const std::regex sign(R"(\(C\))");
  std::string out = std::regex_replace(line, sign, "\xC2\xA9");
  static const std::regex titleC(R"(^C {2,}(?=\S))");
  out = std::regex_replace(out, titleC, "\xC2\xA9 ");
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  out = out.substr(first, out.find_last_not_of(' ') - first + 1);
  // A full stop set off at the end of the line (padding before it) closes the sentence.
  static const std::regex paddedStop(R"(^(.*\S) {2,}([.,;:!?]+)$)");
  return std::regex_replace(out, paddedStop, "$1$2");
}

// A line ends a sentence: . ! ? or :, perhaps followed by a closing quote or bracket.
bool EndsSentence(const std::string& line) {
  size_t end = line.size();
  while (end > 0 && std::strchr("\"')]", line[end - 1])) --end;
  return end > 0 && std::strchr(".!?:", line[end - 1]);
}

// A menu's entry ("A. Nucleoform stuff") is a paragraph of its own.
bool MenuEntry(const std::string& line) {
  return line.size() >= 3 &&
         (std::isupper(static_cast<unsigned char>(line[0])) ||
          std::isdigit(static_cast<unsigned char>(line[0]))) &&
         line[1] == '.' && line[2] == ' ';
}

bool AllOf(const std::string& line, char c) {
  return line.size() >= 3 && line.find_first_not_of(c) == std::string::npos;
}

// A line whose columns matter: set apart by runs of blanks, a fraction's bar, or an exponent
// written on a line of its own ("-27" above "x 10").
enum class Setting { kProse, kSet, kSetWithNext };
Setting LineSetting(const std::string& line) {
  if (line.find("    ") != std::string::npos) return Setting::kSet;
  if (AllOf(line, '_')) return Setting::kSet;
  static const std::regex exponent(R"(^[-+]?[0-9]{1,3}$)");
  if (std::regex_match(line, exponent)) return Setting::kSetWithNext;
  return Setting::kProse;
}

// The lines of a set block as the screen places them: each text at the column its box starts
// in, counted in the characters of the block's longest line, texts at one height on one row.
std::vector<std::string> SetLines(const std::vector<const ScreenText*>& texts) {
  int left = texts.front()->x;
  const ScreenText* longest = texts.front();
  for (const ScreenText* t : texts) {
    left = std::min(left, t->x);
    if (t->text.size() > longest->text.size()) longest = t;
  }
  // The columns are those of the block's longest line (an exponent may be smaller).
  const int pitch = std::max(1, longest->w / int(std::max<size_t>(1, longest->text.size())));
  std::vector<std::pair<int, std::string>> rows;  // y and the row's characters
  for (const ScreenText* t : texts) {
    const std::string line = Readable(t->text);
    const size_t column = size_t(std::max(0, int(std::lround(double(t->x - left) / pitch))));
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const auto& r) { return std::abs(r.first - t->y) <= 1; });
    if (row == rows.end()) {
      rows.emplace_back(t->y, std::string());
      row = rows.end() - 1;
    }
    std::string& out = row->second;
    // Columns count characters; the copyright sign is two bytes and one character.
    size_t have = 0;
    for (unsigned char c : out) have += (c & 0xC0) != 0x80;
    if (have < column)
      out += std::string(column - have, ' ');
    else if (!out.empty())
      out += ' ';
    out += line;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  for (auto& r : rows) lines.push_back(std::move(r.second));
  return lines;
}

}  // namespace

std::vector<TextBlock> ReadableBlocks(const std::vector<ScreenText>& texts) {
  const size_t n = texts.size();
  std::vector<std::string> lines(n);
  std::vector<bool> set(n, false);
  for (size_t i = 0; i < n; ++i) {
    lines[i] = Readable(texts[i].text);
    const Setting s = LineSetting(lines[i]);
    if (s == Setting::kProse) continue;
    set[i] = true;
    if (s == Setting::kSetWithNext && i + 1 < n) set[i + 1] = true;
    // A fraction's bar sets the lines above and below it with it.
    if (AllOf(lines[i], '_')) {
      if (i > 0) set[i - 1] = true;
      if (i + 1 < n) set[i + 1] = true;
    }
  }
  // Numbers lined up on their equals signs: a line with one above a set line with one.
  for (size_t i = n; i-- > 1;)
    if (set[i] && !set[i - 1] && lines[i].find('=') != std::string::npos &&
        lines[i - 1].find('=') != std::string::npos)
      set[i - 1] = true;
  std::vector<TextBlock> blocks;
  bool open = false;  // the last block is a paragraph that the next line runs on
  for (size_t i = 0; i < n;) {
    if (set[i]) {
      std::vector<const ScreenText*> run;
      while (i < n && set[i]) run.push_back(&texts[i++]);
      blocks.push_back({true, SetLines(run)});
      open = false;
      continue;
    }
    const std::string& line = lines[i++];
    const bool entry = MenuEntry(line);
    if (line.empty()) {
      open = false;
      continue;
    }
    if (open && !entry)
      blocks.back().lines.front() += " " + line;
    else
      blocks.push_back({false, {line}});
    open = !entry && !EndsSentence(line);
  }
  return blocks;
}

// ================================================================= collecting the screens

Book::Book(std::string path, std::string adapter, std::string version, std::string rights)
    : path_(std::move(path)),
      adapter_(std::move(adapter)),
      version_(std::move(version)),
      rights_(std::move(rights)) {
  chapters_.push_back({"The title and the menu", "title"});
}

Book::~Book() {
  std::string ignored;
  animation_.Finish(ignored);
  std::error_code ec;
  if (!framesDir_.empty()) fs::remove_all(framesDir_, ec);
}

// A way animates when its recording changes many times (more than the few a screen of words
// takes to be written), or the program held the screen on it (Delays) and it changed more than
// once.
constexpr int kAnimatesFrames = 24;
constexpr double kHeldMicros = 100e3;
constexpr int kHeldFrames = 3;

void Book::StartAnimation(double speed) {
  if (!failure_.empty()) return;
  std::error_code ec;
  if (framesDir_.empty()) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path dir =
        fs::temp_directory_path(ec) / ("rotavex-book-" + std::to_string(stamp) + "-" +
                                       std::to_string(reinterpret_cast<uintptr_t>(this) % 100000));
    if (ec || !fs::create_directories(dir, ec)) {
      failure_ = "cannot record its animations: " + (ec ? ec.message() : "no temporary folder");
      return;
    }
    framesDir_ = dir.string();
  }
  animationPath_ = (fs::path(framesDir_) / (std::to_string(++animations_) + ".gif")).string();
  std::string why;
  if (!animation_.Start(animationPath_, speed, why)) {
    failure_ = why;
    return;
  }
  animation_.StartsAtThisScreen();
  heldMicros_ = 0;
}

std::string Book::AnimationEnded() {
  if (!animation_.Running()) return "";
  std::string why;
  int frames = 0;
  if (!animation_.Finish(why, frames) && failure_.empty()) failure_ = why;
  std::string bytes;
  if (failure_.empty() &&
      (frames >= kAnimatesFrames || (frames >= kHeldFrames && heldMicros_ >= kHeldMicros))) {
    std::string text, reason;
    if (ReadOwnFile(animationPath_, size_t(64) << 20, text, reason) == FileRead::kRead)
      bytes = std::move(text);
  }
  std::error_code ec;
  fs::remove(animationPath_, ec);
  return bytes;
}

void Book::WaitEnded(double speed) {
  AnimationEnded();
  StartAnimation(speed);
}

void Book::Drawn(PaceKind kind, long pixels, double speed) {
  if (!animation_.Running()) StartAnimation(speed);
  animation_.Charge(kind, pixels);
}

void Book::Held(double micros, double speed) {
  if (!animation_.Running()) StartAnimation(speed);
  animation_.Pause(micros);
  heldMicros_ += micros;
}

bool Book::IsEpub() const {
  const std::string end = ".epub";
  if (path_.size() < end.size()) return false;
  std::string tail = path_.substr(path_.size() - end.size());
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == end;
}

void Book::Wait(uint64_t shot, const ShownScreen& screen, const std::vector<ScreenText>& texts,
                const std::vector<std::pair<char, std::string>>& choices) {
  if (!choices.empty()) menu_ = choices;
  std::string animation = AnimationEnded();
  Screen s;
  s.shot = shot;
  s.width = screen.width;
  s.height = screen.height;
  std::string why;
  if (!EncodePng(screen, s.png, why)) {
    if (failure_.empty())
      failure_ = "cannot make the picture of screen " + std::to_string(shot) + ": " + why;
    return;
  }
  // A screen met again, picture and words alike, is in the book already. Its PNG, the same
  // bytes for the same pixels and colours, stands for the picture.
  std::string key(s.png.begin(), s.png.end());
  for (const ScreenText& t : texts) key += '\n' + t.text;
  if (!seen_.insert(std::move(key)).second) return;
  s.gif = std::move(animation);
  s.texts = texts;
  s.chapter = chapters_.size() - 1;
  screens_.push_back(std::move(s));
}

void Book::SectionBegins(char letter) {
  for (const auto& [choice, what] : menu_) {
    if (choice != letter) continue;
    const std::string id = std::string("section-") + char(std::tolower(letter));
    // A section chosen again (Section D, first shown from inside A) has a chapter of its own
    // each time the menu leads into it.
    chapters_.push_back({std::string("Section ") + letter + ": " + what, id});
    for (size_t i = 0; i + 1 < chapters_.size(); ++i)
      if (chapters_[i].id == id) chapters_.back().id += "-" + std::to_string(chapters_.size());
    return;
  }
}

// ================================================================= markup

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Number(uint64_t n) {
  char name[24];
  std::snprintf(name, sizeof name, "%04llu", static_cast<unsigned long long>(n));
  return name;
}

std::string PictureName(const Book::Screen& s) { return "pictures/" + Number(s.shot) + ".png"; }
std::string AnimationName(const Book::Screen& s) { return "pictures/" + Number(s.shot) + ".gif"; }
std::string ScreenId(size_t index) { return "screen-" + std::to_string(index + 1); }

// The words of a screen as one line: its paragraphs and set lines, blanks run together.
std::string Spoken(const std::vector<TextBlock>& blocks) {
  std::string out;
  for (const TextBlock& b : blocks)
    for (const std::string& line : b.lines) {
      std::string spaced;
      for (char c : line)
        if (c != ' ' || (!spaced.empty() && spaced.back() != ' ')) spaced += c;
      while (!spaced.empty() && spaced.back() == ' ') spaced.pop_back();
      if (spaced.empty()) continue;
      out += (out.empty() ? "" : " ") + spaced;
    }
  return out;
}

// What a screen's picture shows, for its alt: the words drawn on it since the last screen, or,
// when it drew none, which picture of its chapter it is.
struct Described {
  std::string alt;    // the picture's alt text
  std::string entry;  // its line in the contents
};

std::string FirstWords(const std::string& text, size_t words) {
  size_t at = 0;
  for (size_t k = 0; k < words; ++k) {
    at = text.find(' ', at + 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(0, at) + "\xE2\x80\xA6";
}

// The markup of the book's body, shared by the EPUB's chapters (XHTML) and the HTML edition.
class Markup {
 public:
  Markup(const std::vector<Book::Chapter>& chapters, const std::vector<Book::Screen>& screens)
      : chapters_(chapters), screens_(screens) {
    std::map<size_t, int> pictures;  // wordless screens so far, by chapter
    for (const Book::Screen& s : screens) {
      blocks_.push_back(ReadableBlocks(s.texts));
      const std::string words = Spoken(blocks_.back());
      const std::string& chapter = chapters[s.chapter].title;
      if (words.empty()) {
        const std::string n = std::to_string(++pictures[s.chapter]);
        described_.push_back(
            {"Picture " + n + " of " + chapter + ", with no new words", "Picture " + n});
      } else {
        described_.push_back({words, FirstWords(words, 7)});
      }
    }
  }

  // A screen: its heading (the chapter's first comes with the chapter's heading), its picture
  // and its words.
  std::string ScreenHtml(size_t i) const {
    const Book::Screen& s = screens_[i];
    std::string out = "<section class=\"screen\" id=\"" + ScreenId(i) + "\" aria-labelledby=\"" +
                      ScreenId(i) + "-h\">\n";
    if (i == 0 || screens_[i - 1].chapter != s.chapter)
      out += "<h2 id=\"" + chapters_[s.chapter].id + "\">" + Escaped(chapters_[s.chapter].title) +
             "</h2>\n";
    out += "<h3 id=\"" + ScreenId(i) + "-h\">Screen " + std::to_string(i + 1) + "</h3>\n";
    // The animation takes the picture's place on a screen, for a reader who has not asked for
    // less motion (the style says so); the picture stays everywhere else: in print, and on an
    // e-reader that takes no such style.
    const std::string size = "\" width=\"" + std::to_string(s.width) + "\" height=\"" +
                             std::to_string(s.height) + "\" alt=\"" + Escaped(described_[i].alt) +
                             "\"/>\n";
    out += s.gif.empty() ? "<figure>\n" : "<figure class=\"animates\">\n";
    out += "<img class=\"still\" src=\"" + PictureName(s) + size;
    if (!s.gif.empty()) out += "<img class=\"moving\" src=\"" + AnimationName(s) + size;
    if (!blocks_[i].empty()) {
      out += "<figcaption>\n";
      for (const TextBlock& b : blocks_[i]) {
        if (!b.set) {
          out += "<p>" + Escaped(b.lines.front()) + "</p>\n";
          continue;
        }
        out += "<pre>";
        for (size_t k = 0; k < b.lines.size(); ++k) out += (k ? "\n" : "") + Escaped(b.lines[k]);
        out += "</pre>\n";
      }
      out += "</figcaption>\n";
    }
    return out + "</figure>\n</section>\n";
  }

  // The contents: the chapters, each with its screens. `file(i)` is where screen i is.
  template <typename File>
  std::string ContentsList(File file) const {
    std::string out = "<ol>\n";
    for (size_t c = 0; c < chapters_.size(); ++c) {
      size_t first = screens_.size();
      for (size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i].chapter == c && first == screens_.size()) first = i;
      if (first == screens_.size()) continue;  // a chapter with no screen of its own
      // The chapter's heading is inside its first screen, which a reader goes to.
      out += "<li><a href=\"" + file(first) + "#" + ScreenId(first) + "\">" +
             Escaped(chapters_[c].title) + "</a>\n<ol>\n";
      for (size_t i = first; i < screens_.size() && screens_[i].chapter == c; ++i)
        out += "<li><a href=\"" + file(i) + "#" + ScreenId(i) + "\">Screen " +
               std::to_string(i + 1) + ": " + Escaped(described_[i].entry) + "</a></li>\n";
      out += "</ol>\n</li>\n";
    }
    return out + "</ol>\n";
  }

 private:
  const std::vector<Book::Chapter>& chapters_;
  const std::vector<Book::Screen>& screens_;
  std::vector<std::vector<TextBlock>> blocks_;
  std::vector<Described> described_;
};

// The pictures keep the mode's pixels and are shown at 4:3, as the screen showed them.
const char kStyle[] =
    "body { margin: 0 auto; max-width: 52em; padding: 0 1em; font-family: serif;\n"
    "  line-height: 1.4; }\n"
    "section.screen { margin: 2em 0; }\n"
    "figure { margin: 0; }\n"
    "img { display: block; width: 100%; height: auto; aspect-ratio: 4 / 3;\n"
    "  image-rendering: pixelated; image-rendering: crisp-edges; }\n"
    "img.moving { display: none; }\n"
    "@media screen and (prefers-reduced-motion: no-preference) {\n"
    "  figure.animates img.still { display: none; }\n"
    "  figure.animates img.moving { display: block; }\n"
    "}\n"
    "figcaption { margin-top: 0.6em; }\n"
    "figcaption p { margin: 0.3em 0; }\n"
    "pre { font-family: monospace; white-space: pre-wrap; margin: 0.4em 0; }\n"
    "h3 { font-size: 1em; margin: 0.5em 0; }\n"
    // The contents numbers its screens itself: their lists in a chapter go unnumbered.
    "nav ol ol { list-style: none; padding-left: 1.5em; }\n"
    ".rights { font-size: 0.9em; }\n"
    // One screen to a page when printed: its heading, its picture and its words.
    "@page { size: A4; margin: 12mm; }\n"
    "@media print {\n"
    "  body { max-width: none; padding: 0; font-size: 10pt; }\n"
    "  header, nav { display: none; }\n"
    "  section.screen { margin: 0; break-after: page; break-inside: avoid; }\n"
    "  section.screen:last-of-type { break-after: auto; }\n"
    "  h2 { font-size: 13pt; margin: 0 0 2mm; }\n"
    "  h3 { margin: 0 0 2mm; }\n"
    "}\n";

// ----------------------------------------------------------------- the zip of an EPUB

// A zip of stored entries (an EPUB's pictures are compressed already, and its mimetype must be
// stored), each dated 1980-01-01, so that the same book gives the same bytes.
class Zip {
 public:
  void Add(const std::string& name, std::string data) {
    Entry e{name, Crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
            uint32_t(data.size()), uint32_t(bytes_.size())};
    Header(0x04034b50, e, false);
    bytes_ += name;
    bytes_ += data;
    entries_.push_back(e);
  }
  std::string Finish() {
    const uint32_t start = uint32_t(bytes_.size());
    for (const Entry& e : entries_) {
      Header(0x02014b50, e, true);
      bytes_ += e.name;
    }
    const uint32_t size = uint32_t(bytes_.size()) - start;
    Le(0x06054b50, 4);
    Le(0, 2);
    Le(0, 2);
    Le(entries_.size(), 2);
    Le(entries_.size(), 2);
    Le(size, 4);
    Le(start, 4);
    Le(0, 2);
    return std::move(bytes_);
  }

 private:
  struct Entry {
    std::string name;
    uint32_t crc, size, offset;
  };
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_ += char((v >> (8 * i)) & 0xff);
  }
  void Header(uint32_t signature, const Entry& e, bool central) {
    Le(signature, 4);
    if (central) Le(20, 2);  // made by: version 2.0
    Le(20, 2);               // needed: version 2.0
    Le(0, 2);                // flags
    Le(0, 2);                // stored
    Le(0, 2);                // time 00:00
    Le(0x21, 2);             // date 1980-01-01
    Le(e.crc, 4);
    Le(e.size, 4);
    Le(e.size, 4);
    Le(e.name.size(), 2);
    Le(0, 2);  // no extra field
    if (!central) return;
    Le(0, 2);  // no comment
    Le(0, 2);  // disk 0
    Le(0, 2);  // internal attributes
    Le(0, 4);  // external attributes
    Le(e.offset, 4);
  }
  std::string bytes_;
  std::vector<Entry> entries_;
};

// A stable identifier for the book of this version in this mode: a name-based UUID's shape, from
// a hash of both.
std::string BookIdentifier(const std::string& version, const std::string& adapter) {
  const std::string name = "rotavex book " + version + " " + adapter;
  uint64_t a = 1469598103934665603ull, b = 1099511628211ull * 31;
  for (unsigned char c : name) {
    a = (a ^ c) * 1099511628211ull;
    b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  }
  char id[48];
  std::snprintf(id, sizeof id, "%08x-%04x-5%03x-%04x-%012llx", unsigned(a >> 32),
                unsigned(a >> 16) & 0xffff, unsigned(a) & 0xfff,
                unsigned(0x8000 | ((b >> 48) & 0x3fff)),
                static_cast<unsigned long long>(b & 0xffffffffffffull));
  return std::string("urn:uuid:") + id;
}

const char kXhtmlHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "lang=\"en\" xml:lang=\"en\">\n";

std::string XhtmlPage(const std::string& title, const std::string& body) {
  return std::string(kXhtmlHead) + "<head>\n<meta charset=\"utf-8\"/>\n<title>" + Escaped(title) +
         "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"book.css\"/>\n</head>\n"
         "<body>\n" +
         body + "</body>\n</html>\n";
}

// Writes `bytes` as the file `path`, in a folder of the book's own; false with the reason.
bool WriteWhole(const fs::path& path, const std::string& bytes, std::string& error) {
  errno = 0;
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (f && std::fclose(f) == 0) && ok;
  if (!ok) error = SystemReason();
  return ok;
}

// A folder that holds an HTML edition and nothing else, which a new one may replace.
bool HoldsAnEdition(const fs::path& folder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name != "index.html" && name != "book.css" && name != "pictures") return false;
  }
  return !ec;
}

}  // namespace

bool Book::Write(std::string& error) const {
  if (!failure_.empty()) {
    error = failure_;
    return false;
  }
  const Markup markup(chapters_, screens_);
  const std::string title = "ROTAVEX";
  const std::string subtitle = "An illustrated essay";

  if (IsEpub()) {
    Zip zip;
    zip.Add("mimetype", "application/epub+zip");
    zip.Add("META-INF/container.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<container version=\"1.0\" "
            "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
            "<rootfiles>\n<rootfile full-path=\"EPUB/package.opf\" "
            "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n");
    // A chapter file for each chapter that has screens.
    std::vector<std::string> files(screens_.size());
    std::vector<size_t> chapterFiles;
    for (size_t i = 0; i < screens_.size(); ++i) {
      if (i == 0 || screens_[i - 1].chapter != screens_[i].chapter)
        chapterFiles.push_back(screens_[i].chapter);
      files[i] = "chapter-" + std::to_string(chapterFiles.size()) + ".xhtml";
    }
    std::string manifest, spine;
    for (size_t k = 0; k < chapterFiles.size(); ++k) {
      const std::string name = "chapter-" + std::to_string(k + 1);
      std::string body = "<section epub:type=\"chapter\" class=\"chapter\">\n";
      for (size_t i = 0; i < screens_.size(); ++i)
        if (files[i] == name + ".xhtml") body += markup.ScreenHtml(i);
      body += "</section>\n";
      zip.Add("EPUB/" + name + ".xhtml", XhtmlPage(chapters_[chapterFiles[k]].title, body));
      manifest += "<item id=\"" + name + "\" href=\"" + name +
                  ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
      spine += "<itemref idref=\"" + name + "\"/>\n";
    }
    zip.Add("EPUB/nav.xhtml",
            XhtmlPage(title,
                      "<nav epub:type=\"toc\" id=\"toc\" aria-labelledby=\"toc-h\">\n"
                      "<h1 id=\"toc-h\">Contents</h1>\n" +
                          markup.ContentsList([&](size_t i) { return files[i]; }) + "</nav>\n"));
    zip.Add("EPUB/book.css", kStyle);
    for (size_t i = 0; i < screens_.size(); ++i) {
      const Screen& s = screens_[i];
      zip.Add("EPUB/" + PictureName(s), std::string(s.png.begin(), s.png.end()));
      if (!s.gif.empty()) {
        zip.Add("EPUB/" + AnimationName(s), s.gif);
        manifest += "<item id=\"a" + Number(s.shot) + "\" href=\"" + AnimationName(s) +
                    "\" media-type=\"image/gif\"/>\n";
      }
      manifest += "<item id=\"p" + Number(s.shot) + "\" href=\"" + PictureName(s) +
                  "\" media-type=\"image/png\"" + (i == 0 ? " properties=\"cover-image\"" : "") +
                  "/>\n";
    }
    zip.Add("EPUB/package.opf",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
            "unique-identifier=\"book-id\" xml:lang=\"en\">\n"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "<dc:identifier id=\"book-id\">" +
                BookIdentifier(version_, adapter_) +
                "</dc:identifier>\n"
                "<dc:title>" +
                title +
                "</dc:title>\n"
                "<dc:language>en</dc:language>\n"
                "<dc:creator>the ROTAVEX developers</dc:creator>\n"
                "<dc:description>" +
                subtitle + ", as its screens show it (" + adapter_ + ", version " + version_ +
                ")</dc:description>\n"
                "<dc:rights>" +
                Escaped(rights_) +
                "</dc:rights>\n"
                "<meta property=\"dcterms:modified\">2026-01-01T00:00:00Z</meta>\n"
                "</metadata>\n<manifest>\n"
                "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                "properties=\"nav\"/>\n"
                "<item id=\"css\" href=\"book.css\" media-type=\"text/css\"/>\n" +
                manifest + "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n");
    OutputFile out;
    std::string why;
    if (!out.Create(path_, why)) {
      error = why;
      return false;
    }
    const std::string bytes = zip.Finish();
    std::FILE* f = out.Stream("wb");
    errno = 0;
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      error = SystemReason();
      out.Discard();
      return false;
    }
    if (!out.Commit(why)) {
      error = why;
      return false;
    }
    return true;
  }

  // The HTML edition: one page, the pictures beside it, made in a folder beside the target and
  // renamed onto it.
  const fs::path target(path_);
  std::error_code ec;
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!parent.empty() && !MakeDirs(parent.string())) {
    error = SystemReason();
    return false;
  }
  const bool exists = fs::exists(fs::symlink_status(target, ec));
  if (exists && (!fs::is_directory(target, ec) || !HoldsAnEdition(target))) {
    error = "it is there already and is not a folder of the HTML edition; give the book a new name";
    return false;
  }
  const fs::path temp = target.string() + ".part";
  fs::remove_all(temp, ec);
  const std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>" +
      title + ": " + subtitle +
      "</title>\n<link rel=\"stylesheet\" href=\"book.css\"/>\n</head>\n<body>\n"
      "<header>\n<h1>" +
      title + "</h1>\n<p>" + subtitle +
      ", every screen in the order a reader meets it: its picture and its words.</p>\n"
      "<p class=\"rights\">" +
      Escaped(rights_) + ". Version " + Escaped(version_) + ", " + Escaped(adapter_) +
      ".</p>\n</header>\n<nav aria-labelledby=\"contents-h\">\n<h2 id=\"contents-h\">Contents"
      "</h2>\n" +
      markup.ContentsList([](size_t) { return std::string(); }) + "</nav>\n<main>\n";
  std::string body = page;
  for (size_t i = 0; i < screens_.size(); ++i) body += markup.ScreenHtml(i);
  body += "</main>\n</body>\n</html>\n";
  bool ok = fs::create_directories(temp / "pictures", ec) || !ec;
  if (!ok) error = ec.message();
  ok = ok && WriteWhole(temp / "index.html", body, error) &&
       WriteWhole(temp / "book.css", kStyle, error);
  for (size_t i = 0; ok && i < screens_.size(); ++i) {
    const Screen& s = screens_[i];
    ok = WriteWhole(temp / PictureName(s), std::string(s.png.begin(), s.png.end()), error) &&
         (s.gif.empty() || WriteWhole(temp / AnimationName(s), s.gif, error));
  }
  // The edition replaces an earlier one only once it is whole.
  const fs::path old = target.string() + ".old";
  if (ok && exists) {
    fs::remove_all(old, ec);
    fs::rename(target, old, ec);
    if (ec) error = ec.message();
    ok = !ec;
  }
  if (ok) {
    fs::rename(temp, target, ec);
    if (ec) {
      error = ec.message();
      if (exists) fs::rename(old, target, ec);
      ok = false;
    }
  }
  if (ok && exists) fs::remove_all(old, ec);
  if (!ok) fs::remove_all(temp, ec);
  return ok;
}

#endif  // __EMSCRIPTEN__

}  // namespace plat
