// The key-script parser and its canonical form.
#include "platform/config/key_script.h"

#include <cstring>

namespace {

// Turns the text of a key script into a list of keys and controls, and writes such a list back in
// one fixed spelling. ParseScript walks the text once: a bare character becomes a key, and a token
// in braces goes to ReadToken, which looks in the two name tables before trying the numbered
// forms. A place token adds no item of its own but is carried over to the item after it.
// ParseKeyScript runs the same parser and then refuses whatever is not a plain key. The formatters
// search the same tables the other way, so reading and writing share one set of names.
struct NamedKey {
  const char* name;
  KeyEntry key;
};

// Each entry serves both directions: ReadToken finds the key by its name in any case, and
// AppendKey writes the name exactly as spelled here. Both take the first match, so names and keys
// must stay distinct.
const NamedKey kNamedKeys[] = {
    {"Enter", {13, 0}},       {"Space", {32, 0}},       {"Esc", {27, 0}},
    {"Tab", {9, 0}},          {"Backspace", {8, 0}},    {"Up", {0, kScanUp}},
    {"Down", {0, kScanDown}}, {"Left", {0, kScanLeft}}, {"Right", {0, kScanRight}},
    {"PgUp", {0, kScanPgUp}}, {"PgDn", {0, kScanPgDn}}, {"Home", {0, kScanHome}},
    {"End", {0, kScanEnd}},   {"Ins", {0, kScanIns}},   {"Del", {0, kScanDel}},
    {"F1", {0, 59}},          {"F2", {0, 60}},          {"F3", {0, 61}},
    {"F4", {0, 62}},          {"F5", {0, 63}},          {"F6", {0, 64}},
    {"F7", {0, 65}},          {"F8", {0, 66}},          {"F9", {0, 67}},
    {"F10", {0, 68}},         {"F11", {0, kScanF11}},   {"F12", {0, kScanF12}},
};

}  // namespace

// Only A to Z are folded, without the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {

struct NamedControl {
  const char* name;
  Control control;
};

// A new control needs an entry here both to be read and to be written.
const NamedControl kNamedControls[] = {
    {"Back", Control::kBack},         {"Forward", Control::kForward},
    {"Pause", Control::kPause},       {"Slower", Control::kSlower},
    {"Faster", Control::kFaster},     {"Screenshot", Control::kSaveScreen},
    {"Contents", Control::kContents}, {"Link", Control::kCopyLink},
    {"Record", Control::kRecording},
};

// A whole number from 1 to 10^15, as the places' and the generic keys' numbers are written.
bool ReadCount(std::string_view text, uint64_t& out) {
  // Refusing a leading zero also refuses 0 itself, which lets `at` and `replayTo` use 0 for none.
  // Fifteen digits fit easily in 64 bits, so the sum below cannot overflow.
  if (text.empty() || text.size() > 15 || text[0] == '0') return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + uint64_t(c - '0');
  }
  return true;
}

// "Name N" as in {Code 7}: the number after `name` and a space, if `token` is so written.
bool NamedNumber(std::string_view token, std::string_view name, uint64_t& out) {
  // The length is tested first, so that the index is within the token and at least one character
  // follows the space.
  if (token.size() <= name.size() + 1 || token[name.size()] != ' ') return false;
  return EqualsIgnoringCase(token.substr(0, name.size()), name) &&
         ReadCount(token.substr(name.size() + 1), out);
}

// The item {token} stands for; false when it names nothing.
bool ReadToken(std::string_view token, ScriptItem& item, Script& script, bool& isPlace) {
  isPlace = false;
  for (const NamedKey& k : kNamedKeys)
    if (EqualsIgnoringCase(token, k.name)) {
      item.key = k.key;
      return true;
    }
  for (const NamedControl& c : kNamedControls)
    if (EqualsIgnoringCase(token, c.name)) {
      item.kind = ScriptItem::Kind::kControl;
      item.control = c.control;
      return true;
    }
  uint64_t n = 0;
  if (NamedNumber(token, "Code", n)) {
    // A larger number would be cut to a byte by the cast: 300 would become 44.
    if (n > 255) return false;
    item.key = {uint8_t(n), 0};
    return true;
  }
  if (NamedNumber(token, "Scan", n)) {
    if (n > 255) return false;
    item.key = {0, uint8_t(n)};
    return true;
  }
  // {Replay 0} is no replay, as --replay=0 is.
  if (NamedNumber(token, "Replay", n) || EqualsIgnoringCase(token, "Replay 0")) {
    // The replay belongs to the whole script, so `item` is left alone; its `at` of 0 is how
    // ParseScript tells a replay from a place.
    script.replayTo = n;
    isPlace = true;
    return true;
  }
  if (token.size() > 1 && (token[0] == '@' || token[0] == '#') && ReadCount(token.substr(1), n)) {
    item.when = token[0] == '@' ? ScriptItem::When::kAheadOfRead : ScriptItem::When::kAtWait;
    item.at = n;
    isPlace = true;
    return true;
  }
  return false;
}

}  // namespace

