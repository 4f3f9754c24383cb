// The remembered settings as text: reading them with the options' own readers, and writing
// them back into the file as the person left it (settings.h).
#include "platform/config/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/config/options.h"

namespace {

constexpr const char* kSection = "window";

// The settings: each is the option of the same name. `unset` is how its default is written
// (null: not at all, the zoom's largest size that fits); `note` the comment above it in a fresh
// file.
struct Setting {
  const char* key;
  const char* unset;
  const char* note;
};
constexpr Setting kSettings[] = {
    {"zoom", nullptr,
     "# The window's size: 1 to 16 times the mode's 4:3 size; without a zoom line, the\n"
     "# largest that fits the desktop."},
    {"speed", "1", "# The drawing speed: 1/4, 1/2, 1, 2, 4, 8 (any number from 0.01) or max."},
    {"fullscreen", "no", "# Start in full screen: yes or no (Alt+Enter toggles it)."},
    {"renderer", "auto", "# How the window is drawn: auto, gpu or software."},
};

const Setting* FindSetting(std::string_view key) {
  for (const Setting& s : kSettings)
    if (EqualsIgnoringCase(key, s.key)) return &s;
  return nullptr;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// How much of a line a message quotes, in bytes of what it shows.
constexpr size_t kQuotedMax = 80;

// The length of the UTF-8 sequence at the start of `s` when it is a whole one of a printable
// character (not a C1 control, U+0080 to U+009F); 0 when it is not.
size_t PrintableSequence(std::string_view s) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  const size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  uint32_t cp = c & (n == 2 ? 0x1f : n == 3 ? 0x0f : 0x07);
  for (size_t i = 1; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if ((b & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3f);
  }
  const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  if (cp <= 0x9f) return 0;
  return n;
}

}  // namespace

std::string QuotedLine(std::string_view line) {
  std::string shown;
  while (!line.empty()) {
    const unsigned char c = static_cast<unsigned char>(line[0]);
    std::string piece;
    size_t used = 1;
    if ((c >= 0x20 && c < 0x7f) || c == '\t') {
      piece = char(c);
    } else if (const size_t n = c >= 0x80 ? PrintableSequence(line) : 0) {
      piece = std::string(line.substr(0, n));
      used = n;
    } else {
      static const char kHex[] = "0123456789abcdef";
      piece = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    if (shown.size() + piece.size() > kQuotedMax) return shown + "...";
    shown += piece;
    line.remove_prefix(used);
  }
  return shown;
}

namespace {

// One line of the file, as it is read.
struct Line {
  enum Kind { kBlank, kSection, kSetting, kOther } kind = kBlank;
  std::string_view name;   // the section's, or the setting's key
  std::string_view value;  // the setting's
};

Line ReadLine(std::string_view text) {
  Line l;
  const std::string_view t = Trimmed(text);
  if (t.empty() || t[0] == '#' || t[0] == ';') return l;
  if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
    l.kind = Line::kSection;
    l.name = Trimmed(t.substr(1, t.size() - 2));
    return l;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos || Trimmed(t.substr(0, eq)).empty()) {
    l.kind = Line::kOther;
    return l;
  }
  l.kind = Line::kSetting;
  l.name = Trimmed(t.substr(0, eq));
  l.value = Trimmed(t.substr(eq + 1));
  return l;
}

std::vector<std::string_view> Lines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The value of a setting as the file writes it: the options' canonical form, with the ladder's
// fractions as the window's title writes them. Nothing for a zoom of 0.
std::optional<std::string> ValueText(const Setting& s, const PlatformOptions& o) {
  if (std::string_view(s.key) == "speed") {
    if (o.speed == 0.25) return "1/4";
    if (o.speed == 0.5) return "1/2";
  }
  if (std::optional<std::string> v = ShowOptionValue(s.key, o)) return v;
  if (s.unset) return std::string(s.unset);
  return std::nullopt;
}

// Whether the option takes `value` for the setting; when not, `accepted` says what it takes.
bool Accepted(const Setting& s, std::string_view value, std::string& accepted) {
  PlatformOptions read;
  return ReadOptionValue(s.key, std::string(value), read, accepted);
}

std::string SettingLine(const Setting& s, const std::string& value) {
  return std::string(s.key) + " = " + value;
}

std::string FreshText(const PlatformOptions& o) {
  std::string t =
      "# ROTAVEX settings; the command line overrides them. A window's run writes them back\n"
      "# as it ends (rotavex --no-settings neither reads nor writes them).\n"
      "[window]\n";
  for (const Setting& s : kSettings) {
    t += std::string(s.note) + "\n";
    const std::optional<std::string> v = ValueText(s, o);
    t += v ? SettingLine(s, *v) + "\n" : "# " + SettingLine(s, "2") + "\n";
  }
  return t;
}

}  // namespace

SettingsParse ParseSettings(const std::string& text, const std::string& fileName,
                            const PlatformOptions& options) {
  SettingsParse p;
  p.options = options;
  bool known = true;  // in the window's section (or before any)
  const std::vector<std::string_view> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line l = ReadLine(lines[i]);
    const std::string said =
        fileName + " line " + std::to_string(i + 1) + ": " + QuotedLine(Trimmed(lines[i])) + ": ";
    switch (l.kind) {
      case Line::kBlank: break;
      case Line::kSection:
        known = EqualsIgnoringCase(l.name, kSection);
        if (!known)
          p.messages.push_back(said + "unknown section; the settings are under [" + kSection + "]");
        break;
      case Line::kOther: p.messages.push_back(said + "not a setting (key = value)"); break;
      case Line::kSetting: {
        if (!known) break;  // said with its section
        const Setting* s = FindSetting(l.name);
        if (!s) {
          std::string keys;
          for (const Setting& k : kSettings) keys += std::string(keys.empty() ? "" : ", ") + k.key;
          p.messages.push_back(said + "unknown setting; the settings are " + keys);
          break;
        }
        std::string accepted;
        PlatformOptions read = p.options;
        if (ReadOptionValue(s->key, std::string(l.value), read, accepted))
          p.options = read;
        else
          p.messages.push_back(said + accepted);
        break;
      }
    }
  }
  return p;
}

