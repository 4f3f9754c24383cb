// Running the essay: the options in (PlatformOptions, from the command line or the page's
// address), what comes out (RunResult), and the calls that do it. What main(), the tests and
// the tools call.
//
// A run: RunPlatform(options, program) builds one machine (screen, heap, keyboard, pacer) for
// `options`, runs `program` on it through a backend, and returns what the run left; going back
// or to a screen of the contents starts the program again on a new machine (a session of runs),
// which the program never knows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"

// ================================================================= options in
// Exit code of a run ended by PlatformOptions::drawingBudget (never given by the program itself).
constexpr int kStuckExitCode = 3;

struct PlatformOptions {
  bool headless = false;
  std::string adapter = "vga";  // vga ega cga herc att pc3270 mcga none
  std::string keys;             // key script, as given
  // The replay mode: the run goes through the key script at full speed, as a headless run
  // would, up to wait `replayTo` (a blocking keyboard read that finds no key typed ahead,
  // counted from 1 as --shots numbers its shots) or the first point where the script has no key
  // left, whichever comes first. Until then the backend is not asked to show anything, drawing
  // is not paced, Delays do not sleep and nothing is asked of the backend's input or clock (on
  // the page, the browser gets no turn); the program sees the key script alone. There the screen
  // is shown and the run goes on as usual. A replay to wait N leaves the screen and the run's
  // state (counts, trace, shots, heap) as a run with the script's first N - 1 keys leaves them at
  // wait N. 0: no replay.
  uint64_t replayTo = 0;
  // --resume: start at the place the window's last run ended (its saved place), instead of the
  // key script.
  bool resume = false;
  // The window's runs (RunPlatformMain without --headless): the place the run ends at is saved
  // for --resume ($XDG_STATE_HOME/rotavex/place).
  bool keepPlace = false;
  std::string shotsDir;        // empty: no shots
  std::string traceFile;       // empty: no trace file
  std::string transcriptFile;  // empty: no transcript (the texts of each wait)
  std::string recordingFile;   // empty: no GIF recording
  // --book: the run's screens as a book, an EPUB (a name ending in .epub) or else a folder of
  // the HTML edition (platform/capture/book.h); empty: none. RunPlatformMain walks the program's
  // BookWalk for it.
  std::string bookPath;
  uint64_t heapLimit = 16u << 20;  // bytes
  int zoom = 0;                    // 0: the largest size that fits the desktop
  bool fullscreen = false;
  double speed = 1.0;              // drawing-speed multiplier; 0 means unpaced ("max")
  std::string screenshotDir;       // empty: the XDG pictures folder (PrintScreen, Ctrl+F5)
  std::string renderer = "auto";   // the window's presenting path: auto gpu software
  bool noSettings = false;         // neither read nor write the remembered settings
  bool firstRun = false;           // no settings remembered yet: the window shows a hint
  bool keepTraceInMemory = false;  // the trace lines go into RunResult::trace
  bool keepShotsInMemory = false;  // and the shots into RunResult::shots
  bool keepEndScreen = false;      // and the screen the run leaves into RunResult::screen
  // Tests: a run that makes this many drawing operations (and Delays) in a row without reading
  // the keyboard is stuck; it ends with kStuckExitCode. 0: no limit.
  uint64_t drawingBudget = 0;

  bool operator==(const PlatformOptions&) const = default;
};

// ================================================================= what comes out
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> index;  // palette indices, row by row
  std::vector<uint8_t> rgb;    // 8-bit RGB triples as shown
  uint8_t IndexAt(int x, int y) const { return index[size_t(y) * width + x]; }
  uint32_t RgbAt(int x, int y) const {
    size_t i = (size_t(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

// What a run counted.
struct RunCounts {
  uint64_t waits = 0;           // blocking keyboard reads (ReadKey, WaitEnter)
  uint64_t polls = 0;           // KeyPressed calls
  uint64_t operations = 0;      // drawing operations and Delays
  uint64_t longestStretch = 0;  // most operations in a row without a keyboard read
  uint64_t delayMillis = 0;     // the milliseconds of all Delays
  double drawingMicros = 0;     // emulated drawing time at speed 1
};

// What a run leaves behind, as RunPlatform returns it.
struct RunResult {
  int exitCode = 0;  // 0 when the program returned, else EndProgram's code
  RunCounts counts;
  Shot screen;  // with keepEndScreen, the screen as the run left it (width 0 without a mode)
  std::vector<std::string> trace;  // with PlatformOptions::keepTraceInMemory, one line per call
  std::vector<Shot> shots;         // with keepShotsInMemory, one per wait shown
  // Where the run went: every key that reached the program with its place, as a key script
  // (--keys) that takes a new run the same way, byte for byte.
  std::string record;
  // The place it ended at (the keys to its last wait, with {Replay N}); empty before a wait.
  std::string place;
  // When a window was shown: the run's options with the zoom, the speed and full screen as the
  // player left them (Backend::WindowLeft), which RunPlatformMain remembers.
  std::optional<PlatformOptions> windowLeft;
};

// The screen as it is now, inside a run (what a program that draws for a tool reads, as
// tools/icongen does); width 0 outside a run or without a mode.
Shot CurrentScreen();
// The stored bytes of an image GetImage put into the heap block that holds `p`, written out now
// if they are not yet: the graphics calls write them when they first read them, and a program
// that reads an image's bytes itself calls this first. No-op outside a run and for other memory.
void WriteImageBytes(const void* p);
// Writes `shot` as a 16-colour palette PNG, packed quickly or, with `smallest`, tightly (as
// plat::WritePng); false when the file cannot be written.
bool WriteShotPng(const std::string& path, const Shot& shot, bool smallest = false);

// ================================================================= running
// Parses argv into `out` (in the web page: the page's address options, passed as
// --name=value). Returns -1 to go on, or the exit code to end with at once: 0 after --help or
// --version, 2 after an error, with its line and a hint already written to standard error.
// `programKeys` is what --help says of the program's own keys (see PlatformUsage).
int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out,
                         const char* programKeys = nullptr);
// The text of --help. `programKeys`, lines each ending in '\n' and under 80 columns, is the
// program's own section of it (its heading and keys), put between the options and the player's
// keys; the platform knows nothing of the program it runs.
const char* PlatformUsage(const char* programKeys = nullptr);

// The program's walk through the whole of it as a reader meets it, for --book: the key script
// that takes it from the title through every screen of every section to its end, in one mode.
struct BookWalk {
  const char* adapter;
  const char* keys;
};

// Makes a window (or page) backend for a run that is not headless; null when it cannot.
using WindowBackendFactory = std::unique_ptr<Backend> (*)(const PlatformOptions&);

// Sets up a run for `options`, runs `program` on a new machine and returns what it left
// (platform/runner.cpp). It shows through the headless backend with --headless, otherwise
// through the backend `window` makes (null: this is a build without a window, and the run is
// refused in one line).
RunResult RunPlatform(const PlatformOptions& options, void (*program)(),
                      WindowBackendFactory window = nullptr);
// Both steps, with the saved place and the settings a window's run remembers: what main()
// calls; returns the exit code. The first runs on this build's backends (the table in
// platform/backends/backends.cpp, linked as rotavex_backends); the second on `window`.
// `bookWalks`, one for each mode the program has a walk in, are what --book walks.
int RunPlatformMain(int argc, char** argv, void (*program)(), const char* programKeys = nullptr,
                    std::span<const BookWalk> bookWalks = {});
int RunPlatformMain(int argc, char** argv, void (*program)(), const char* programKeys,
                    WindowBackendFactory window, std::span<const BookWalk> bookWalks = {});
