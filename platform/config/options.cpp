// Options of the platform (the essay itself takes none): the table, the parser for the command
// line and the page's address, --help, and the canonical form of a set of options.
#include "platform/config/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/config/key_script.h"

#ifndef ROTAVEX_VERSION
#define ROTAVEX_VERSION "unknown"
#endif

namespace {

using O = PlatformOptions;
const PlatformOptions kDefaults;

// How an option's value is read and shown: `read` sets it from `text` or says what it accepts;
// `show` gives it in canonical form, or nothing when it is the default. A flag takes no value
// (`read` is given ""); --help and --version have neither.
struct Value {
  using Read = std::function<bool(const std::string& text, O& o, std::string& accepted)>;
  using Show = std::function<std::optional<std::string>(const O& o)>;
  Value(Read r, Show s, bool takes = true, std::string names = "")
      : read(std::move(r)), show(std::move(s)), takesValue(takes), choices(std::move(names)) {}
  Read read;
  Show show;
  bool takesValue;
  std::string choices;      // "vga|ega|...": the values of a choice, for the page's hint
  bool O::*flag = nullptr;  // a flag's field (the settings file writes it yes or no)
};

// ----------------------------------------------------------------- kinds of value

Value Flag(bool O::*field) {
  Value v{[field](const std::string&, O& o, std::string&) { return o.*field = true; },
          [field](const O& o) -> std::optional<std::string> {
            if (o.*field == kDefaults.*field) return std::nullopt;
            return std::string();
          },
          false};
  v.flag = field;
  return v;
}

std::string Joined(const std::vector<std::string>& names, const char* between) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? between : "") + names[i];
  return out;
}

std::optional<std::string> ShowIfSet(const std::string& value, const std::string& fallback) {
  if (value == fallback) return std::nullopt;
  return value;
}

// One of `names`, in any case; kept in lower case.
Value Choice(std::string O::*field, std::vector<std::string> names) {
  return {[field, names](const std::string& text, O& o, std::string& accepted) {
            for (const std::string& n : names) {
              if (EqualsIgnoringCase(text, n)) {
                o.*field = n;
                return true;
              }
            }
            accepted = "one of " + Joined(names, ", ");
            return false;
          },
          [field](const O& o) { return ShowIfSet(o.*field, kDefaults.*field); }, true,
          Joined(names, "|")};
}

// Decimal digits only, from `lo` to `hi`.
bool ReadWhole(const std::string& text, uint64_t lo, uint64_t hi, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
    if (v > hi) return false;
  }
  if (v < lo) return false;
  out = v;
  return true;
}

template <typename T>
Value Whole(T O::*field, uint64_t lo, uint64_t hi) {
  return {[field, lo, hi](const std::string& text, O& o, std::string& accepted) {
            uint64_t v;
            if (!ReadWhole(text, lo, hi, v)) {
              accepted = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
              return false;
            }
            o.*field = T(v);
            return true;
          },
          [field](const O& o) -> std::optional<std::string> {
            if (o.*field == kDefaults.*field) return std::nullopt;
            return std::to_string(o.*field);
          }};
}

