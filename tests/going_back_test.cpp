// The essay read as a document: the record of a run, Back and Forward, and the saved place.
// A run is deterministic given its keys, so going back is a new run that replays the record to
// the wait before; these tests check that what it shows, and the trace it leaves, are those of
// the run that first came there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/player/saved_place.h"
#include "tests/harness.h"

namespace {

bool SameShot(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.index == b.index && a.rgb == b.rgb;
}

std::vector<KeyEntry> WalkKeys(const std::string& adapter) {
  std::vector<KeyEntry> keys;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(TourKeys(adapter), keys, error)) << error;
  return keys;
}

std::string FirstKeys(const std::vector<KeyEntry>& walk, size_t k) {
  return FormatKeyScript({walk.begin(), walk.begin() + long(k)});
}

// Where the walk is read: a prefix of a few keys in every section, and each change of section
// both ways (the first key of a section is the menu's letter; the prefix that stops before it
// leaves the reader at the menu, after the section before).
std::vector<size_t> PlacesToGoBackFrom(const std::vector<KeyEntry>& walk) {
  // After 5 keys section D's particle blinks until a key comes: Back from inside an animation.
  std::vector<size_t> places = {5};
  for (size_t k = 3; k < walk.size(); k += walk.size() / 7) places.push_back(k);
  bool seen[5] = {};
  for (size_t i = 0; i < walk.size(); ++i) {
    const int letter = walk[i].code - 'A';
    if (letter < 0 || letter > 4 || seen[letter]) continue;
    seen[letter] = true;
    places.push_back(i);
    places.push_back(i + 1);
  }
  return places;
}

class GoingBack : public testing::TestWithParam<const char*> {};

// At a wait, Back shows the wait before as it began; from inside an animation (the next read
// is a look, not a wait), the wait the animation followed. Forward after it shows the screen
// it left, and leaves the trace and the record of the run that first came there.
TEST_P(GoingBack, BackShowsTheWaitBeforeAndForwardTheScreenItLeft) {
  const std::string adapter = GetParam();
  const std::vector<KeyEntry> walk = WalkKeys(adapter);
  int inAnimation = 0;
  for (size_t k : PlacesToGoBackFrom(walk)) {
    SCOPED_TRACE("after " + std::to_string(k) + " keys");
    const CapturedRun there = RunHeadless(FirstKeys(walk, k), adapter);
    const size_t n = there.shots.size();
    ASSERT_GE(n, 2u);
    // The run ended where the keys ran out: at a wait (its screen is the last shot), or at a
    // look inside an animation after the last wait.
    const bool atWait = there.errors.find("wants") != std::string::npos;
    const CapturedRun back = RunHeadless(FirstKeys(walk, k) + "{Back}", adapter);
    ASSERT_EQ(back.shots.size(), n + 1) << back.errors;
    EXPECT_TRUE(SameShot(back.shots[n], there.shots[atWait ? n - 2 : n - 1]));
    // Forward goes back to the wait, or to the look inside the animation, where Back was
    // pressed: the screen it left and, to there, the trace and the record of the run that first
    // came there (inside an animation the wait it went back to is not shown again).
    const CapturedRun forward = RunHeadless(FirstKeys(walk, k) + "{Back}{Forward}", adapter);
    ASSERT_EQ(forward.shots.size(), atWait ? n + 2 : n + 1) << forward.errors;
    if (atWait) EXPECT_TRUE(SameShot(forward.shots[n + 1], there.shots[n - 1]));
    EXPECT_EQ(forward.trace, there.trace);
    EXPECT_EQ(forward.record, there.record);
    EXPECT_EQ(forward.exitCode, there.exitCode);
    if (!atWait) ++inAnimation;
  }
  EXPECT_GT(inAnimation, 0);
}

// Back and Forward inside an animation, then the keys the reader goes on with: they land where
// they would have without going back (the blinking particle stops, and Q at the menu ends the
// essay).
TEST_P(GoingBack, KeysAfterForwardIntoAnAnimationLandThere) {
  const std::string adapter = GetParam();
  const CapturedRun plain = RunHeadless("{Enter}{F10}{Enter}{Enter}Q", adapter);
  ASSERT_EQ(plain.exitCode, 0) << plain.errors;
  for (const char* going :
       {"{Back}{Forward}", "{Back}{Back}{Forward}{Forward}", "{Back}{Forward}{Back}{Forward}"}) {
    SCOPED_TRACE(going);
    const CapturedRun r =
        RunHeadless(std::string("{Enter}{F10}{Enter}{Enter}") + going + "Q", adapter);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.trace, plain.trace);
    EXPECT_EQ(r.record, plain.record);
  }
}

