// Every key at every wait, and random key scripts: whatever is pressed, the program ends only
// with exit code 0 (Q at the menu) or 2 (the headless script ran out), never draws on without
// reading the keyboard, and (in the sanitizer build) never touches memory it does not own.
//
// The two loops (every key at every wait, random scripts) run a fixed sample in the suite, and
// in full with ROTAVEX_KEY_FUZZ_FULL=1: the ctests fuzz.keys_walk_MODE and fuzz.keys_random_MODE
// set it, and ./go test runs them in its fuzz stage. The sample visits every place of the walk
// with a tenth of the keys (a different tenth at each place, so every key is tried at many
// places) and runs the first 40 random scripts.
//
// Environment, for longer runs by hand:
//   ROTAVEX_KEY_FUZZ_FULL=1      every key at every place, and 400 random scripts per adapter
//   ROTAVEX_KEY_FUZZ_RUNS=N      random scripts per adapter (default 400 in full, else 40)
//   ROTAVEX_KEY_FUZZ_SEED=S      first seed (default 1); script i uses seed S + i
//   ROTAVEX_KEY_FUZZ_SECONDS=T   stop starting new scripts after T seconds per adapter (default 300)
// A failing run prints its seed, adapter and script, and the command line that replays it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define ROTAVEX_HAVE_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ROTAVEX_HAVE_SANITIZER 1
#endif
#endif
#if ROTAVEX_HAVE_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// No screen of the essay draws this many operations (drawing calls and Delays) without looking
// at the keyboard: the longest stretch of a whole walk is measured by
// TheLongestStretchOfAWalkIsFarBelowTheBudget below (1,927 operations at 640 x 480), so a run
// that goes a hundred times past it is stuck.
constexpr uint64_t kDrawingBudget = 200000;

// The run in progress, for the report a sanitizer gives when it stops the process.
std::string currentRun;

#if ROTAVEX_HAVE_SANITIZER
void ReportCurrentRun() {
  std::fprintf(stderr, "\nkey fuzz: the run that failed: %s\n", currentRun.c_str());
}
#endif

std::string ReplayLine(const std::string& adapter, const std::string& keys) {
  return "rotavex --headless --adapter=" + adapter + " --keys='" + keys + "'";
}

struct Outcome {
  int exitCode;
  std::string errors, output;
  RunCounts counts;
};

Outcome RunKeys(const std::string& keys, const std::string& adapter) {
  currentRun = ReplayLine(adapter, keys);
#if ROTAVEX_HAVE_SANITIZER
  static bool installed = (__sanitizer_set_death_callback(ReportCurrentRun), true);
  (void)installed;
#endif
  // No trace and no shots: the runs are many, and only their end matters.
  PlatformOptions o;
  o.headless = true;
  o.adapter = adapter;
  o.keys = keys;
  o.drawingBudget = kDrawingBudget;
  ResetProgramState();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome out;
  const RunResult run = RunPlatform(o, RotavexProgram, nullptr);
  out.exitCode = run.exitCode;
  out.output = testing::internal::GetCapturedStdout();
  out.errors = testing::internal::GetCapturedStderr();
  out.counts = run.counts;
  return out;
}

