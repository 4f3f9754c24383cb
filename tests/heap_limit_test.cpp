// The heap limit at each allocation of the stored images: the rotation frames and rest poses of
// start-up, and section D's four quarter images. A limit that lets the program come to one
// allocation and no further ends the program there, with the runtime error line on standard
// output and exit code 203, and nothing printed or drawn after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

struct Allocation {
  int traceLine;
  uint64_t size;
  uint64_t heapBefore;  // bytes held when it is asked for
  uint64_t peakBefore;  // most bytes held at any earlier moment
};

uint64_t Number(const std::string& line, size_t from) { return std::stoull(line.substr(from)); }

// Every Allocate of a run, in order, with the heap's use at that point.
std::vector<Allocation> Allocations(const std::vector<std::string>& trace) {
  std::vector<Allocation> out;
  uint64_t held = 0, peak = 0;
  for (int i = 0; i < int(trace.size()); ++i) {
    const std::string& t = trace[i];
    if (t.rfind("Allocate(", 0) == 0) {
      const uint64_t size = Number(t, 9);
      out.push_back({i, size, held, peak});
      held += size;
      peak = std::max(peak, held);
    } else if (t.rfind("Release(", 0) == 0) {
      held -= Number(t, t.find(", ") + 2);
    }
  }
  return out;
}

struct HeapCase {
  const char* adapter;
  const char* keys;   // a run that comes to every allocation of interest
  int startupImages;  // allocations made by start-up (frames and rest poses)
  int sectionImages;  // then those of the section the keys choose
};

class HeapLimit : public ::testing::TestWithParam<HeapCase> {};

TEST_P(HeapLimit, EachAllocationCanBeTheOneThatFails) {
  const HeapCase& c = GetParam();
  const CapturedRun full = RunHeadless(c.keys, c.adapter);
  ASSERT_EQ(full.exitCode, 0) << full.errors;
  const std::vector<Allocation> all = Allocations(full.trace);
  ASSERT_EQ(int(all.size()), c.startupImages + c.sectionImages);

  for (size_t n = 0; n < all.size(); ++n) {
    const Allocation& a = all[n];
    SCOPED_TRACE("allocation " + std::to_string(n + 1) + ": " + full.trace[a.traceLine]);
    // The limit admits everything before this allocation but not this one.
    const uint64_t limit = a.heapBefore + a.size - 1;
    ASSERT_GE(limit, a.peakBefore);
    const CapturedRun r = RunHeadless(c.keys, c.adapter, limit);
    EXPECT_EQ(r.exitCode, 203);
    EXPECT_EQ(r.output, "Runtime error 203 at 0001:02C4.\n");
    EXPECT_EQ(r.errors, "rotavex: the stored images need more memory than --heap=" +
                            std::to_string(limit) + " allows (default 16 MiB)\n");
    // The same run up to the failing allocation, then only the end.
    ASSERT_EQ(int(r.trace.size()), a.traceLine + 2);
    for (int i = 0; i < a.traceLine; ++i) ASSERT_EQ(r.trace[i], full.trace[i]) << "line " << i;
    EXPECT_EQ(r.trace[a.traceLine], "Allocate(" + std::to_string(a.size) + ") -> #0");
    EXPECT_EQ(r.trace.back(), "EndProgram(203)");
  }
}

// Start-up stores 32 rotation frames and the rest-pose images; section D then its quarters.
INSTANTIATE_TEST_SUITE_P(Modes, HeapLimit,
                         ::testing::Values(HeapCase{"vga", "{Enter}D{Enter}{Enter}xQ", 34, 4},
                                           HeapCase{"ega", "{Enter}D{Enter}{Enter}xQ", 34, 4},
                                           HeapCase{"cga", "{Enter}D{Enter}{Enter}xQ", 34, 4}),
                         [](const auto& info) { return std::string(info.param.adapter); });

}  // namespace