// Back twice, then a key other than the one undone: Forward has nothing left to go to, and the
// run goes on from the key pressed.
TEST_P(GoingBack, AnotherKeyEndsWhatForwardCanRedo) {
  const std::string adapter = GetParam();
  const std::string to = "{Enter}AS{Enter}";
  const CapturedRun there = RunHeadless(to, adapter);
  const CapturedRun other = RunHeadless("{Enter}AS{Back}{Back}Q", adapter);
  const CapturedRun tried = RunHeadless("{Enter}AS{Back}{Back}Q{Forward}", adapter);
  EXPECT_EQ(tried.trace, other.trace);
  EXPECT_NE(tried.trace, there.trace);
  // Back from the first wait has nothing before it.
  const CapturedRun first = RunHeadless("{Back}", adapter);
  const CapturedRun title = RunHeadless("", adapter);
  EXPECT_EQ(first.trace, title.trace);
}

INSTANTIATE_TEST_SUITE_P(Adapters, GoingBack, testing::Values("vga", "ega", "cga"));

// ----------------------------------------------------------------- what going back leaves
// Going back is a new run that replays the way to its place unshown. Every output of the session
// must then be as if the reader had come to that place once more: the shots, the transcript, the
// words the backend shows and the places it is told of gain the place's screen alone, the pace log and the recording gain
// nothing of the way, the trace and the record are those of the run that ends there, and the
// drawing speed the reader chose goes on.

// A window that nobody types at, which shows nothing, keeps the words it is shown, reports how
// the player left it (so that the run says the speed it ended at) and has a clock that moves a
// millisecond at each reading.
std::vector<std::string> wordsShown, placesTold;
class QuietWindow : public SimulatedWindow {
 public:
  bool PacesDrawing() const override { return false; }
  bool SleepsInDelay() const override { return false; }
  bool HasTypist() const override { return false; }
  void Present(const ShownScreen&) override {}
  void ShowTexts(const std::vector<std::string>& lines) override {
    wordsShown.insert(wordsShown.end(), lines.begin(), lines.end());
    wordsShown.push_back("");
  }
  void PlaceReached(const PlaceInfo& place) override { placesTold.push_back(place.keys()); }
  bool Pump(KeyBuffer&) override { return true; }
  bool Wait(KeyBuffer&, int) override { return true; }
  uint64_t NowMicros() override { return now_ += 1000; }
  std::optional<WindowState> WindowLeft() const override { return WindowState{}; }

 private:
  uint64_t now_ = 0;
};
std::unique_ptr<Backend> MakeQuietWindow(const PlatformOptions&) {
  return std::make_unique<QuietWindow>();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text of blocks, each its lines and then an empty line, as its blocks.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::string block, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty()) {
      block += line + "\n";
      continue;
    }
    blocks.push_back(block);
    block.clear();
  }
  return blocks;
}

struct Outputs {
  std::vector<Shot> shots;
  std::vector<std::string> transcript;  // its blocks
  std::vector<std::string> words;       // the blocks the window was given
  std::vector<std::string> places;      // the places it was told of
  std::vector<std::string> paceLog;     // its events, without the real time of each
  std::string recording;                // the GIF's bytes
  std::vector<std::string> trace;
  std::string record;
  double speed = 0;  // the drawing speed the run ended at
};