// What a run may end with: Q at the menu (exit 0, nothing said), or the script running out at a
// read (exit 2 and that one line). Anything else is a fault; the message says how to replay it.
::testing::AssertionResult EndedProperly(const Outcome& o, const std::string& keys,
                                         const std::string& adapter, const std::string& what) {
  const bool ok = (o.exitCode == 0 && o.errors.empty()) ||
                  (o.exitCode == 2 && o.errors.rfind("rotavex: key script ended: ", 0) == 0 &&
                   o.errors.find('\n') == o.errors.size() - 1);
  if (ok && o.output.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << ": exit code " << o.exitCode << ", stderr \"" << o.errors << "\", stdout \""
         << o.output << "\"\n  replay: " << ReplayLine(adapter, keys);
}

// ------------------------------------------------------------------ scripts

// The keys a person might press anywhere, as script tokens.
const std::vector<std::string> kKeys = {
    "{Enter}",     "{Space}", "Q",      "q",      "A",       "b",      "C",      "d",      "E",
    "e",           "S",       "x",      "Z",      "1",       "0",      "?",      "{Esc}",  "{Tab}",
    "{Backspace}", "{Up}",    "{Down}", "{Left}", "{Right}", "{PgDn}", "{PgUp}", "{Home}", "{End}",
    "{Ins}",       "{Del}",   "{F1}",   "{F7}",   "{F8}",    "{F9}",   "{F10}",  "{F12}"};

// Splits a script into its keys ("{Enter}AS" -> "{Enter}", "A", "S").
std::vector<std::string> Tokens(const std::string& script) {
  std::vector<std::string> out;
  for (size_t i = 0; i < script.size();) {
    size_t n = 1;
    if (script[i] == '{' && script.compare(i, 2, "{{") != 0)
      n = script.find('}', i) - i + 1;
    else if (script.compare(i, 2, "{{") == 0 || script.compare(i, 2, "}}") == 0)
      n = 2;
    out.push_back(script.substr(i, n));
    i += n;
  }
  return out;
}

// A random script: mostly runs of one key, sometimes a menu letter to get into a section.
std::string RandomScript(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(1, 60), pick(0, int(kKeys.size()) - 1), run(1, 8),
      percent(0, 99);
  std::string s = percent(rng) < 90 ? "{Enter}" : "";
  for (int n = length(rng); n > 0; --n) {
    const int p = percent(rng);
    if (p < 15)
      s += std::string(1, "ABCDE"[percent(rng) % 5]);
    else if (p < 30)
      s += Repeat("{Enter}", run(rng));
    else if (p < 55)
      s += Repeat(kKeys[pick(rng)], run(rng));
    else
      s += kKeys[pick(rng)];
  }
  return s;
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Whether the loops run in full or their sample (the opening comment says which runs which).
bool FullLoops() { return EnvNumber("ROTAVEX_KEY_FUZZ_FULL", 0) != 0; }

// In the sample, the keys tried at place `at` of the walk are those whose index i has
// (at + i) % kKeyStride == 0; the random scripts are the first kSampledScripts.
constexpr size_t kKeyStride = 10;
constexpr uint64_t kSampledScripts = 40;

class KeyFuzz : public ::testing::TestWithParam<const char*> {};

// The whole walk ends at the menu with Q, and nothing in it comes near the budget.
TEST_P(KeyFuzz, TheLongestStretchOfAWalkIsFarBelowTheBudget) {
  const std::string adapter = GetParam();
  const std::string walk = TourKeys(adapter);
  const Outcome o = RunKeys(walk, adapter);
  ASSERT_TRUE(EndedProperly(o, walk, adapter, "the whole walk"));
  EXPECT_EQ(o.exitCode, 0);
  std::printf(
      "[ %s ] whole walk: %zu keys, %llu waits, %llu polls, %llu operations, longest "
      "stretch without a keyboard read %llu\n",
      adapter.c_str(), Tokens(walk).size(), (unsigned long long)o.counts.waits,
      (unsigned long long)o.counts.polls, (unsigned long long)o.counts.operations,
      (unsigned long long)o.counts.longestStretch);
  EXPECT_LT(o.counts.longestStretch * 10, kDrawingBudget);
}

// Every key in place of each key of the whole walk, the keys that go on or leave also twice in
// a row; the rest of the walk follows. Within a run of the same key, the first, second and last
// places stand for the others. The sample tries a tenth of the keys at each place.
TEST_P(KeyFuzz, EveryKeyAtEveryWaitOfAWalk) {
  const std::string adapter = GetParam();
  const std::vector<std::string> walk = Tokens(TourKeys(adapter));
  const bool full = FullLoops();
  uint64_t runs = 0, keys = 0, waits = 0;
  for (size_t at = 0; at < walk.size(); ++at) {
    const bool inRun = at >= 2 && walk[at] == walk[at - 1] && walk[at] == walk[at - 2] &&
                       at + 1 < walk.size() && walk[at + 1] == walk[at];
    if (inRun) continue;
    for (size_t k = 0; k < kKeys.size(); ++k) {
      if (!full && (at + k) % kKeyStride != 0) continue;
      const std::string& key = kKeys[k];
      const bool twice =
          key == "{Enter}" || key == "{Space}" || key == "Q" || key == "{Right}" || key == "{PgDn}";
      for (int times = 1; times <= (twice ? 2 : 1); ++times) {
        std::string script;
        for (size_t i = 0; i < at; ++i) script += walk[i];
        script += Repeat(key, times);
        for (size_t i = at + 1; i < walk.size(); ++i) script += walk[i];
        const Outcome o = RunKeys(script, adapter);
        ASSERT_TRUE(
            EndedProperly(o, script, adapter, "key " + key + " at place " + std::to_string(at)));
        ++runs;
        keys += Tokens(script).size();
        waits += o.counts.waits;
      }
    }
  }
  std::printf("[ %s ] every key at every wait%s: %llu scripts, %llu keys, %llu waits\n",
              adapter.c_str(), full ? "" : " (a sample; ROTAVEX_KEY_FUZZ_FULL=1 runs all)",
              (unsigned long long)runs, (unsigned long long)keys, (unsigned long long)waits);
}

// Seeded random scripts: 400 in full, the first 40 in the sample.
TEST_P(KeyFuzz, RandomScripts) {
  const std::string adapter = GetParam();
  const uint64_t count = EnvNumber("ROTAVEX_KEY_FUZZ_RUNS", FullLoops() ? 400 : kSampledScripts);
  const uint64_t firstSeed = EnvNumber("ROTAVEX_KEY_FUZZ_SEED", 1);
  const auto limit = std::chrono::seconds(EnvNumber("ROTAVEX_KEY_FUZZ_SECONDS", 300));
  const auto start = std::chrono::steady_clock::now();
  uint64_t runs = 0, keys = 0, waits = 0, quits = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (std::chrono::steady_clock::now() - start > limit) {
      std::printf("[ %s ] time is up after %llu scripts\n", adapter.c_str(), (unsigned long long)i);
      break;
    }
    std::mt19937 rng(static_cast<uint32_t>(firstSeed + i));
    const std::string script = RandomScript(rng);
    const Outcome o = RunKeys(script, adapter);
    ASSERT_TRUE(EndedProperly(o, script, adapter, "seed " + std::to_string(firstSeed + i)));
    ++runs;
    keys += Tokens(script).size();
    waits += o.counts.waits;
    quits += o.exitCode == 0;
  }
  std::printf(
      "[ %s ] random scripts from seed %llu: %llu scripts, %llu keys, %llu waits, %llu "
      "ended with Q at the menu\n",
      adapter.c_str(), (unsigned long long)firstSeed, (unsigned long long)runs,
      (unsigned long long)keys, (unsigned long long)waits, (unsigned long long)quits);
}

INSTANTIATE_TEST_SUITE_P(Adapters, KeyFuzz, ::testing::Values("vga", "ega", "cga"),
                         [](const auto& info) { return std::string(info.param); });

// The watchdog itself: a program that draws forever without reading the keyboard is ended.
void DrawForever() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  for (;;) Line(0, 0, 10, 10);
}

TEST(KeyFuzzWatchdog, AProgramThatNeverReadsTheKeyboardIsStopped) {
  PlatformOptions o;
  o.drawingBudget = 1000;
  const CapturedRun r = RunCollecting(o, DrawForever);
  EXPECT_EQ(r.exitCode, kStuckExitCode);
  EXPECT_EQ(r.errors, "rotavex: 1001 drawing operations without a keyboard read\n");
}

}  // namespace