std::string SettingsText(const PlatformOptions& left, const std::string& previous) {
  if (Trimmed(previous).empty()) return FreshText(left);
  const std::vector<std::string_view> lines = Lines(previous);
  std::vector<std::string> out;
  bool found[std::size(kSettings)] = {};
  bool inWindow = true, sawWindow = false, implicitSettings = false;
  size_t windowEnd = 0;  // where settings it lacks go: after the window's last line not blank
  for (const std::string_view text : lines) {
    const Line l = ReadLine(text);
    if (l.kind == Line::kSection) {
      inWindow = EqualsIgnoringCase(l.name, kSection);
      out.emplace_back(text);
      if (inWindow) {
        sawWindow = true;
        windowEnd = out.size();
      }
      continue;
    }
    if (inWindow && l.kind == Line::kSetting) {
      if (!sawWindow) implicitSettings = true;
      if (const Setting* s = FindSetting(l.name)) {
        found[s - kSettings] = true;
        std::string accepted;
        const bool taken = Accepted(*s, l.value, accepted);
        const std::optional<std::string> v = ValueText(*s, left);
        // A value refused is not kept to be refused again on every run; a comment in its place
        // says what it was and why it went.
        if (!taken)
          out.push_back("# " + QuotedLine(Trimmed(text)) + " was " + (v ? "replaced" : "dropped") +
                        ": " + accepted);
        if (v) {
          // The run's value, over whatever stood there, a value refused as much as one taken.
          out.push_back(SettingLine(*s, *v));
          windowEnd = out.size();
          continue;
        }
        // The run has none to write (a zoom of 0): a value taken stays.
        if (!taken) {
          windowEnd = out.size();
          continue;
        }
      }
    }
    out.emplace_back(text);
    if (inWindow && l.kind != Line::kBlank) windowEnd = out.size();
  }
  std::vector<std::string> added;
  for (size_t i = 0; i < std::size(kSettings); ++i)
    if (!found[i])
      if (const std::optional<std::string> v = ValueText(kSettings[i], left))
        added.push_back(SettingLine(kSettings[i], *v));
  if (!added.empty()) {
    if (!sawWindow && !implicitSettings) {
      // No section of the window's yet: one at the end.
      while (!out.empty() && Trimmed(out.back()).empty()) out.pop_back();
      out.push_back("[" + std::string(kSection) + "]");
      windowEnd = out.size();
    }
    out.insert(out.begin() + long(windowEnd), added.begin(), added.end());
  }
  std::string t;
  for (const std::string& line : out) t += line + "\n";
  return t;
}