Outputs RunWithOutputs(const std::string& keys, const std::string& adapter) {
  const std::string dir = testing::TempDir() + "rotavex-outputs-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  PlatformOptions o;
  o.adapter = adapter;
  o.keys = keys;
  o.keepTraceInMemory = o.keepShotsInMemory = true;
  o.transcriptFile = dir + "/transcript.txt";
  o.recordingFile = dir + "/recording.gif";
  setenv("ROTAVEX_PACE_LOG", (dir + "/pace.log").c_str(), 1);
  wordsShown.clear();
  placesTold.clear();
  ResetProgramState();
  testing::internal::CaptureStderr();
  RunResult run = RunPlatform(o, RotavexProgram, MakeQuietWindow);
  testing::internal::GetCapturedStderr();
  unsetenv("ROTAVEX_PACE_LOG");
  Outputs out;
  out.shots = std::move(run.shots);
  out.transcript = Blocks(ReadBytes(o.transcriptFile));
  std::string words;
  for (const std::string& line : wordsShown) words += line + "\n";
  out.words = Blocks(words);
  out.places = placesTold;
  std::istringstream pace(ReadBytes(dir + "/pace.log"));
  for (std::string line; std::getline(pace, line);) {
    std::istringstream fields(line);
    std::string event, real, rest;
    fields >> event >> real;
    std::getline(fields, rest);
    out.paceLog.push_back(event + rest);
  }
  out.recording = ReadBytes(o.recordingFile);
  out.trace = std::move(run.trace);
  out.record = run.record;
  EXPECT_TRUE(run.windowLeft.has_value());
  if (run.windowLeft) out.speed = run.windowLeft->speed;
  std::filesystem::remove_all(dir);
  return out;
}

class WhatGoingBackLeaves : public testing::TestWithParam<const char*> {};

TEST_P(WhatGoingBackLeaves, EveryOutputIsAsIfThePlaceWereReachedOnceMore) {
  const std::string adapter = GetParam();
  // Two screens of section C after a photon shot (an animation of Delays), the reader having
  // chosen speed 2 on the way.
  std::string before = "{Enter}{Faster}C";
  for (int i = 0; i < 7; ++i) before += "{Enter}";
  const std::string at = before + "{Enter}";
  const Outputs there = RunWithOutputs(at, adapter);
  const Outputs behind = RunWithOutputs(before, adapter);
  ASSERT_EQ(behind.shots.size() + 1, there.shots.size());
  ASSERT_EQ(there.speed, 2);
  ASSERT_FALSE(there.recording.empty());
  ASSERT_GT(there.paceLog.size(), 1u);

  const Outputs back = RunWithOutputs(at + "{Back}", adapter);
  const Outputs forward = RunWithOutputs(at + "{Back}{Forward}", adapter);
  const struct {
    const char* what;
    const Outputs& run;
    const Outputs& placeOf;             // the plain run that ends at the place gone to
    std::vector<const Outputs*> shown;  // whose last screens the session added, in order
  } cases[] = {
      {"back", back, behind, {&behind}},
      {"back, forward", forward, there, {&behind, &there}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Shot> shots = there.shots;
    std::vector<std::string> transcript = there.transcript, words = there.words,
                             places = there.places;
    for (const Outputs* o : c.shown) {
      shots.push_back(o->shots.back());
      transcript.push_back(o->transcript.back());
      words.push_back(o->words.back());
      places.push_back(o->places.back());
    }
    ASSERT_EQ(c.run.shots.size(), shots.size());
    for (size_t i = 0; i < shots.size(); ++i)
      EXPECT_TRUE(SameShot(c.run.shots[i], shots[i])) << "shot " << i + 1;
    EXPECT_EQ(c.run.transcript, transcript);
    EXPECT_EQ(c.run.words, words);
    EXPECT_EQ(c.run.places, places);
    // The pace log says how long each replay took, and nothing else of it.
    std::vector<std::string> paceLog = there.paceLog;
    for (size_t i = 0; i < c.shown.size(); ++i) paceLog.push_back("replayed 0 0 0 0 0");
    EXPECT_EQ(c.run.paceLog, paceLog);
    EXPECT_EQ(c.run.trace, c.placeOf.trace);
    EXPECT_EQ(c.run.record, c.placeOf.record);
    EXPECT_EQ(c.run.speed, 2);
  }
  // Forward again at the screen Back left: the recording is the one of the way there, frame
  // for frame (Back showed the screen before for no time at all).
  EXPECT_EQ(forward.recording, there.recording);
}

INSTANTIATE_TEST_SUITE_P(Adapters, WhatGoingBackLeaves, testing::Values("vga", "ega", "cga"));

// A window with a person at it, who types the walk's keys one at a time at every few times the
// program asks the window for input: during the title's and section A's animations as much as
// at the waits, sometimes two at once, and Pause now and then. The window is closed once all
// are typed and the program waits again.
class Typist : public SimulatedWindow {
 public:
  explicit Typist(std::vector<KeyEntry> keys) : keys_(std::move(keys)) {}
  // Unpaced, so that it asks for input as often inside the drawing as at the program's looks.
  bool PacesDrawing() const override { return false; }
  bool SleepsInDelay() const override { return false; }
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer& keys) override { return Ask(keys, false); }
  bool Wait(KeyBuffer& keys, int) override { return Ask(keys, true); }
  uint64_t NowMicros() override { return now_ += 1000; }
  int QuitCode() const override { return 2; }
  bool TakeControl(Control& c) override { return controls_.Take(c); }

 private:
  bool Ask(KeyBuffer& keys, bool waiting) {
    ++asks_;
    if (paused_) {
      keys.Push({'p', 0});  // ends the pause, and is dropped
      paused_ = false;
      return true;
    }
    if (next_ >= keys_.size()) return !waiting;
    // Every third key once the program waits for one (or, if it goes on looking instead, after
    // a while); the others at every seventh ask, wherever the program is.
    if (next_ % 3 == 2 ? !waiting && ++held_ < 50 : asks_ % 7 != 0) return true;
    held_ = 0;
    keys.Push(keys_[next_++]);
    if (asks_ % 5 == 0 && next_ < keys_.size()) keys.Push(keys_[next_++]);
    if (asks_ % 11 == 0) {
      controls_.Push(Control::kPause);
      paused_ = true;
    }
    return true;
  }
  std::vector<KeyEntry> keys_;
  size_t next_ = 0;
  uint64_t asks_ = 0, now_ = 0;
  bool paused_ = false;
  int held_ = 0;
  ControlQueue controls_;
};

