// Keys, key scripts, the heap and the runner's options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/platform.h"
#include "platform/host.h"
#include "tests/harness.h"

namespace {

std::function<void()> body;
void Program() { body(); }

int RunKeys(const std::string& keys, std::function<void()> fn, std::string* out = nullptr,
            std::string* err = nullptr, uint64_t heap = 16u << 20, const std::string& shots = "") {
  body = std::move(fn);
  PlatformOptions o;
  o.keys = keys;
  o.heapLimit = heap;
  o.shotsDir = shots;
  RunResult r = RunCollecting(o, Program);
  if (out) *out = r.output;
  if (err) *err = r.errors;
  return r.exitCode;
}

void StartMode() {
  int d = 0, m = 0;
  DetectGraph(d, m);
  InitGraph(d, m, "");
}

TEST(KeyScript, CodesAsTheKeyboardBufferGaveThem) {
  std::vector<int> got;
  int code = RunKeys("aZ {Enter}{Esc}{Tab}{Backspace}{Up}{PgDn}{F1}{F10}{F12}{{}}", [&] {
    for (int i = 0; i < 19; ++i) got.push_back(static_cast<uint8_t>(ReadKey()));
  });
  EXPECT_EQ(code, 0);
  const std::vector<int> want = {'a', 'Z', 32, 13, 27, 9, 8, 0, 72, 0, 81, 0, 59, 0, 68,
                                 0, 134, '{', '}'};
  EXPECT_EQ(got, want);
}

TEST(KeyScript, MalformedScriptsNameTheBadToken) {
  struct Case { const char* script; const char* mentions; };
  const Case cases[] = {{"ab{Enterx", "{Enterx"}, {"{Foo}", "{Foo}"}, {"a}b", "position 2"},
                        {"\x01", "code 1"}};
  for (const Case& c : cases) {
    std::vector<KeyEntry> keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, keys, error)) << c.script;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(KeyScript, EndedScriptEndsTheRunWithCode2) {
  std::string err;
  // A poll that finds nothing must end the run too, or a waiting loop would never stop.
  EXPECT_EQ(RunKeys("x", [] { for (;;) if (KeyPressed()) ReadKey(); }, nullptr, &err), 2);
  EXPECT_EQ(err, "rotavex: key script ended\n");
  EXPECT_EQ(RunKeys("", [] { ReadKey(); }, nullptr, &err), 2);
}

TEST(Keys, BufferHoldsFifteenKeysAndSplitsExtendedOnes) {
  KeyBuffer b;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(b.PushChar(uint8_t('a' + i)));
  EXPECT_FALSE(b.PushChar('z'));
  b.Clear();
  b.PushExtended(kScanDown);
  b.PushChar('p');
  EXPECT_EQ(b.Take(), 0);
  EXPECT_TRUE(b.HasInput());
  EXPECT_EQ(b.Take(), kScanDown);
  EXPECT_EQ(b.Take(), 'p');
  EXPECT_FALSE(b.HasInput());
}

TEST(Keys, WaitEnterTakesEverythingUpToEnter) {
  char after = 0;
  RunKeys("ab{Down}{Enter}c", [&] {
    WaitEnter();
    after = ReadKey();
  });
  EXPECT_EQ(after, 'c');
  EXPECT_EQ(UpperCase('q'), 'Q');
  EXPECT_EQ(UpperCase('7'), '7');
  EXPECT_EQ(UpperCase('\0'), '\0');
}

TEST(Heap, OverflowIsRuntimeError203) {
  std::string out;
  int code = RunKeys("", [] {
    void* a = Allocate(600);
    Release(a, 600);
    Allocate(900);
    Allocate(200);   // 1100 > 1000
  }, &out, nullptr, 1000);
  EXPECT_EQ(code, 203);
  EXPECT_EQ(out, "Runtime error 203 at 0001:02C4.\n");
  const auto& trace = TraceLines();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Release(#1, 600)"), trace.end());
}

TEST(Shots, OnePerBlockingWaitWithPaletteApplied) {
  std::string dir = testing::TempDir() + "rotavex-shots-test/sub";
  int code = RunKeys("xy", [] {
    StartMode();
    SetBkColor(1);
    ReadKey();         // blocks: shot 1
    PutPixel(0, 0, 14);
    KeyPressed();      // a poll is no wait: no shot
    ReadKey();
    ReadKey();         // script ended: shot 3 first, then the end
  }, nullptr, nullptr, 16u << 20, dir);
  EXPECT_EQ(code, 2);
  const auto& shots = ShotsTaken();
  ASSERT_EQ(shots.size(), 2u);   // the poll took 'y' into the buffer, so the second read didn't block
  EXPECT_EQ(shots[0].RgbAt(0, 0), 0x0000AAu);
  EXPECT_EQ(shots[1].RgbAt(0, 0), 0xFFFF55u);
  struct stat st;
  EXPECT_EQ(stat((dir + "/0001.png").c_str(), &st), 0);
  EXPECT_EQ(stat((dir + "/0002.png").c_str(), &st), 0);
  EXPECT_NE(stat((dir + "/0003.png").c_str(), &st), 0);
}

TEST(Options, ParsingAndErrors) {
  struct Case { std::vector<std::string> args; int result; const char* errMentions; };
  const Case cases[] = {
      {{"--headless", "--adapter=cga", "--keys={Enter}Q", "--heap=1000", "--renderer=software"}, -1, ""},
      {{"--help"}, 0, ""},
      {{"--bogus"}, 2, "--bogus"},
      {{"--adapter=tandy"}, 2, "--adapter"},
      {{"--keys={Nope}"}, 2, "{Nope}"},
      {{"--heap=12k"}, 2, "--heap"},
      {{"--speed=0"}, 2, "--speed"},
      {{"--zoom=0"}, 2, "--zoom"},
      {{"--renderer=fast"}, 2, "--renderer"},
      {{"extra"}, 2, "extra"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = ParseOptions(c.args);
    const int r = p.result;
    const PlatformOptions& o = p.options;
    const std::string& out = p.output;
    const std::string& err = p.errors;
    EXPECT_EQ(r, c.result) << c.args[0];
    EXPECT_NE(err.find(c.errMentions), std::string::npos) << err;
    if (r == 2) EXPECT_NE(err.find("usage:"), std::string::npos);
    if (r == 0) EXPECT_NE(out.find("usage:"), std::string::npos);
    if (r == -1) {
      EXPECT_TRUE(o.headless);
      EXPECT_EQ(o.adapter, "cga");
      EXPECT_EQ(o.heapLimit, 1000u);
      EXPECT_EQ(o.renderer, "software");
    }
  }
}

TEST(Options, UnwritableShotsDirectoryIsRefusedBeforeAnythingRuns) {
  bool ran = false;
  std::string err;
  int code = RunKeys("", [&] { ran = true; }, nullptr, &err, 16u << 20, "/proc/rotavex-no-such/dir");
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("cannot write shots"), std::string::npos);
}

}  // namespace
