// Helpers for running the whole program in-process, headless, and reading what it did.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "generated/tour_keys.h"
#include "platform/host.h"
#include "shell/globals.h"

// What RunPlatform left (the trace and the shots kept in memory), and what the run wrote.
struct CapturedRun : RunResult {
  std::string output;  // what the run wrote on standard output
  std::string errors;  // what it wrote on standard error
};

// Runs `program` under `o` (headless; the trace, the shots and the last screen kept in memory)
// and collects what it did.
inline CapturedRun RunCollecting(PlatformOptions o, void (*program)()) {
  o.headless = true;
  o.keepTraceInMemory = true;
  o.keepShotsInMemory = true;
  o.keepEndScreen = true;
  CapturedRun r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  static_cast<RunResult&>(r) = RunPlatform(o, program, nullptr);
  r.output = testing::internal::GetCapturedStdout();
  r.errors = testing::internal::GetCapturedStderr();
  return r;
}

// Runs the essay headless with the key script `keys` on `adapter` (vga, ega, cga, ...), the
// other options as `o` has them.
inline CapturedRun RunHeadless(const std::string& keys, const std::string& adapter = "vga",
                               uint64_t heapLimit = 16u << 20, PlatformOptions o = {}) {
  o.adapter = adapter;
  o.keys = keys;
  o.heapLimit = heapLimit;
  ResetProgramState();
  return RunCollecting(o, RotavexProgram);
}

// What --version prints: the version, the copyright and the terms of dist/copyright.
inline constexpr char kExpectedVersionText[] =
    "rotavex " ROTAVEX_EXPECTED_VERSION
    "\n"
    "Copyright (C) 2026 the ROTAVEX developers\n"
    "No licence has been chosen yet; until one is, all rights are reserved.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What ParsePlatformOptions made of `args` (the program name is put in front).
struct ParsedOptions {
  int result = 0;  // -1: go on; otherwise the exit code
  PlatformOptions options;
  std::string output, errors;
};

inline ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  std::vector<std::string> storage = {"rotavex"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  ParsedOptions p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.result = ParsePlatformOptions(int(argv.size()), argv.data(), p.options);
  p.output = testing::internal::GetCapturedStdout();
  p.errors = testing::internal::GetCapturedStderr();
  return p;
}

// `s` written `n` times: a key pressed again and again ("{Down}" x 14).
inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The walk of the golden traces (tests/golden/tour.keys, whose notes say what each key does):
// every screen of every section, then Q at the menu, for vga, ega or cga. The build reads the
// file with scripts/tour_traces.sh into generated/tour_keys.h, so the tests, the golden traces
// and the script walk the same keys.
inline std::string TourKeys(const std::string& adapter) {
  for (const TourWalk& walk : kTourWalks)
    if (adapter == walk.adapter) return walk.keys;
  throw std::invalid_argument("tests/golden/tour.keys has no walk for " + adapter);
}

// An empty folder of this process's own among the test's temporary files, named after `what`:
// the suites of other builds may run the same test at the same time.
inline std::string ScratchFolder(const std::string& what) {
  const std::string dir = testing::TempDir() + "rotavex-" + what + "-" + std::to_string(::getpid());
  EXPECT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  return dir;
}

// The bytes of the file at `path`, or "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether anything is at `path` (a link that leads nowhere too).
inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Index of the first trace line at or after `from` that starts with `prefix`, or -1.
inline int FindTrace(const std::vector<std::string>& trace, const std::string& prefix,
                     int from = 0) {
  for (int i = from; i < static_cast<int>(trace.size()); ++i)
    if (trace[i].rfind(prefix, 0) == 0) return i;
  return -1;
}

// All trace lines in [from, to) that start with `prefix`.
inline std::vector<std::string> TraceWith(const std::vector<std::string>& trace,
                                          const std::string& prefix, int from = 0, int to = -1) {
  std::vector<std::string> out;
  if (to < 0) to = static_cast<int>(trace.size());
  for (int i = from; i < to && i < static_cast<int>(trace.size()); ++i)
    if (trace[i].rfind(prefix, 0) == 0) out.push_back(trace[i]);
  return out;
}

// A window for tests that simulate one: it paces drawing, sleeps in Delays and has a typist,
// and its display always opens. Tests give it their own presenting, input and clock.
class SimulatedWindow : public Backend {
 public:
  bool PacesDrawing() const override { return true; }
  bool SleepsInDelay() const override { return true; }
  bool HasTypist() const override { return true; }
  bool Available() override { return true; }
  bool OpenMode(int, int) override { return true; }
  void CloseMode() override {}
};

// A simulated window whose player presses only the controls a test puts into `controls_`: it
// shows nothing, nobody types, and its clock runs a millisecond at each reading.
class ControlledWindow : public SimulatedWindow {
 public:
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override { return true; }
  bool Wait(KeyBuffer&, int) override { return true; }
  uint64_t NowMicros() override { return now_ += 1000; }
  bool TakeControl(Control& c) override { return controls_.Take(c); }
  ControlQueue controls_;

 private:
  uint64_t now_ = 0;
};

// Files larger than `bytes` cannot be written while it lives (EFBIG, "File too large"), as on
// a disk that is full; the signal the kernel sends then is ignored, as a program that checks
// its writes does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldXfsz_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldXfsz_);
  }

 private:
  rlimit saved_{};
  void (*oldXfsz_)(int) = SIG_DFL;
};