std::vector<KeyEntry> typed;
std::unique_ptr<Backend> MakeTypist(const PlatformOptions&) {
  return std::make_unique<Typist>(typed);
}

// The record of a run played by a person replays it, headless, byte for byte: the same trace
// to where the window was closed, and the same record; and it reads back from its printable
// form unchanged.
TEST_P(GoingBack, TheRecordOfALiveRunReplaysItExactly) {
  const std::string adapter = GetParam();
  const std::vector<KeyEntry> walk = WalkKeys(adapter);
  typed = walk;
  PlatformOptions o;
  o.adapter = adapter;
  o.keepTraceInMemory = true;
  ResetProgramState();
  testing::internal::CaptureStderr();
  const RunResult live = RunPlatform(o, RotavexProgram, MakeTypist);
  testing::internal::GetCapturedStderr();
  // The whole walk was read, with keys typed ahead of the program and into its animations.
  EXPECT_GT(live.trace.size(), 5000u);
  EXPECT_NE(live.record.find("{@"), std::string::npos) << live.record;

  Script parsed;
  std::string error;
  ASSERT_TRUE(ParseScript(live.record, parsed, error)) << error;
  EXPECT_EQ(FormatScript(parsed), live.record);

  const CapturedRun replay = RunHeadless(live.record, adapter);
  EXPECT_EQ(replay.exitCode, live.exitCode);
  EXPECT_EQ(replay.trace, live.trace);
  EXPECT_EQ(replay.record, live.record);
}

// ----------------------------------------------------------------- scripts with places

TEST(Scripts, PlacesControlsAndUnnamedKeysReadBackAsWritten) {
  const char* scripts[] = {"{Replay 12}ab{@40}c{#7}{Enter}{Code 3}{Scan 16}{{}}",
                           "{Back}{Forward}{Pause}x{Slower}{Faster}{Screenshot}{Contents}{Link}",
                           "{@9}{Back}"};
  for (const char* text : scripts) {
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript(text, script, error)) << text << ": " << error;
    EXPECT_EQ(FormatScript(script), text);
  }
  // {Replay 0} is no replay, as --replay=0 is: read, and left out of the canonical form.
  {
    Script zero;
    std::string error;
    ASSERT_TRUE(ParseScript("{Replay 0}ab", zero, error)) << error;
    EXPECT_EQ(zero.replayTo, 0u);
    EXPECT_EQ(FormatScript(zero), "ab");
    EXPECT_FALSE(ParseScript("a{Replay 0}", zero, error));
    EXPECT_FALSE(ParseScript("{Replay 00}", zero, error));
  }
  // Names in any case, as keys are.
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("{replay 3}{back}{code 200}", script, error)) << error;
  EXPECT_EQ(FormatScript(script), "{Replay 3}{Back}{Code 200}");
}

