// Program start-up for the platform layer: command-line options, backend choice, exit codes.
//
// The essay itself takes no options; these belong to the platform (headless runs, key scripts,
// shots, traces, window settings). With none given the program opens a window and behaves as
// the PC program did.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Backend;

// Thrown by EndProgram and caught by RunPlatform, so an exit unwinds cleanly (and tests can run
// the program in-process).
struct ProgramEnd {
  int code;
};

// Exit code of a run ended by PlatformOptions::drawingBudget (never given by the program itself).
constexpr int kStuckExitCode = 3;

struct PlatformOptions {
  bool headless = false;
  std::string adapter = "vga";      // vga ega cga herc att pc3270 mcga none
  std::string keys;                 // key script, as given
  std::string shotsDir;             // empty: no shots
  std::string traceFile;            // empty: no trace file
  std::string recordFile;           // empty: no GIF recording
  uint64_t heapLimit = 16u << 20;   // bytes
  int zoom = 0;                     // 0: the largest size that fits the desktop
  bool fullscreen = false;
  double speed = 1.0;               // drawing-speed multiplier; 0 means unpaced ("max")
  bool keepTraceInMemory = false;   // tests read the trace through testing.h
  bool keepShotsInMemory = false;
  // Tests: a run that makes this many drawing operations (and Delays) in a row without reading
  // the keyboard is stuck; it ends with kStuckExitCode. 0: no limit.
  uint64_t drawingBudget = 0;
};

using WindowBackendFactory = std::unique_ptr<Backend> (*)(const PlatformOptions&);

// Parses argv into `out`. Returns -1 to go on, or the exit code to end with at once (0 after
// --help, 2 after an error, with the message already written to standard error).
int ParsePlatformOptions(int argc, char** argv, PlatformOptions& out);

// Sets up the platform for `options`, runs `program` and returns its exit code: 0 when it
// returns normally, otherwise the code given to EndProgram.
int RunPlatform(const PlatformOptions& options, void (*program)(), WindowBackendFactory window);

// Both steps: what main() calls.
int RunPlatformMain(int argc, char** argv, void (*program)(), WindowBackendFactory window);

const char* PlatformUsage();
