// Helpers shared by the start-up, spinner and menu tests: running a piece of the essay in an
// active mode, and reading heap blocks and images out of the trace.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/harness.h"

namespace piece {

// Adapter name, its largest coordinates and whether it is the 4-colour mode.
struct Mode {
  const char* adapter;
  int mx, my;
  bool cga;
};
inline const Mode kVga{"vga", 639, 479, false};
inline const Mode kEga{"ega", 639, 349, false};
inline const Mode kCga{"cga", 319, 199, true};

inline void (*g_body)() = nullptr;

// Runs `body` headless after the program's own display set-up, with `keys` typed ahead.
inline CapturedRun RunInMode(const std::string& adapter, void (*body)(),
                             const std::string& keys = "") {
  g_body = body;
  PlatformOptions o;
  o.adapter = adapter;
  o.keys = keys;
  return RunCollecting(o, [] {
    ResetProgramState();
    InitDisplay();
    g_body();
  });
}

// The trace lines after display set-up (the first GraphResult), up to the end of the run.
inline std::vector<std::string> BodyTrace(const CapturedRun& r) {
  int from = FindTrace(r.trace, "GraphResult()");
  std::vector<std::string> out;
  if (from < 0) return out;
  for (size_t i = from + 1; i < r.trace.size(); ++i)
    if (r.trace[i].rfind("EndProgram(", 0) != 0) out.push_back(r.trace[i]);
  return out;
}

struct Rect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int Width() const { return x2 - x1 + 1; }
  bool operator==(const Rect&) const = default;
};

struct Block {
  int id = 0;
  unsigned size = 0;  // as allocated
  Rect taken;         // rectangle of the GetImage into it
  int allocLine = -1;
};

// Heap blocks in allocation order, with the rectangle each was filled from.
inline std::vector<Block> Blocks(const std::vector<std::string>& trace) {
  std::vector<Block> blocks;
  std::map<int, size_t> byId;
  for (size_t i = 0; i < trace.size(); ++i) {
    unsigned size;
    int id;
    Rect q;
    if (std::sscanf(trace[i].c_str(), "Allocate(%u) -> #%d", &size, &id) == 2) {
      byId[id] = blocks.size();
      blocks.push_back({id, size, {}, static_cast<int>(i)});
    } else if (std::sscanf(trace[i].c_str(), "GetImage(%d, %d, %d, %d, #%d)", &q.x1, &q.y1, &q.x2,
                           &q.y2, &id) == 5 &&
               byId.count(id)) {
      blocks[byId[id]].taken = q;
    }
  }
  return blocks;
}

inline int Count(const std::vector<std::string>& trace, const std::string& line) {
  int n = 0;
  for (const auto& l : trace) n += l == line;
  return n;
}

inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace piece
