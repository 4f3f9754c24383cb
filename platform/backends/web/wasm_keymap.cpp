#include "platform/backends/web/wasm_keymap.h"

#include <cstdint>

#include "platform/backends/pc_keyboard.h"

namespace {

using namespace pckeys;

// The cursor block by the names the browser gives its keys.
struct NamedCursorKey {
  std::string_view name;
  CursorKey key;
};
constexpr NamedCursorKey kCursorKeys[] = {
    {"Home", kHome},        {"ArrowUp", kUp}, {"PageUp", kPgUp},    {"ArrowLeft", kLeft},
    {"ArrowRight", kRight}, {"End", kEnd},    {"ArrowDown", kDown}, {"PageDown", kPgDn},
    {"Insert", kIns},       {"Delete", kDel},
};

// The keypad's digits as cursor keys (Numpad1 is End, ... Numpad0 is Insert); the 5 is none.
constexpr std::string_view kPadCursor[10] = {"Insert",    "End",   "ArrowDown",  "PageDown",
                                             "ArrowLeft", "",      "ArrowRight", "Home",
                                             "ArrowUp",   "PageUp"};

DomKeyResult Char(uint8_t c) { return {true, {c, 0}, false}; }
DomKeyResult Extended(uint8_t scan) { return {true, {0, scan}, false}; }
DomKeyResult Nothing() { return {}; }

const CursorKey* FindCursor(std::string_view name) {
  for (const NamedCursorKey& k : kCursorKeys)
    if (k.name == name) return &k.key;
  return nullptr;
}

DomKeyResult Cursor(const CursorKey& k, bool ctrl) {
  const uint8_t scan = k.With(ctrl);
  return scan ? Extended(scan) : Nothing();
}

// "F1".."F12" to 1..12; 0 for anything else.
int FunctionNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (size_t i = 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
  }
  return (n >= 1 && n <= 12 && key[1] != '0') ? n : 0;
}

// "KeyA".."KeyZ" to 0..25; -1 for anything else.
int LetterOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3] - 'A';
  return -1;
}

DomKeyResult MapKey(std::string_view key, std::string_view code, bool shift, bool ctrl, bool alt) {
  if (key == "Enter") return Char(ctrl ? 10 : 13);
  if (key == "Escape") return alt ? Nothing() : Char(27);
  if (key == "Backspace") return alt ? Nothing() : Char(ctrl ? 127 : 8);
  if (key == "Tab") {
    if (alt || ctrl) return Nothing();
    return shift ? Extended(15) : Char(9);
  }
  if (const int n = FunctionNumber(key)) return Extended(FunctionScan(n, shift, ctrl, alt));

  // Ctrl with a keypad digit: the keypad's cursor key, whatever Num Lock says.
  if (ctrl && code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' &&
      code[6] <= '9') {
    const CursorKey* k = FindCursor(kPadCursor[code[6] - '0']);
    return k ? Cursor(*k, true) : Nothing();
  }
  if (const CursorKey* k = FindCursor(key)) return Cursor(*k, ctrl);

  // Alt+letter and Ctrl+letter go by the physical key, as the layout may give another
  // character for them (or none).
  if (ctrl && alt) {
    // AltGr on many layouts: the character it composed.
    if (key.size() == 1 && key[0] > ' ' && key[0] < 127) return Char(uint8_t(key[0]));
    return Nothing();
  }
  if (alt) {
    if (const int i = LetterOfCode(code); i >= 0) return Extended(kLetterScan[i]);
    if (code.size() == 6 && code.substr(0, 5) == "Digit") {
      const char d = code[5];
      if (d >= '1' && d <= '9') return Extended(uint8_t(120 + d - '1'));
      if (d == '0') return Extended(129);
    }
    if (code == "Minus") return Extended(130);
    if (code == "Equal") return Extended(131);
    return Nothing();
  }
  if (ctrl) {
    if (const int i = LetterOfCode(code); i >= 0) return Char(uint8_t(i + 1));
    if (code == "BracketLeft") return Char(27);
    if (code == "Backslash") return Char(28);
    if (code == "BracketRight") return Char(29);
    if (key == " ") return Char(' ');
    return Nothing();
  }
  if (key.size() == 1 && key[0] >= ' ' && key[0] < 127) return Char(uint8_t(key[0]));
  // Modifiers alone, dead keys, characters outside ASCII, keys the PC keyboard did not have.
  return Nothing();
}

}  // namespace

DomKeyResult MapDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl, bool alt,
                       bool meta) {
  if (meta) return Nothing();
  // Ctrl+L stays the browser's (its address bar): the page has a Link button for the place.
  // The page records nothing: Ctrl+Alt+F5 stays the program's key there.
  const PlayerKey* k = FindPlayerKey(key, ctrl, alt);
  if (k && (k->control == Control::kCopyLink || k->control == Control::kRecording)) k = nullptr;
  if (k) {
    DomKeyResult player;
    player.preventDefault = true;
    player.isControl = true;
    player.control = k->control;
    return player;
  }
  DomKeyResult r = MapKey(key, code, shift, ctrl, alt);
  r.preventDefault = r.deliver && !ctrl && !alt && key != "F5" && key != "F11" && key != "F12";
  return r;
}