// The shortest decimal that reads back as exactly `v`; whole numbers without an exponent.
std::string ShortestDecimal(double v) {
  char buf[40];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

constexpr double kMinSpeed = 0.01, kMaxSpeed = 1e6;

// A number as strtod reads it, all of `text`; false when it is not one.
bool ReadNumber(const std::string& text, double& v) {
  char* end = nullptr;
  v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

// A number from kMinSpeed to kMaxSpeed, also as a fraction (1/2, as the speed ladder and the
// window's title write it), or max (kept as 0). Below kMinSpeed the time of one drawing
// operation would no longer fit the pacer's sleeps.
Value Speed() {
  return {[](const std::string& text, O& o, std::string& accepted) {
            if (EqualsIgnoringCase(text, "max")) {
              o.speed = 0;
              return true;
            }
            const size_t slash = text.find('/');
            double v = 0, over = 1;
            const bool number = slash == std::string::npos
                                    ? ReadNumber(text, v)
                                    : ReadNumber(text.substr(0, slash), v) &&
                                          ReadNumber(text.substr(slash + 1), over) && over > 0;
            if (number) v /= over;
            if (!number || !(v >= kMinSpeed && v <= kMaxSpeed)) {
              accepted = "a number from " + ShortestDecimal(kMinSpeed) + " to " +
                         ShortestDecimal(kMaxSpeed) + ", or max";
              return false;
            }
            o.speed = v;
            return true;
          },
          [](const O& o) -> std::optional<std::string> {
            if (o.speed == kDefaults.speed) return std::nullopt;
            return o.speed > 0 ? ShortestDecimal(o.speed) : std::string("max");
          }};
}

// A key script; kept in canonical form.
Value Keys() {
  return {[](const std::string& text, O& o, std::string& accepted) {
            Script script;
            if (!ParseScript(text, script, accepted)) return false;
            o.keys = FormatScript(script);
            return true;
          },
          [](const O& o) { return ShowIfSet(o.keys, kDefaults.keys); }};
}

bool EndsWithIgnoringCase(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && EqualsIgnoringCase(s.substr(s.size() - end.size()), end);
}

// A file or folder name (`what` says which), not empty; with `suffix`, a name that ends in it
// (in any case).
Value Path(std::string O::*field, const char* what, const char* suffix = nullptr) {
  return {[field, what, suffix](const std::string& text, O& o, std::string& accepted) {
            if (text.empty() || (suffix && !EndsWithIgnoringCase(text, suffix))) {
              accepted = what;
              return false;
            }
            o.*field = text;
            return true;
          },
          [field](const O& o) { return ShowIfSet(o.*field, kDefaults.*field); }};
}

// ----------------------------------------------------------------- the table

struct Option {
  const char* name;       // the long name, in lower case
  char letter;            // the short name (-h), 0 for none
  const char* valueName;  // what --help calls the value; null for a flag
  bool page;              // the page's address takes it too
  Value value;
  const char* help;                                 // its lines in --help, '\n' between them
  OptionParse::Outcome action = OptionParse::kRun;  // --help and --version end at once
};

const std::vector<Option>& Options(){
    static const std::vector<Option> table = {
        {"headless", 0, nullptr, false, Flag(&O::headless),
         "draw into memory only; keys come from --keys"},
        {"adapter", 0, "NAME", true,
         Choice(&O::adapter, {"vga", "ega", "cga", "herc", "att", "pc3270", "mcga", "none"}),
         "what display detection reports: vga (default), ega,\n"
         "cga; herc, att, pc3270, mcga and none end the program\n"
         "at once (exit code 1), as on a PC with such a card"},
        {"keys", 0, "SCRIPT", true, Keys(),
         "keys to press: characters, {Enter} {Space} {Esc}\n"
         "{Tab} {Backspace} {Up} {Down} {Left} {Right} {PgUp}\n"
         "{PgDn} {Home} {End} {Ins} {Del} {F1}..{F12}, {{ and }}\n"
         "for braces; the player's {Back} {Forward} {Pause}\n"
         "{Slower} {Faster} {Screenshot} {Contents} {Link};\n"
         "{Replay N} first goes to wait N unshown"},
        {"resume", 0, nullptr, false, Flag(&O::resume),
         "start at the wait where the window's last run ended"},
        {"replay", 0, "WAIT", true, Whole(&O::replayTo, 0, 999'999'999),
         "go through the key script up to wait WAIT (counted\n"
         "as --shots numbers them) at full speed, showing\n"
         "nothing, then go on as usual; 0: no replay"},
        {"shots", 0, "DIR", false, Path(&O::shotsDir, "the name of a folder"),
         "write the screen to DIR/0001.png ... at every wait\n"
         "for a key"},
        {"trace", 0, "FILE", false, Path(&O::traceFile, "the name of a file"),
         "write every graphics and console call to FILE"},
        {"record", 0, "FILE.gif", false,
         Path(&O::recordingFile, "a file name ending in .gif (it is a GIF recording)", ".gif"),
         "record everything the screen shows as an animated\n"
         "GIF"},
        {"transcript", 0, "FILE", false, Path(&O::transcriptFile, "the name of a file"),
         "write the texts of every screen to FILE, one block\n"
         "per wait, as UTF-8 text"},
        {"book", 0, "PATH", false, Path(&O::bookPath, "the name of a file or folder"),
         "walk the whole essay headless, every screen once,\n"
         "and write it as a book: PATH.epub an EPUB, any\n"
         "other PATH a folder of the HTML edition (print it\n"
         "for a PDF); --adapter chooses its mode"},
        {"heap", 0, "BYTES", true, Whole(&O::heapLimit, 0, 999'999'999'999'999),
         "heap limit for stored images (default 16777216)"},
        {"zoom", 0, "N", false, Whole(&O::zoom, 1, 16),
         "window at N times the mode's 4:3 size, 1 to 16"},
        {"fullscreen", 0, nullptr, false, Flag(&O::fullscreen),
         "start in full screen (Alt+Enter toggles)"},
        {"speed", 0, "N|max", true, Speed(),
         "drawing speed relative to a PC of the era, 0.01 to\n"
         "1000000 (default 1); max drops the pacing"},
        {"renderer", 0, "NAME", false, Choice(&O::renderer, {"auto", "gpu", "software"}),
         "how the window is drawn: auto (default: the GPU\n"
         "only when it renders in hardware), gpu, software"},
        {"no-settings", 0, nullptr, false, Flag(&O::noSettings),
#ifdef _WIN32
         "neither read nor write the remembered settings\n"
         "(%APPDATA%\\rotavex\\rotavex.conf)"},
#else
         "neither read nor write the remembered settings\n"
         "(~/.config/rotavex/rotavex.conf)"},
#endif
        {"screenshot-dir", 0, "DIR", false, Path(&O::screenshotDir, "the name of a folder"),
         "where PrintScreen and Ctrl+F5 save the screen and\n"
#ifdef _WIN32
         "Ctrl+Alt+F5 or Ctrl+R records (default: your\n"
         "Pictures folder)"},
#else
         "Ctrl+Alt+F5 or Ctrl+R records (default: the\n"
         "pictures folder xdg-user-dir names, else\n"
         "~/Pictures, made when missing)"},
#endif
        {"version",
         'V',
         nullptr,
         false,
         {nullptr, nullptr, false},
         "show the version",
         OptionParse::kVersion},
        {"help",
         'h',
         nullptr,
         false,
         {nullptr, nullptr, false},
         "show this text",
         OptionParse::kHelp},
    };
return table;
}  // namespace

