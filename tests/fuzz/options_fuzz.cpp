// A libFuzzer harness for the option and key-script parser, which reads what anyone may send:
// a command line, or a page address passed on as a link.
//
// The input is one byte that chooses the source (even: the command line, odd: the page's
// address), then the arguments, separated by NUL bytes. Besides what AddressSanitizer and
// UndefinedBehaviorSanitizer catch, each input must
//   - parse, or be refused with one line (no line break, no control character) that the hint
//     follows: two lines in all;
//   - when it parses, print back as canonical arguments that parse again, on the command line,
//     to the same options, and print back the same;
// and the whole input read as a key script must parse or be refused with a message, and what
// parses must print back in canonical form and parse again to the same keys.
// A broken promise aborts with a message, which libFuzzer records as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/config/options.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "broken promise: %s\n", what.c_str());
  std::abort();
}

std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += " [" + a + "]";
  return out;
}

void CheckOptions(const std::vector<std::string>& args, OptionSource source) {
  PlatformOptions o;
  const OptionParse p = ParseOptionArgs(args, source, o);
  if (p.outcome == OptionParse::kRefused) {
    if (p.error.empty()) Broken("a refusal without a message:" + Joined(args));
    for (unsigned char c : p.error)
      if (c < 32 || c == 127) Broken("a refusal of more than one line: " + p.error);
    const std::string text = RefusalText(p, source);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines != 2 || text.back() != '\n') Broken("a refusal not in two lines: " + text);
    return;
  }
  if (p.outcome != OptionParse::kRun) return;  // --help, --version
  const std::vector<std::string> canonical = CanonicalArgs(o);
  PlatformOptions again;
  const OptionParse q = ParseOptionArgs(canonical, OptionSource::kCommandLine, again);
  if (q.outcome != OptionParse::kRun)
    Broken("the canonical form" + Joined(canonical) + " does not parse: " + q.error);
  if (!(again == o)) Broken("the canonical form" + Joined(canonical) + " parses to other options");
  if (CanonicalArgs(again) != canonical)
    Broken("the canonical form" + Joined(canonical) + " prints back as" +
           Joined(CanonicalArgs(again)));
}

void CheckKeyScript(const std::string& script) {
  std::vector<KeyEntry> keys, again;
  std::string error;
  if (!ParseKeyScript(script, keys, error)) {
    if (error.empty()) Broken("a key script refused without a message");
    return;
  }
  const std::string canonical = FormatKeyScript(keys);
  if (!ParseKeyScript(canonical, again, error)) Broken("canonical script does not parse: " + error);
  if (again.size() != keys.size()) Broken("canonical script " + canonical + " has other keys");
  for (size_t i = 0; i < keys.size(); ++i)
    if (again[i].code != keys[i].code || again[i].scan != keys[i].scan)
      Broken("canonical script " + canonical + " has other keys");
  if (FormatKeyScript(again) != canonical) Broken("canonical script prints back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const OptionSource source = data[0] & 1 ? OptionSource::kPage : OptionSource::kCommandLine;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '\0') {
      args.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  if (rest.empty()) args.clear();
  CheckOptions(args, source);
  CheckKeyScript(rest);
  return 0;
}
