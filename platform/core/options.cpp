// Command-line options of the platform (the essay itself takes none).
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/host.h"

#ifndef ROTAVEX_VERSION
// Has to be a string literal, because the --version line joins it to its neighbours at compile
// time.
#define ROTAVEX_VERSION "unknown"
#endif

namespace {

// Takes decimal digits alone, without sign or spaces, and leaves `out` untouched on failure. The
// limit of 15 digits, leading zeros included, keeps the value below 10^15, so the multiplication
// cannot overflow 64 bits.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 15) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  out = v;
  return true;
}

}  // namespace

// Goes to standard output for --help and to standard error after a bad option. The text is kept by
// hand, so an option added to the parser needs its line here.
const char* PlatformUsage() {
  return "usage: rotavex [options]\n"
         "  --headless            draw into memory only; keys come from --keys\n"
         "  --adapter=NAME        what the display detection reports: vga (default), ega, cga,\n"
         "                        herc, att, pc3270, mcga, none\n"
         "  --keys=SCRIPT         keys to press: characters, {Enter} {Space} {Esc} {Tab}\n"
         "                        {Backspace} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home}\n"
         "                        {End} {Ins} {Del} {F1}..{F12}, {{ and }} for braces\n"
         "  --shots=DIR           write the screen to DIR/0001.png ... at every wait for a key\n"
         "  --trace=FILE          write every graphics and console call to FILE\n"
         "  --record=FILE.gif     record everything the screen shows as an animated GIF\n"
         "  --heap=BYTES          heap limit for stored images (default 16777216)\n"
         "  --zoom=N              window at N times the mode's 4:3 size\n"
         "  --fullscreen          start in full screen (Alt+Enter toggles)\n"
         "  --speed=N|max         drawing speed relative to a PC of the era (default 1)\n"
         "  --renderer=NAME       how the window is drawn: auto (default: the GPU only when it\n"
         "                        renders in hardware), gpu, software\n"
         "  --version             show the version\n"
         "  --help                show this text\n";
}

// Returns -1 when the run should go on, 0 after --help or --version, and 2 after an error.
// Arguments are handled from left to right and stored at once: a repeated option takes its last
// value, an error leaves the earlier ones set in `out`, and --help ends the reading before later
// arguments are checked.
int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out) {
  auto fail = [](const std::string& msg) {
    std::cerr << "rotavex: " << msg << "\n" << PlatformUsage();
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string name = a, value;
    bool hasValue = false;
    // Split at the first '=' only, so "--shots=a=b" has the value "a=b".
    size_t eq = a.find('=');
    if (eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    // Tells "--keys=", an empty script that is accepted, from "--keys", which is refused.
    auto needValue = [&]() { return hasValue; };
    // A flag given a value fails its test here and falls through to the unknown option:
    // "--headless=1" is refused.
    if (name == "--help" && !hasValue) {
      std::cout << PlatformUsage();
      return 0;
    } else if (name == "--version" && !hasValue) {
      std::cout << "rotavex " ROTAVEX_VERSION "\n";
      return 0;
    } else if (name == "--headless" && !hasValue) {
      out.headless = true;
    } else if (name == "--fullscreen" && !hasValue) {
      out.fullscreen = true;
    } else if (name == "--adapter") {
      static const char* names[] = {"vga", "ega", "cga", "herc", "att", "pc3270", "mcga", "none"};
      bool ok = false;
      for (const char* n : names) ok = ok || value == n;
      if (!needValue() || !ok) return fail("bad value for --adapter: '" + value + "'");
      out.adapter = value;
    } else if (name == "--keys") {
      if (!needValue()) return fail("--keys needs a script");
      std::vector<KeyEntry> keys;
      std::string error;
      // Parsed only to report a mistake before the run starts; the text is what is kept, and these
      // keys are dropped.
      if (!ParseKeyScript(value, keys, error)) return fail("bad key script: " + error);
      out.keys = value;
    } else if (name == "--shots") {
      if (!needValue() || value.empty()) return fail("--shots needs a directory");
      out.shotsDir = value;
    } else if (name == "--trace") {
      if (!needValue() || value.empty()) return fail("--trace needs a file name");
      out.traceFile = value;
    } else if (name == "--record") {
      if (!needValue() || value.empty()) return fail("--record needs a file name");
      out.recordFile = value;
    } else if (name == "--heap") {
      uint64_t v;
      if (!needValue() || !ParseUnsigned(value, v)) return fail("bad value for --heap: '" + value + "'");
      // Zero is accepted too, and Allocate then refuses each block larger than 0 bytes.
      out.heapLimit = v;
    } else if (name == "--zoom") {
      uint64_t v;
      // `v` is set only when ParseUnsigned succeeds, so the range tests must come after it. They
      // run on the 64-bit value, which makes the cast to int below exact.
      if (!needValue() || !ParseUnsigned(value, v) || v < 1 || v > 16)
        return fail("bad value for --zoom: '" + value + "' (1 to 16)");
      out.zoom = int(v);
    } else if (name == "--renderer") {
      if (!needValue() || (value != "auto" && value != "gpu" && value != "software"))
        return fail("bad value for --renderer: '" + value + "' (auto, gpu or software)");
      out.renderer = value;
    } else if (name == "--speed") {
      if (value == "max") {
        // Zero stands for unlimited speed, which is why a typed 0 is refused below.
        out.speed = 0;
      } else {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        // The number must use up the whole value, so "2x" fails at the x. Writing !(v > 0) rather
        // than v <= 0 also refuses a NaN, which strtod can return, and the upper bound refuses
        // infinity.
        if (!needValue() || value.empty() || *end != '\0' || !(v > 0) || v > 1e6)
          return fail("bad value for --speed: '" + value + "' (a number above 0, or max)");
        out.speed = v;
      }
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  return -1;
}