// The page's address names an option in full.
const Option* FindPageOption(const std::string& name) {
  for (const Option& o : Options())
    if (EqualsIgnoringCase(name, o.name) && o.page) return &o;
  return nullptr;
}

// The command line's long option `name` (without "--"), in full or shortened: null when it
// names none or, then with the possibilities in `candidates`, more than one.
const Option* FindLong(const std::string& name, std::vector<const Option*>& candidates) {
  std::vector<std::string_view> names;
  for (const Option& o : Options()) names.push_back(o.name);
  for (size_t i : MatchLongName(names, name)) candidates.push_back(&Options()[i]);
  return candidates.size() == 1 ? candidates[0] : nullptr;
}

const Option* FindLetter(char letter) {
  for (const Option& o : Options())
    if (o.letter != 0 && o.letter == letter) return &o;
  return nullptr;
}

// `text` with control characters as \xNN, so that a message stays one line.
std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 32 || c == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string Quoted(const std::string& text) { return "'" + Escaped(text) + "'"; }

std::string Spelled(const Option& o, OptionSource source) {
  return (source == OptionSource::kPage ? "" : "--") + std::string(o.name);
}

// A refusal: one line, whatever the input held (a key script's message quotes the script).
OptionParse Refuse(const std::string& error) {
  OptionParse p;
  p.outcome = OptionParse::kRefused;
  p.error = Escaped(error);
  return p;
}

// The refusal of a value option that ends the line.
OptionParse NeedsValue(const Option& o) {
  return Refuse("option --" + std::string(o.name) + " needs a value (" + o.valueName + ")");
}

// Applies option `o` with `value` (null: none given).
OptionParse Apply(const Option& o, const std::string* value, OptionSource source, O& out) {
  std::string accepted;
  if (!o.value.takesValue) {
    if (value && !(source == OptionSource::kPage && value->empty()))
      return Refuse("option " + Spelled(o, source) + " takes no value (given " + Quoted(*value) +
                    ")");
    OptionParse p;
    p.outcome = o.action;
    if (o.value.read) o.value.read("", out, accepted);
    return p;
  }
  if (!o.value.read(*value, out, accepted)) {
    const std::string where = source == OptionSource::kPage ? " in the address" : "";
    return Refuse("invalid value " + Quoted(*value) + " for " + Spelled(o, source) + where + ": " +
                  accepted);
  }
  return {};
}

