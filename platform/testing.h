// Access for tests: the trace and the screens of a run made in this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> index;   // palette indices, row by row
  std::vector<uint8_t> rgb;     // 8-bit RGB triples as shown
  uint8_t IndexAt(int x, int y) const { return index[size_t(y) * width + x]; }
  uint32_t RgbAt(int x, int y) const {
    size_t i = (size_t(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

// Counts of the last run (or the one in progress).
struct RunCounts {
  uint64_t waits = 0;            // blocking keyboard reads (ReadKey, WaitEnter)
  uint64_t polls = 0;            // KeyPressed calls
  uint64_t operations = 0;       // drawing operations and Delays
  uint64_t longestStretch = 0;   // most operations in a row without a keyboard read
};
const RunCounts& LastRunCounts();

// Lines of the last run's trace (when PlatformOptions::keepTraceInMemory was set).
const std::vector<std::string>& TraceLines();
// Shots of the last run (when keepShotsInMemory was set), one per blocking wait.
const std::vector<Shot>& ShotsTaken();
// The screen as it is now (or as CloseGraph left it).
Shot CurrentScreen();