TEST(Scripts, BadPlacesNameWhatIsWrong) {
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"{@0}x", "unknown key name \"{@0}\""}, {"{@5}", "has no key after it"},
      {"{@5}{#6}x", "follows a place"},       {"ab{Replay 3}", "must come first"},
      {"{Code 256}", "unknown key name"},     {"{#x}", "unknown key name"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, script, error)) << c.script;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.script << ": " << error;
  }
  // Scripts of keys alone refuse the rest.
  std::vector<KeyEntry> keys;
  std::string error;
  EXPECT_FALSE(ParseKeyScript("a{Back}", keys, error));
}

// A key placed at a wait is pressed there, and only there.
TEST(Scripts, AKeyPlacedAtAWaitIsPressedAtThatWait) {
  EXPECT_EQ(RunHeadless("{#1}{Enter}A").trace, RunHeadless("{Enter}A").trace);
  const CapturedRun early = RunHeadless("{#2}{Enter}");
  EXPECT_EQ(early.exitCode, 2);
  EXPECT_EQ(early.errors,
            "rotavex: key script: its next key is placed at wait 2, but the program waits at "
            "wait 1 (read 1)\n");
  // A program that looks on and on (section D's blinking) never comes to that wait: the run
  // ends rather than looking for ever.
  const CapturedRun never = RunHeadless("{Enter}AS{Enter}{Enter}{#9}x");
  EXPECT_EQ(never.exitCode, 2);
  EXPECT_NE(never.errors.find("placed at wait 9, but the program looks for keys on and on after "
                              "wait 5"),
            std::string::npos)
      << never.errors;
}

// A place given as keys opens at its screen: the replay to it is not shown, and the first shot
// is the screen of its wait, as the run that came there showed it.
TEST(Scripts, APlaceOpensAtItsScreen) {
  const CapturedRun there = RunHeadless("{Enter}AS{Enter}");
  ASSERT_FALSE(there.place.empty());
  EXPECT_EQ(there.place.rfind("{Replay 5}", 0), 0u) << there.place;
  const CapturedRun opened = RunHeadless(there.place);
  ASSERT_EQ(opened.shots.size(), 1u);
  EXPECT_TRUE(SameShot(opened.shots[0], there.shots.back()));
  EXPECT_EQ(opened.trace, there.trace);
}

// A place the program never comes to (section D's particle blinks on and on once the place's
// keys are used up, and wait 5 never comes): the replay stops after a bound with one line that
// says where. Headless the run ends there; in a window it goes on from there, shown.
int presents = 0;
class ClosedOnSight : public ControlledWindow {
 public:
  void Present(const ShownScreen&) override { ++presents; }
  bool Pump(KeyBuffer&) override { return presents == 0; }  // closed once something is shown
  bool Wait(KeyBuffer&, int) override { return presents == 0; }
};
std::unique_ptr<Backend> MakeClosedOnSight(const PlatformOptions&) {
  return std::make_unique<ClosedOnSight>();
}

// A place whose keys run out at an earlier wait (a link cut short or garbled) opens there, and
// says so rather than passing for the place asked for.
TEST(Scripts, APlaceWhoseKeysRunOutSaysWhereItOpens) {
  const CapturedRun cut = RunHeadless("{Replay 9}{Enter}");
  EXPECT_EQ(cut.errors.rfind("rotavex: the place {Replay 9} is not reached: its keys are used up "
                             "at wait 2, where it opens\n",
                             0),
            0u)
      << cut.errors;
  ASSERT_EQ(cut.shots.size(), 1u);
  EXPECT_TRUE(SameShot(cut.shots[0], RunHeadless("{Enter}").shots.back()));
  // A place that is reached says nothing of it.
  const CapturedRun whole = RunHeadless("{Replay 2}{Enter}");
  EXPECT_EQ(whole.errors.find("is not reached"), std::string::npos) << whole.errors;
}

