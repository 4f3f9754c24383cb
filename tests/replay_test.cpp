// The replay mode (PlatformOptions::replayTo): a run goes through its key script up to a wait at
// full speed, in a window that is shown nothing and asked nothing until then, and leaves the
// screen and the run's state as the same keys leave them in a headless run; from that wait on
// it goes on as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "tests/harness.h"

namespace {

// What the window was asked, and what it had been asked when it was first shown a screen.
struct Asked {
  int presents = 0, inputs = 0, clockReads = 0, texts = 0;
  int inputsBeforeShown = -1, clockReadsBeforeShown = -1, textsBeforeShown = -1;
  Shot firstShown;
  bool closeAtInput = false;  // the window is closed as soon as input is asked of it
};
Asked asked;

// A window whose clock runs a second at each reading, so that the pacer never sleeps once the
// run is shown. Closed, it ends the run with exit code 2, as a headless run ends when its key
// script runs out, so that the two traces end alike.
class ReplayWindow : public SimulatedWindow {
 public:
  void Present(const ShownScreen& s) override {
    if (asked.presents++ > 0) return;
    asked.inputsBeforeShown = asked.inputs;
    asked.clockReadsBeforeShown = asked.clockReads;
    asked.textsBeforeShown = asked.texts;
    Shot& shot = asked.firstShown;
    shot.width = s.width;
    shot.height = s.height;
    shot.index.assign(s.pixels, s.pixels + size_t(s.width) * s.height);
    for (uint8_t v : shot.index) shot.rgb.insert(shot.rgb.end(), s.rgb[v & 15], s.rgb[v & 15] + 3);
  }
  void ShowTexts(const std::vector<std::string>&) override { ++asked.texts; }
  bool Pump(KeyBuffer&) override {
    ++asked.inputs;
    return !asked.closeAtInput;
  }
  bool Wait(KeyBuffer&, int) override {
    ++asked.inputs;
    return !asked.closeAtInput;
  }
  uint64_t NowMicros() override {
    ++asked.clockReads;
    return now_ += 1'000'000;
  }
  int QuitCode() const override { return 2; }

 private:
  uint64_t now_ = 0;
};

std::unique_ptr<Backend> MakeReplayWindow(const PlatformOptions&) {
  return std::make_unique<ReplayWindow>();
}

// A replay to wait `to` of `keys` in that window, at the era's speed.
RunResult Replay(const std::string& keys, const std::string& adapter, uint64_t to,
                 bool closeAtInput) {
  asked = Asked{};
  asked.closeAtInput = closeAtInput;
  PlatformOptions o;
  o.adapter = adapter;
  o.keys = keys;
  o.replayTo = to;
  o.keepTraceInMemory = true;
  o.keepShotsInMemory = true;
  o.keepEndScreen = true;
  ResetProgramState();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  RunResult r = RunPlatform(o, RotavexProgram, MakeReplayWindow);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return r;
}

bool SameShot(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.index == b.index && a.rgb == b.rgb;
}

// The same exit code, counts, trace, shots and last screen.
void ExpectSameRun(const RunResult& replay, const RunResult& plain, const std::string& what) {
  EXPECT_EQ(replay.exitCode, plain.exitCode) << what;
  EXPECT_EQ(replay.counts.waits, plain.counts.waits) << what;
  EXPECT_EQ(replay.counts.polls, plain.counts.polls) << what;
  EXPECT_EQ(replay.counts.operations, plain.counts.operations) << what;
  EXPECT_EQ(replay.counts.longestStretch, plain.counts.longestStretch) << what;
  EXPECT_EQ(replay.counts.delayMillis, plain.counts.delayMillis) << what;
  EXPECT_EQ(replay.counts.drawingMicros, plain.counts.drawingMicros) << what;
  EXPECT_TRUE(replay.trace == plain.trace) << what << ": the traces differ";
  ASSERT_EQ(replay.shots.size(), plain.shots.size()) << what;
  for (size_t i = 0; i < plain.shots.size(); ++i)
    EXPECT_TRUE(SameShot(replay.shots[i], plain.shots[i])) << what << ": shot " << i + 1;
  EXPECT_TRUE(SameShot(replay.screen, plain.screen)) << what << ": the last screen";
}

// Until the replay's wait the window was shown nothing, and neither input, time nor words were
// asked of it; the first screen it was shown is `expected`.
void ExpectNothingAskedBefore(const Shot& expected, const std::string& what) {
  EXPECT_GE(asked.presents, 1) << what;
  EXPECT_EQ(asked.inputsBeforeShown, 0) << what;
  EXPECT_EQ(asked.clockReadsBeforeShown, 0) << what;
  EXPECT_EQ(asked.textsBeforeShown, 0) << what;
  EXPECT_TRUE(SameShot(asked.firstShown, expected)) << what << ": the first screen shown";
}

class ReplayTo : public ::testing::TestWithParam<const char*> {};

// Replays to waits all over the walk, from its first to the one Q answers. The run with the
// walk's first k keys ends at wait N, where it wants one more (a k whose run ends at a look at
// the keyboard between two waits gives way to the next). A replay to wait N with those k keys
// leaves what that run leaves and is shown once, at that wait; a replay to wait N with all the
// walk's keys then goes on as usual and ends as the headless walk does.
TEST_P(ReplayTo, AWaitLeavesWhatTheKeysToItLeave) {
  const std::string adapter = GetParam();
  std::vector<KeyEntry> walk;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(TourKeys(adapter), walk, error)) << error;
  const CapturedRun whole = RunHeadless(TourKeys(adapter), adapter);
  ASSERT_EQ(whole.exitCode, 0);
  const size_t all = walk.size();
  for (size_t k :
       {size_t(0), size_t(1), size_t(4), size_t(16), all / 3, all / 2, all * 3 / 4, all - 1}) {
    CapturedRun plain;
    for (;; ++k) {
      ASSERT_LT(k, all) << adapter;
      plain = RunHeadless(FormatKeyScript({walk.begin(), walk.begin() + long(k)}), adapter);
      ASSERT_EQ(plain.exitCode, 2) << adapter << ", " << k << " keys: " << plain.errors;
      if (plain.errors.find(" wants ") != std::string::npos) break;
    }
    const std::string keys = FormatKeyScript({walk.begin(), walk.begin() + long(k)});
    const uint64_t n = plain.shots.size();  // the wait it ended at, as its shot is numbered
    const std::string what =
        adapter + ", wait " + std::to_string(n) + " after " + std::to_string(k) + " keys";
    ExpectSameRun(Replay(keys, adapter, n, true), plain, what);
    EXPECT_EQ(asked.presents, 1) << what;
    ExpectNothingAskedBefore(plain.screen, what);

    ExpectSameRun(Replay(TourKeys(adapter), adapter, n, false), whole, what + ", then on");
    ExpectNothingAskedBefore(plain.screen, what + ", then on");
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, ReplayTo, ::testing::Values("vga", "ega", "cga"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