OptionParse ParsePage(const std::vector<std::string>& args, O& out) {
  for (const std::string& a : args) {
    const std::string body = a.rfind("--", 0) == 0 ? a.substr(2) : a;
    const size_t eq = body.find('=');
    const std::string name = body.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
    const Option* o = FindPageOption(name);
    if (!o) return Refuse("unknown page option " + Quoted(name));
    OptionParse p = Apply(*o, &value, OptionSource::kPage, out);
    if (p.outcome != OptionParse::kRun) return p;
  }
  return {};
}

}  // namespace

OptionSource BuildOptionSource() {
#if defined(__EMSCRIPTEN__)
  return OptionSource::kPage;
#else
  return OptionSource::kCommandLine;
#endif
}

std::vector<size_t> MatchLongName(const std::vector<std::string_view>& names,
                                  std::string_view given) {
  std::vector<size_t> begun;
  if (given.empty()) return begun;
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsIgnoringCase(names[i], given)) return {i};
    if (names[i].size() > given.size() &&
        EqualsIgnoringCase(names[i].substr(0, given.size()), given))
      begun.push_back(i);
  }
  return begun;
}

OptionParse ParseOptionArgs(const std::vector<std::string>& args, OptionSource source, O& out) {
  if (source == OptionSource::kPage) return ParsePage(args, out);
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-')
      return Refuse("unexpected argument " + Quoted(a) + ": rotavex takes options only");
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a[1] != '-') {
      // Short options, grouped as getopt takes them: -hV is -h then -V, so -h wins. A letter
      // that takes a value takes the rest of the group (-kVALUE) or else the next argument.
      for (size_t k = 1; k < a.size(); ++k) {
        const Option* o = FindLetter(a[k]);
        if (!o) {
          size_t length = 1;  // a letter outside ASCII is quoted whole, not as a broken byte
          while (k + length < a.size() &&
                 (static_cast<unsigned char>(a[k + length]) & 0xC0) == 0x80)
            ++length;
          return Refuse("unknown option " + Quoted("-" + a.substr(k, length)));
        }
        std::string value;
        const std::string* given = nullptr;
        if (o->value.takesValue) {
          if (k + 1 < a.size()) {
            value = a.substr(k + 1);
          } else if (i + 1 < args.size()) {
            value = args[++i];
          } else {
            return NeedsValue(*o);
          }
          given = &value;
          k = a.size();
        }
        OptionParse p = Apply(*o, given, source, out);
        if (p.outcome != OptionParse::kRun) return p;
      }
      continue;
    }
    // A long option, in full or shortened to a beginning that names it alone (--vers).
    const size_t eq = a.find('=');
    const std::string spelled = a.substr(0, eq);
    std::vector<const Option*> candidates;
    const Option* o = FindLong(spelled.substr(2), candidates);
    if (candidates.size() > 1) {
      std::string names;
      for (const Option* c : candidates) names += " '--" + std::string(c->name) + "'";
      return Refuse("option " + Quoted(spelled) + " is ambiguous; possibilities:" + names);
    }
    if (!o) return Refuse("unknown option " + Quoted(spelled == "--" ? a : spelled));
    std::string value;
    const std::string* given = nullptr;
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
      given = &value;
    } else if (o->value.takesValue) {
      if (i + 1 >= args.size()) return NeedsValue(*o);
      value = args[++i];
      given = &value;
    }
    OptionParse p = Apply(*o, given, source, out);
    if (p.outcome != OptionParse::kRun) return p;
  }
  return {};
}

std::string RefusalText(const OptionParse& refused, OptionSource source) {
  const std::string text = PlainLineText(refused.error);
  if (source == OptionSource::kCommandLine) return text + "Try 'rotavex --help'.\n";
  std::vector<std::string> page;
  for (const Option& o : Options())
    if (o.page)
      page.push_back(std::string(o.name) + "=" +
                     (o.value.choices.empty() ? o.valueName : o.value.choices));
  return text + "The page takes " + Joined(page, ", ") +
         " in its address, for example ?adapter=ega&speed=2.\n";
}

std::vector<std::string> CanonicalArgs(const O& o) {
  std::vector<std::string> args;
  for (const Option& option : Options()) {
    if (!option.value.show) continue;
    const std::optional<std::string> v = option.value.show(o);
    if (!v) continue;
    args.push_back("--" + std::string(option.name) + (option.value.takesValue ? "=" + *v : ""));
  }
  return args;
}

