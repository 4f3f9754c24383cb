// The PC keyboard buffer (platform/host.h) and the key-script parser.
#include "platform/core/keys.h"

#include <cstring>

// A special key takes one place here although Take hands it out as two bytes, so the capacity
// counts keys, not bytes.
bool KeyBuffer::Push(KeyEntry k) {
  if (keys_.size() >= kCapacity) return false;  // full: the PC beeped and dropped the key
  keys_.push_back(k);
  return true;
}

// A key whose code is 0 comes out over two calls: first the 0, then its scan code, held in
// pendingScan_ in between. F1, stored as {0, 59}, gives 0 and then 59. With no scan code pending
// the queue must hold a key, since emptiness is not checked here.
uint8_t KeyBuffer::Take() {
  if (pendingScan_ != 0) {
    uint8_t s = pendingScan_;
    pendingScan_ = 0;
    return s;
  }
  KeyEntry k = keys_.front();
  keys_.pop_front();
  if (k.code == 0) {
    pendingScan_ = k.scan;
    return 0;
  }
  return k.code;
}

// Takes a key whole instead of byte by byte. It refuses while Take still owes a scan code, so that
// the second half of one key is not overtaken by the next.
bool KeyBuffer::TakeEntry(KeyEntry& k) {
  if (pendingScan_ != 0 || keys_.empty()) return false;
  k = keys_.front();
  keys_.pop_front();
  return true;
}

namespace {

struct NamedKey {
  const char* name;
  KeyEntry key;
};

// The parser and the formatter both read this table, so a row added here works in both directions.
// Each code and scan pair must stay unique, or a key would be written under the name of the last
// row that matches it.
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

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folded by hand, so the result does not depend on the C locale.
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// On failure `out` keeps the keys read before the bad token. Positions in messages count from 1.
bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < script.size(); ++i) {
    // Unsigned, so that the message below names a high byte as 128 to 255 and not as a negative
    // number.
    unsigned char c = static_cast<unsigned char>(script[i]);
    if (c == '{') {
      // Tested before a name is looked for, so "{{Up}}" gives the four keys {, U, p and }.
      if (i + 1 < script.size() && script[i + 1] == '{') {
        out.push_back({'{', 0});
        ++i;
        continue;
      }
      size_t close = script.find('}', i + 1);
      if (close == std::string::npos) {
        error =
            "unclosed '{' at position " + std::to_string(i + 1) + ": \"" + script.substr(i) + "\"";
        return false;
      }
      std::string name = script.substr(i + 1, close - i - 1);
      bool found = false;
      for (const NamedKey& k : kNamedKeys) {
        if (EqualsIgnoringCase(name, k.name)) {
          out.push_back(k.key);
          found = true;
          break;
        }
      }
      if (!found) {
        error = "unknown key name \"{" + name + "}\" at position " + std::to_string(i + 1);
        return false;
      }
      i = close;
    } else if (c == '}') {
      // The brace that closes a name does not get here, because `i` has already been moved onto
      // it.
      if (i + 1 < script.size() && script[i + 1] == '}') {
        out.push_back({'}', 0});
        ++i;
        continue;
      }
      error = "stray '}' at position " + std::to_string(i + 1) + " (write }} for the brace)";
      return false;
    } else if (c < 32 || c > 126) {
      error = "character code " + std::to_string(c) + " at position " + std::to_string(i + 1) +
              " has no key; use a {Name}";
      return false;
    } else {
      out.push_back({c, 0});
    }
  }
  return true;
}

std::string FormatKeyScript(const std::vector<KeyEntry>& keys) {
  std::string out;
  for (const KeyEntry& key : keys) {
    // Looked up before the plain characters, since the space is in the table too: the keys of "a
    // b" are written as "a{Space}b".
    const NamedKey* named = nullptr;
    for (const NamedKey& k : kNamedKeys)
      if (k.key.code == key.code && k.key.scan == key.scan) named = &k;
    if (named) {
      out += '{';
      out += named->name;
      out += '}';
    } else if (key.code == '{' || key.code == '}') {
      out.append(2, char(key.code));
    } else {
      out += char(key.code);
    }
  }
  return out;
}