TEST(Scripts, APlaceNeverReachedStopsWithALine) {
  const char* keys = "{Replay 5}{Enter}D{Enter}{Enter}";
  const char* says =
      "rotavex: the place {Replay 5} is never reached: after wait 4 the program looks for keys on "
      "and on, and the place's keys are used up (read ";
  const CapturedRun headless = RunHeadless(keys);
  EXPECT_EQ(headless.exitCode, 2);
  EXPECT_EQ(headless.errors.rfind(says, 0), 0u) << headless.errors;
  EXPECT_TRUE(headless.shots.empty());

  presents = 0;
  PlatformOptions o;
  o.keys = keys;
  ResetProgramState();
  testing::internal::CaptureStderr();
  const int code = RunPlatform(o, RotavexProgram, MakeClosedOnSight).exitCode;
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(errors.rfind(says, 0), 0u) << errors;
  EXPECT_GT(presents, 0);
}

// ----------------------------------------------------------------- the saved place

class SavedPlace : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rotavex-place-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(dir_);
  }
  static CapturedRun Run(const std::string& keys, bool keep, bool resume) {
    PlatformOptions o;
    o.keepPlace = keep;
    o.resume = resume;
    return RunHeadless(keys, "vga", o.heapLimit, o);
  }
  std::filesystem::path dir_;
};

TEST_F(SavedPlace, ResumeStartsAtTheWaitTheLastRunEndedAt) {
  const CapturedRun first = Run("{Enter}AS{Enter}", true, false);
  const std::string path = plat::PlaceFilePath();
  ASSERT_EQ(path, (dir_ / "rotavex" / "place").string());
  ASSERT_TRUE(std::filesystem::exists(path));
  const CapturedRun resumed = Run("", false, true);
  EXPECT_EQ(resumed.errors.find("--resume"), std::string::npos) << resumed.errors;
  ASSERT_EQ(resumed.shots.size(), 1u);
  EXPECT_TRUE(SameShot(resumed.shots[0], first.shots.back()));
  EXPECT_EQ(resumed.trace, first.trace);
}

TEST_F(SavedPlace, APlaceThatCannotBeUsedIsSaidAndTheEssayStartsFromTheTitle) {
  const CapturedRun title = Run("", false, false);
  const std::string good = plat::PlaceText("vga", "{Replay 2}{Enter}");
  std::string damaged = good;
  damaged[damaged.find("Enter")] = 'X';
  const std::string other = plat::PlaceText("vga", "{Replay 2}{Enter}", "0.0.1");
  const struct {
    const char* what;
    std::string text;  // null: no file
    const char* says;
  } cases[] = {
      {"missing", "", "there is none"},
      {"damaged", damaged, "it is damaged"},
      {"cut short", good.substr(0, good.size() / 2), "it is cut short"},
      {"another version", other, "it was saved by version 0.0.1"},
      // Another version's file need not be laid out as this one's: its version is said.
      {"another version, shorter", other.substr(0, other.find("\nkeys")) + "\n",
       "it was saved by version 0.0.1"},
      {"not a place", "hello\n", "it is not a saved place of this program"},
      {"a heading alone", other.substr(0, other.find('\n') + 1), "it is cut short"},
      // An adapter that --adapter does not take, under a check that holds.
      {"a path for an adapter", plat::PlaceText("../../etc/passwd", "{Replay 2}{Enter}"),
       "it is damaged"},
      {"no adapter", plat::PlaceText("", "{Replay 2}{Enter}"), "it is damaged"},
      {"an adapter with a NUL", plat::PlaceText(std::string("vga\0", 4), "{Replay 2}{Enter}"),
       "it is damaged"},
      {"an adapter not as the program writes it", plat::PlaceText("VGA ", "{Replay 2}{Enter}"),
       "it is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    if (!c.text.empty()) {
      std::filesystem::create_directories(dir_ / "rotavex");
      std::ofstream(dir_ / "rotavex" / "place") << c.text;
    }
    const CapturedRun r = Run("", false, true);
    const std::string line = "rotavex: --resume: the saved place in '" + plat::PlaceFilePath() +
                             "' cannot be used: " + c.says;
    EXPECT_EQ(r.errors.rfind(line, 0), 0u) << r.errors;
    EXPECT_NE(r.errors.find("; starting from the title\n"), std::string::npos) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 2) << r.errors;  // + the end
    ASSERT_FALSE(r.shots.empty());
    EXPECT_TRUE(SameShot(r.shots[0], title.shots[0]));
  }
}