// On failure `out` may already hold the items read before the error, so callers must go by the
// return value. An empty text is a valid script without items.
bool ParseScript(const std::string& text, Script& out, std::string& error) {
  out = Script{};
  ScriptItem next;           // the item being read, with its place if one was given
  bool placed = false;       // `next` has a place ({@N} or {#N}) and wants its key
  size_t placePosition = 0;  // where that place was written
  auto add = [&](ScriptItem item) {
    out.items.push_back(item);
    next = ScriptItem{};
    placed = false;
    return true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that a byte above 127 is reported by its positive code.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::string at = " at position " + std::to_string(i + 1);
    // Starts from `next` to inherit a pending place: in {@3}Q the token leaves `at` = 3 in `next`,
    // and Q then adds its key to that copy.
    ScriptItem item = next;
    if (c == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        item.key = {'{', 0};
        add(item);
        ++i;
        continue;
      }
      const size_t close = text.find('}', i + 1);
      if (close == std::string::npos) {
        error = "unclosed '{'" + at + ": \"" + text.substr(i) + "\"";
        return false;
      }
      const std::string name = text.substr(i + 1, close - i - 1);
      bool isPlace = false;
      if (!ReadToken(name, item, out, isPlace)) {
        error = "unknown key name \"{" + name + "}\"" + at;
        return false;
      }
      if (isPlace) {
        // Two places in a row, as in {@3}{#4}Q, are refused, as is a replay after a place.
        if (placed) {
          error = "\"{" + name + "}\"" + at + " follows a place that has no key yet";
          return false;
        }
        if (item.at != 0) {
          next = item;
          placed = true;
          placePosition = i + 1;
        } else if (i != 0) {
          error = "\"{" + name + "}\"" + at + " must come first";
          return false;
        }
      } else {
        add(item);
      }
      // Stops on the closing brace; the loop's own step moves past it.
      i = close;
    } else if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        item.key = {'}', 0};
        add(item);
        ++i;
        continue;
      }
      error = "stray '}'" + at + " (write }} for the brace)";
      return false;
    } else if (c < 32 || c > 126) {
      error = "character code " + std::to_string(c) + at + " has no key; use a {Name}";
      return false;
    } else {
      item.key = {c, 0};
      add(item);
    }
  }
  if (placed) {
    error = "the place at position " + std::to_string(placePosition) + " has no key after it";
    return false;
  }
  return true;
}

bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error) {
  out.clear();
  Script parsed;
  if (!ParseScript(script, parsed, error)) return false;
  // {Replay 0} leaves 0 here and so passes.
  if (parsed.replayTo != 0) {
    error = "a replay ({Replay N}) is not a key";
    return false;
  }
  for (const ScriptItem& item : parsed.items) {
    if (item.kind != ScriptItem::Kind::kKey || item.when != ScriptItem::When::kFirstEmpty) {
      error = "only keys are read here, not controls or places";
      return false;
    }
    out.push_back(item.key);
  }
  return true;
}

namespace {

void AppendKey(std::string& out, KeyEntry key) {
  // Names come before the other forms, so {Code 13} is written as {Enter}, {Scan 59} as {F1} and a
  // space as {Space}.
  for (const NamedKey& k : kNamedKeys)
    if (k.key.code == key.code && k.key.scan == key.scan) {
      out += '{';
      out += k.name;
      out += '}';
      return;
    }
  if (key.code == '{' || key.code == '}') {
    out.append(2, char(key.code));
  } else if (key.code == 0) {
    out += "{Scan " + std::to_string(key.scan) + "}";
  } else if (key.code < 32 || key.code > 126) {
    out += "{Code " + std::to_string(key.code) + "}";
  } else {
    out += char(key.code);
  }
}

}  // namespace

std::string FormatKeyScript(const std::vector<KeyEntry>& keys) {
  std::string out;
  for (const KeyEntry& key : keys) AppendKey(out, key);
  return out;
}

std::string FormatScript(const Script& script) {
  std::string out;
  // The replay must be written before the items, since ParseScript accepts it only at the very
  // start.
  if (script.replayTo != 0) out += "{Replay " + std::to_string(script.replayTo) + "}";
  for (const ScriptItem& item : script.items) {
    // The place goes directly before its key or control, because the parser gives it to the next
    // item.
    if (item.when == ScriptItem::When::kAheadOfRead) out += "{@" + std::to_string(item.at) + "}";
    if (item.when == ScriptItem::When::kAtWait) out += "{#" + std::to_string(item.at) + "}";
    if (item.kind == ScriptItem::Kind::kControl) {
      for (const NamedControl& c : kNamedControls)
        if (c.control == item.control) out += "{" + std::string(c.name) + "}";
    } else {
      AppendKey(out, item.key);
    }
  }
  return out;
}
