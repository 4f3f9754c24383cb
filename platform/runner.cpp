// The platform runner: options, the active backend, the key script, traces and shots.
#include "platform/runner.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/keys.h"
#include "platform/pacing_model.h"
#include "platform/platform.h"
#include "platform/recorder.h"
#include "platform/testing.h"

#ifndef ROTAVEX_VERSION
#define ROTAVEX_VERSION "unknown"
#endif

namespace plat {
void ResetHeap();
}

namespace {

// Draws into memory only: no window, no pacing, Delay not slept.
class HeadlessBackend : public Backend {
 public:
  bool Headless() const override { return true; }
  bool Available() override { return true; }
  bool OpenMode(int, int) override { return true; }
  void CloseMode() override {}
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override { return true; }
  bool Wait(KeyBuffer&, int) override { return true; }
  uint64_t NowMicros() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }
};

struct Run {
  PlatformOptions options;
  std::unique_ptr<Backend> backend;
  KeyBuffer keys;
  std::vector<KeyEntry> script;
  size_t scriptPos = 0;
  std::ofstream traceFile;
  bool tracing = false;
  std::vector<std::string> traceLines;
  std::vector<Shot> shots;
  int shotNumber = 0;
  uint64_t delayTotal = 0;
  RunCounts counts;
  uint64_t stretch = 0;   // operations since the keyboard was last read
};

Run run;
const PlatformOptions kNoOptions;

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

bool MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && partial != "/") {
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) partial += path[i];
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

}  // namespace

// ================================================================= internal services

namespace plat {

Backend* ActiveBackend() { return run.backend.get(); }
const PlatformOptions& ActiveOptions() { return run.backend ? run.options : kNoOptions; }
KeyBuffer& ActiveKeys() { return run.keys; }
bool Tracing() { return run.tracing; }
uint64_t& DelayTotal() { return run.delayTotal; }

void NoteOperation() {
  ++run.counts.operations;
  if (++run.stretch > run.counts.longestStretch) run.counts.longestStretch = run.stretch;
  const uint64_t budget = run.options.drawingBudget;
  if (budget != 0 && run.stretch > budget) {
    std::fprintf(stderr, "rotavex: %llu drawing operations without a keyboard read\n",
                 static_cast<unsigned long long>(run.stretch));
    run.stretch = 0;
    EndProgram(kStuckExitCode);
  }
}

void NoteKeyboardRead(bool blocking) {
  ++(blocking ? run.counts.waits : run.counts.polls);
  run.stretch = 0;
}

void TraceLine(const std::string& line) {
  if (!run.tracing) return;
  if (run.options.keepTraceInMemory) run.traceLines.push_back(line);
  if (run.traceFile.is_open()) run.traceFile << line << '\n';
}

[[noreturn]] void QuitNow() { EndProgram(0); }

bool TakeScriptedKey() {
  if (run.scriptPos >= run.script.size()) return false;
  run.keys.Push(run.script[run.scriptPos++]);
  return true;
}

void TakeShot() {
  bool toDisk = !run.options.shotsDir.empty();
  if (!toDisk && !run.options.keepShotsInMemory) return;
  if (!ModeActive()) return;
  ShownScreen s = ResolveScreen();
  ++run.shotNumber;
  if (run.options.keepShotsInMemory) run.shots.push_back(CurrentScreen());
  if (toDisk) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", run.shotNumber);
    if (!WritePng(run.options.shotsDir + name, s))
      std::fprintf(stderr, "rotavex: cannot write %s%s\n", run.options.shotsDir.c_str(), name);
  }
}

bool WritePng(const std::string& path, const ShownScreen& s) {
  if (s.width == 0) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(s.width) * 3);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * s.width;
    for (int x = 0; x < s.width; ++x) std::memcpy(&row[size_t(x) * 3], s.rgb[src[x] & 15], 3);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace plat

const std::vector<std::string>& TraceLines() { return run.traceLines; }
const std::vector<Shot>& ShotsTaken() { return run.shots; }
const RunCounts& LastRunCounts() { return run.counts; }

// ================================================================= options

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
         "  --version             show the version\n"
         "  --help                show this text\n";
}

int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out) {
  auto fail = [](const std::string& msg) {
    std::cerr << "rotavex: " << msg << "\n" << PlatformUsage();
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string name = a, value;
    bool hasValue = false;
    size_t eq = a.find('=');
    if (eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto needValue = [&]() { return hasValue; };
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
      out.heapLimit = v;
    } else if (name == "--zoom") {
      uint64_t v;
      if (!needValue() || !ParseUnsigned(value, v) || v < 1 || v > 16)
        return fail("bad value for --zoom: '" + value + "' (1 to 16)");
      out.zoom = int(v);
    } else if (name == "--speed") {
      if (value == "max") {
        out.speed = 0;
      } else {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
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

// ================================================================= running

int RunPlatform(const PlatformOptions& options, void (*program)(), WindowBackendFactory window) {
  run.backend.reset();
  run.traceFile.close();
  run.options = options;
  run.keys.Clear();
  run.scriptPos = 0;
  run.traceLines.clear();
  run.shots.clear();
  run.shotNumber = 0;
  run.delayTotal = 0;
  run.counts = RunCounts();
  run.stretch = 0;
  plat::ResetGraphics();
  plat::ResetHeap();
  pace::ResetPacer();

  std::string error;
  if (!ParseKeyScript(options.keys, run.script, error)) {
    std::cerr << "rotavex: bad key script: " << error << "\n";
    return 2;
  }
  if (!options.shotsDir.empty() && !MakeDirs(options.shotsDir)) {
    std::cerr << "rotavex: cannot write shots to '" << options.shotsDir << "'\n";
    return 2;
  }
  if (!options.traceFile.empty()) {
    run.traceFile.open(options.traceFile, std::ios::out | std::ios::trunc);
    if (!run.traceFile) {
      std::cerr << "rotavex: cannot write trace file '" << options.traceFile << "'\n";
      return 2;
    }
  }
  run.tracing = run.traceFile.is_open() || options.keepTraceInMemory;

  if (options.headless) {
    run.backend = std::make_unique<HeadlessBackend>();
  } else if (window) {
    run.backend = window(options);
  }
  if (!run.backend) {
    std::cerr << "rotavex: this build has no window; run it with --headless\n";
    return 2;
  }

  if (!options.recordFile.empty() && !rec::Start(options.recordFile, options.speed, error)) {
    std::cerr << "rotavex: cannot record: " << error << "\n";
    return 2;
  }

  int code = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  std::fflush(stdout);
  rec::Finish();
  plat::TraceLine("EndProgram(" + std::to_string(code) + ")");
  if (run.traceFile.is_open()) run.traceFile.close();
  if (plat::ModeActive()) run.backend->CloseMode();
  run.tracing = false;
  return code;
}

int RunPlatformMain(int argc, char** argv, void (*program)(), WindowBackendFactory window) {
  PlatformOptions options;
  int early = ParsePlatformOptions(argc, argv, options);
  if (early >= 0) return early;
  return RunPlatform(options, program, window);
}