// Each adapter --adapter takes is read back as it was saved.
TEST_F(SavedPlace, AnAdapterTheOptionsTakeIsReadBack) {
  for (const char* adapter : {"vga", "ega", "cga", "mcga", "herc"}) {
    SCOPED_TRACE(adapter);
    std::string read, keys, why;
    EXPECT_TRUE(plat::ReadPlaceText(plat::PlaceText(adapter, "{Replay 2}{Enter}"), read, keys, why))
        << why;
    EXPECT_EQ(read, adapter);
    EXPECT_EQ(keys, "{Replay 2}{Enter}");
  }
}

// What is at the place's path and is no regular file of at most 1 MiB is neither read nor
// written over, and nothing waits on it: --resume starts from the title, and a run's place is
// not saved, each said in one line.
TEST_F(SavedPlace, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  struct Guard {  // a run that would wait on a named pipe ends the test in a failure
    Guard() { alarm(60); }
    ~Guard() { alarm(0); }
  } guard;
  const CapturedRun title = Run("", false, false);
  const std::filesystem::path place = dir_ / "rotavex" / "place";
  const std::filesystem::path fifo = dir_ / "fifo";
  const std::string good = plat::PlaceText("vga", "{Replay 2}{Enter}");
  const struct {
    const char* what;
    std::function<void()> make;
    const char* says;
  } cases[] = {
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", place); },
       "it is not a regular file (a device)"},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(place.c_str(), 0600), 0); },
       "it is not a regular file (a named pipe)"},
      {"a link to a named pipe",
       [&] {
         ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         std::filesystem::create_symlink(fifo, place);
       },
       "it is not a regular file (a named pipe)"},
      {"a folder", [&] { std::filesystem::create_directory(place); },
       "it is not a regular file (a folder)"},
      {"a place past the limit",
       [&] { std::ofstream(place) << good << std::string(1024 * 1024 - good.size() + 1, '\n'); },
       "it is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "rotavex");
    c.make();
    const auto type = std::filesystem::symlink_status(place).type();
    const std::string path = plat::PlaceFilePath();
    const CapturedRun resumed = Run("", false, true);
    EXPECT_EQ(
        resumed.errors.rfind("rotavex: --resume: the saved place in '" + path +
                                 "' cannot be used: " + c.says + "; starting from the title\n",
                             0),
        0u)
        << resumed.errors;
    ASSERT_FALSE(resumed.shots.empty());
    EXPECT_TRUE(SameShot(resumed.shots[0], title.shots[0]));

    const CapturedRun kept = Run("{Enter}AS{Enter}", true, false);
    if (std::string(c.what).find("limit") == std::string::npos) {
      EXPECT_NE(kept.errors.find("rotavex: the place reached could not be saved for --resume in '" +
                                 path + "': " + c.says + "\n"),
                std::string::npos)
          << kept.errors;
    }
    EXPECT_EQ(std::filesystem::symlink_status(place).type(), type);
  }
  // At the limit, a place is read.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "rotavex");
  std::ofstream(place) << good << std::string(1024 * 1024 - good.size(), '\n');
  std::string adapter, keys, why;
  EXPECT_TRUE(plat::LoadPlace(place.string(), adapter, keys, why)) << why;
}

// A place written over keeps its permission bits, and a link to it stays a link, the file it
// names written beside itself.
TEST_F(SavedPlace, APlaceWrittenOverKeepsItsModeAndItsLink) {
  const std::filesystem::path place = dir_ / "rotavex" / "place";
  const std::filesystem::path elsewhere = dir_ / "elsewhere" / "place";
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a link" : "the file");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "rotavex");
    std::filesystem::create_directories(dir_ / "elsewhere");
    const std::filesystem::path file = linked ? elsewhere : place;
    std::ofstream(file) << "old\n";
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    if (linked) std::filesystem::create_symlink("../elsewhere/place", place);
    const CapturedRun first = Run("{Enter}AS{Enter}", true, false);
    EXPECT_EQ(first.errors.find("could not be saved"), std::string::npos) << first.errors;
    EXPECT_EQ(std::filesystem::is_symlink(place), linked);
    std::string adapter, keys, why;
    EXPECT_TRUE(plat::LoadPlace(file.string(), adapter, keys, why)) << why;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const char* folder : {"rotavex", "elsewhere"})
      for (const auto& e : std::filesystem::directory_iterator(dir_ / folder))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
  }
}

}  // namespace