bool ReadOptionValue(std::string_view name, const std::string& text, O& out,
                     std::string& accepted) {
  for (const Option& o : Options()) {
    if (o.name != name || !o.value.read) continue;
    if (!o.value.flag) return o.value.read(text, out, accepted);
    for (const char* yes : {"yes", "true", "on"})
      if (EqualsIgnoringCase(text, yes)) return out.*o.value.flag = true;
    for (const char* no : {"no", "false", "off"})
      if (EqualsIgnoringCase(text, no)) return !(out.*o.value.flag = false);
    accepted = "yes or no";
    return false;
  }
  accepted = "no such option";
  return false;
}

std::optional<std::string> ShowOptionValue(std::string_view name, const O& o) {
  for (const Option& option : Options()) {
    if (option.name != name || !option.value.show) continue;
    if (option.value.flag) return o.*option.value.flag ? "yes" : "no";
    return option.value.show(o);
  }
  return std::nullopt;
}

std::string SpelledOption(const char* name, const std::string& value) {
  const bool page = BuildOptionSource() == OptionSource::kPage;
  return (page ? "" : "--") + std::string(name) + "=" + value;
}

namespace {

// The text of --help with the program's keys (none: null or empty) between the options and
// the player's keys.
std::string UsageText(const std::string& programKeys) {
  std::string t =
      "Usage: rotavex [OPTION]...\n"
      "An illustrated essay from the PC era, in a window or, with --headless, in\n"
      "memory only.\n\n";
  constexpr size_t kColumn = 24;
  for (const Option& o : Options()) {
    std::string head = o.letter ? std::string("  -") + o.letter + ", --" : "  --";
    head += o.name;
    if (o.valueName) head += std::string("=") + o.valueName;
    head += head.size() + 1 < kColumn ? std::string(kColumn - head.size(), ' ')
                                      : "\n" + std::string(kColumn, ' ');
    std::string help = o.help;
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, kColumn, ' ');
    t += head + help + "\n";
  }
  t += "\nA value may also follow as the next argument: --keys '{Enter}Q'. A long option\n"
       "may be shortened to any beginning that names it alone (--vers), short options\n"
       "may be grouped (-hV), and option names, key names and max may be written in\n"
       "any case.\n"
       "\n";
  if (!programKeys.empty()) t += programKeys + "\n";
  t += "Keys in the window and the page, which the essay never sees:\n";
  t += PlayerKeysHelp();
  t += "\n"
       "Exit codes: 0 after Q at the menu or when the window is closed; 1 when the\n"
       "graphics cannot be set up; 2 for a bad option, a file that cannot be written or\n"
       "a key script that ended; 203 when the heap cannot hold the images; 130 after\n"
       "Ctrl+C (SIGINT), 143 after SIGTERM, 129 after SIGHUP, 128 + N after the other\n"
       "signals that would end it.\n";
  return t;
}

// What --version prints: the version, who holds the copyright and on what terms, as
// dist/copyright states them.
const char kVersionText[] =
    "rotavex " ROTAVEX_VERSION
    "\n"
    "Copyright (C) 2026 the ROTAVEX developers\n"
    "No licence has been chosen yet; until one is, all rights are reserved.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

std::string ProgramVersion() { return ROTAVEX_VERSION; }

std::string CopyrightLine() {
  const std::string text = kVersionText;
  const size_t start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) - start);
}

const char* PlatformUsage(const char* programKeys) {
  // Each text is made once and kept, so that the pointer stays good.
  static std::map<std::string, std::string> texts;
  const std::string keys = programKeys ? programKeys : "";
  auto at = texts.find(keys);
  if (at == texts.end()) at = texts.emplace(keys, UsageText(keys)).first;
  return at->second.c_str();
}

int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out, const char* programKeys) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const OptionSource source = BuildOptionSource();
  const OptionParse p = ParseOptionArgs(args, source, out);
  const char* text = nullptr;
  switch (p.outcome) {
    case OptionParse::kRun: return -1;
    case OptionParse::kHelp: text = PlatformUsage(programKeys); break;
    case OptionParse::kVersion: text = kVersionText; break;
    case OptionParse::kRefused: std::fputs(RefusalText(p, source).c_str(), stderr); return 2;
  }
  // What was asked for is the output: when it cannot be written (a full disk, a closed pipe),
  // that is said and the program ends as a run whose file cannot be written does.
  errno = 0;
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    const std::string why = errno ? std::strerror(errno) : "write error";
    PlainLine(std::string(p.outcome == OptionParse::kHelp ? "--help" : "--version") +
              ": cannot write to standard output: " + why);
    return 2;
  }
  return 0;
}
