// pagekeys: the player's keys as the web page takes them, written as a part of the page's script.
//
//   pagekeys FILE
//
// Writes FILE, a few lines of JavaScript that define kPlayerKeys: the rows of the player's key
// table (platform/player_keys.h) that the page's key map hands to the player, grouped into the
// lines --help has (the keys that do the same thing on one line). The page lists them in its
// contents, names them in its strip's tips and takes them itself while no program runs, so its
// keys are always those of the table and the key map.
//
// Which keys the page takes is asked of the page's key map (MapDomKey) rather than restated
// here: a row is the page's under every held Ctrl and Alt for which the key map gives that row's
// control. The page's build compiles this with emscripten and runs it under Node.js; it needs
// nothing of the program but the table and the key map.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/web/wasm_keymap.h"
#include "platform/player_keys.h"

namespace {

// The name the page gives a control (those of rotavex_web_control among them).
const char* ControlName(Control c) {
  switch (c) {
    case Control::kPause: return "pause";
    case Control::kSlower: return "slower";
    case Control::kFaster: return "faster";
    case Control::kSaveScreen: return "save";
    case Control::kFullScreen: return "fullscreen";
    case Control::kBack: return "back";
    case Control::kForward: return "forward";
    case Control::kContents: return "contents";
    case Control::kCopyLink: return "link";
    case Control::kRecording: return "recording";
  }
  return "";
}

// `text` as a JavaScript string literal. "<" is escaped so that the page's inline script can
// never be ended by it.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '<') {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The table's words for the page: a pointer to a command-line option ("(see
// --screenshot-dir)") is left out, as the page has no command line.
std::string PageWords(std::string_view what) {
  std::string words(what);
  const size_t see = words.find(" (see --");
  if (see != std::string::npos) {
    const size_t close = words.find(')', see);
    words.erase(see, close == std::string::npos ? std::string::npos : close - see + 1);
  }
  return words;
}

struct Held {
  bool ctrl, alt;
  const char* name;  // as the page names the modifiers of a key event
};
constexpr Held kHeld[] = {{false, false, ""}, {true, false, "ctrl"}, {false, true, "alt"},
                          {true, true, "ctrl+alt"}};

// The modifiers under which the page's key map gives `row`'s control for its key (none: the
// key stays the program's or the browser's on the page).
std::vector<const char*> TakenWith(const PlayerKey& row) {
  std::vector<const char*> with;
  for (const Held& h : kHeld) {
    const DomKeyResult r = MapDomKey(row.key, row.key, false, h.ctrl, h.alt, false);
    if (r.isControl && r.control == row.control && FindPlayerKey(row.key, h.ctrl, h.alt) == &row)
      with.push_back(h.name);
  }
  return with;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pagekeys FILE\n");
    return 2;
  }
  std::string js =
      "// The player's keys as the page takes them, written by the build (tools/pagekeys) from\n"
      "// the player's key table and the page's key map: one entry per line of the list, with the\n"
      "// words the table gives it, and each key with its label, the control it asks for and the\n"
      "// modifiers it is taken with (\"\", \"ctrl\", \"alt\", \"ctrl+alt\").\n"
      "var kPlayerKeys = [\n";
  std::string line, lineWhat;
  auto endLine = [&] {
    if (line.empty()) return;
    js += "  {what: " + Quoted(PageWords(lineWhat)) + ", keys: [" + line + "]},\n";
    line.clear();
  };
  for (const PlayerKey& row : kPlayerKeys) {
    const std::vector<const char*> with = TakenWith(row);
    if (with.empty()) continue;
    if (!line.empty() && lineWhat != row.what) endLine();
    lineWhat = row.what;
    std::string held;
    for (const char* h : with) held += std::string(held.empty() ? "" : ", ") + Quoted(h);
    line += std::string(line.empty() ? "" : ",\n    ") + "{key: " + Quoted(row.key) +
            ", label: " + Quoted(PlayerKeyLabel(row)) + ", control: " +
            Quoted(ControlName(row.control)) + ", with: [" + held + "]}";
  }
  endLine();
  js += "];\n";

  const std::string part = std::string(argv[1]) + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f || std::fwrite(js.data(), 1, js.size(), f) != js.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "pagekeys: cannot write %s\n", argv[1]);
    return 1;
  }
  if (std::rename(part.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "pagekeys: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
