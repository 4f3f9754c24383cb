// --record: the GIF writer on small screens, and recordings of whole headless runs read back
// with giflib and compared with the shots of the same run.
#include <dirent.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/gif_writer.h"
#include "platform/config/key_script.h"
#include "platform/host.h"
#include "platform/machine/pacing_model.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

// One frame of a GIF as a viewer shows it: the whole picture after the frame is drawn.
struct Picture {
  int delay = 0;                                 // centiseconds
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame itself holds
  bool ownColours = false;
  std::vector<uint8_t> rgb;  // whole picture, 3 bytes a pixel
  uint32_t RgbAt(int x, int y, int pictureWidth) const {
    const size_t i = (size_t(y) * pictureWidth + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  int globalColours = 0;
  std::vector<Picture> pictures;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return d;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return d;
  }
  d.ok = true;
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  d.globalColours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  std::vector<uint8_t> canvas(size_t(d.width) * d.height * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    Picture p;
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) p.delay = gcb.DelayTime;
    p.left = desc.Left;
    p.top = desc.Top;
    p.width = desc.Width;
    p.height = desc.Height;
    p.ownColours = desc.ColorMap != nullptr;
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x) {
        const GifColorType& c = map->Colors[image.RasterBits[size_t(y) * desc.Width + x]];
        uint8_t* out = &canvas[(size_t(desc.Top + y) * d.width + desc.Left + x) * 3];
        out[0] = c.Red;
        out[1] = c.Green;
        out[2] = c.Blue;
      }
    p.rgb = canvas;
    d.pictures.push_back(std::move(p));
  }
  DGifCloseFile(gif, &error);
  return d;
}

std::string TempFile(const std::string& name) { return testing::TempDir() + name; }

// ------------------------------------------------------------------ the writer on its own

// A 4 x 3 screen with colours of its own: index i shows as (i, 2i, 3i) times `shade`.
struct Fixture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(12, 0);
  int shade = 1;
  ShownScreen Screen() const {
    ShownScreen s;
    s.width = 4;
    s.height = 3;
    s.pixels = pixels.data();
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k) s.rgb[i][k] = uint8_t(i * (k + 1) * shade);
    return s;
  }
};

// Screens are given by a letter: each letter a different single pixel set to colour 5.
struct Step {
  char screen;  // 'a', 'b', ...
  uint64_t tick;
};

// (Each test writes a file of its own name: ctest runs them side by side.)
Decoded WriteSteps(const std::string& name, const std::vector<Step>& steps, uint64_t end) {
  const std::string path = TempFile(name);
  plat::GifWriter w;
  std::string error;
  EXPECT_TRUE(w.Open(path, error)) << error;
  for (const Step& s : steps) {
    Fixture f;
    f.pixels[size_t(s.screen - 'a')] = 5;
    EXPECT_TRUE(w.Show(f.Screen(), s.tick));
  }
  EXPECT_TRUE(w.Close(end));
  return Decode(path);
}

TEST(GifWriter, DelaysFollowTheRefreshesWithTheRoundingCarried) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    uint64_t end;
    std::vector<int> delays;
  };
  const Case cases[] = {
      {"one screen for a second", {{'a', 0}}, 70, {100}},
      {"the same screen again only lengthens the frame",
       {{'a', 0}, {'a', 5}, {'b', 10}, {'b', 40}},
       80,
       {14, 100}},
      // 3 refreshes are 4.29 cs: the ends at 4, 9, 13 cs carry the rounding, none adds up.
      {"rounded ends, not rounded lengths", {{'a', 0}, {'b', 3}, {'c', 6}}, 9, {4, 5, 4}},
      // b would show for 1 cs: it is left out, c takes its time.
      {"a screen under 2 cs is left out", {{'a', 0}, {'b', 70}, {'c', 71}}, 140, {100, 100}},
      // b is left out, and a after it is the frame before: one frame.
      {"left out between two of the same", {{'a', 0}, {'b', 70}, {'a', 71}}, 140, {200}},
      {"the last screen gets the shortest delay at least", {{'a', 0}, {'b', 70}}, 70, {100, 2}},
  };
  for (const Case& c : cases) {
    Decoded d = WriteSteps("rotavex-writer-delays.gif", c.steps, c.end);
    ASSERT_TRUE(d.ok) << c.what;
    std::vector<int> delays;
    for (const Picture& p : d.pictures) delays.push_back(p.delay);
    EXPECT_EQ(delays, c.delays) << c.what;
  }
}

TEST(GifWriter, A70HzAnimationKeepsItsTotalTime) {
  // 700 refreshes, a new screen at each: ten seconds, whatever is left out.
  std::vector<Step> steps;
  for (uint64_t t = 0; t < 700; ++t) steps.push_back({char('a' + t % 12), t});
  Decoded d = WriteSteps("rotavex-writer-70hz.gif", steps, 700);
  ASSERT_TRUE(d.ok);
  int total = 0;
  for (const Picture& p : d.pictures) {
    EXPECT_GE(p.delay, plat::kGifShortestDelay);
    total += p.delay;
  }
  EXPECT_NEAR(total, 1000, 1);         // the last screen's 1 cs share is made 2
  EXPECT_GE(d.pictures.size(), 350u);  // at least every other screen is kept
  for (size_t i = 1; i < d.pictures.size(); ++i)
    EXPECT_NE(d.pictures[i].rgb, d.pictures[i - 1].rgb) << "frame " << i;
}

TEST(GifWriter, FramesHoldTheChangedRectangleOrNewColours) {
  const std::string path = TempFile("rotavex-writer-rect.gif");
  plat::GifWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(path, error)) << error;
  Fixture f;
  ASSERT_TRUE(w.Show(f.Screen(), 0));
  f.pixels[1 * 4 + 2] = 7;  // (2, 1)
  f.pixels[2 * 4 + 1] = 3;  // (1, 2)
  ASSERT_TRUE(w.Show(f.Screen(), 10));
  f.shade = 2;  // same pixels, other colours
  ASSERT_TRUE(w.Show(f.Screen(), 20));
  Fixture other;
  other.pixels.resize(6);
  ShownScreen small = other.Screen();
  small.width = 3;
  small.height = 2;
  EXPECT_FALSE(w.Show(small, 30));  // another size is refused
  ASSERT_TRUE(w.Close(30));

  Decoded d = Decode(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 3);
  EXPECT_EQ(d.globalColours, 16);
  ASSERT_EQ(d.pictures.size(), 3u);
  // The first frame is the whole screen in the global colours.
  EXPECT_EQ(d.pictures[0].width, 4);
  EXPECT_FALSE(d.pictures[0].ownColours);
  // The second only the rectangle around the two pixels that changed.
  EXPECT_EQ(d.pictures[1].left, 1);
  EXPECT_EQ(d.pictures[1].top, 1);
  EXPECT_EQ(d.pictures[1].width, 2);
  EXPECT_EQ(d.pictures[1].height, 2);
  EXPECT_FALSE(d.pictures[1].ownColours);
  EXPECT_EQ(d.pictures[1].RgbAt(2, 1, 4), 0x070E15u);
  EXPECT_EQ(d.pictures[1].RgbAt(1, 2, 4), 0x030609u);
  EXPECT_EQ(d.pictures[1].RgbAt(0, 0, 4), 0x000000u);
  // The third redraws everything in its own colours.
  EXPECT_EQ(d.pictures[2].width, 4);
  EXPECT_EQ(d.pictures[2].height, 3);
  EXPECT_TRUE(d.pictures[2].ownColours);
  EXPECT_EQ(d.pictures[2].RgbAt(2, 1, 4), 0x0E1C2Au);
}

// Colours that change and change back, as section D's background does: a frame in its own
// colours, then one in the global colours again. (The leak check of the sanitizer build sees
// a colour table left behind.)
TEST(GifWriter, ColoursThatChangeBackLeaveNothingBehind) {
  const std::string path = TempFile("rotavex-writer-back.gif");
  plat::GifWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(path, error)) << error;
  Fixture f;
  ASSERT_TRUE(w.Show(f.Screen(), 0));
  f.shade = 2;
  ASSERT_TRUE(w.Show(f.Screen(), 10));
  f.shade = 1;
  f.pixels[0] = 5;
  ASSERT_TRUE(w.Show(f.Screen(), 20));
  ASSERT_TRUE(w.Close(30));
  Decoded d = Decode(path);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.pictures.size(), 3u);
  EXPECT_TRUE(d.pictures[1].ownColours);
  EXPECT_FALSE(d.pictures[2].ownColours);
}

// ------------------------------------------------------------------ recordings of runs

struct Recorded {
  CapturedRun run;
  Decoded gif;
  double expectedCs = 0;  // the run's time as the recording counts it
};

Recorded RecordRun(const std::string& keys, const std::string& adapter, const std::string& name) {
  Recorded r;
  PlatformOptions o;
  o.adapter = adapter;
  o.keys = keys;
  o.recordingFile = TempFile(name);
  std::remove(o.recordingFile.c_str());
  ResetProgramState();
  r.run = RunCollecting(o, RotavexProgram);
  // Drawing at speed 1, the Delays, a second at each wait the script answered and a second
  // for the last screen.
  const RunCounts& counts = r.run.counts;
  r.expectedCs = counts.drawingMicros / 1e4 + double(counts.delayMillis) / 10 +
                 100.0 * double(r.run.shots.size()) + 100;
  r.gif = Decode(o.recordingFile);
  return r;
}

TEST(Recording, AHeadlessRunIsRecordedAsTheScreenShowedIt) {
  struct Case {
    const char* adapter;
    int width, height;
  };
  for (const Case c : {Case{"vga", 640, 480}, Case{"ega", 640, 350}, Case{"cga", 320, 200}}) {
    SCOPED_TRACE(c.adapter);
    Recorded r =
        RecordRun("{Enter}E{Space}Q", c.adapter, std::string("rotavex-run-") + c.adapter + ".gif");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.errors;
    ASSERT_TRUE(r.gif.ok);
    EXPECT_EQ(r.gif.width, c.width);
    EXPECT_EQ(r.gif.height, c.height);
    const std::vector<Picture>& pics = r.gif.pictures;
    ASSERT_GT(pics.size(), 10u);  // the title animation is in it

    // No frame repeats the one before it; every delay plays as given in a browser.
    int total = 0;
    for (size_t i = 0; i < pics.size(); ++i) {
      EXPECT_GE(pics[i].delay, plat::kGifShortestDelay) << "frame " << i;
      if (i > 0) EXPECT_NE(pics[i].rgb, pics[i - 1].rgb) << "frame " << i << " repeats";
      total += pics[i].delay;
    }
    EXPECT_NEAR(total, r.expectedCs, 4);

    // Each screen the program waited at (title, menu, reference screen, menu) is a frame,
    // in order, in exactly the colours of the shot, and is held for the second of its wait.
    ASSERT_EQ(r.run.shots.size(), 4u);
    size_t from = 0;
    for (size_t s = 0; s < r.run.shots.size(); ++s) {
      const Shot& shot = r.run.shots[s];
      size_t found = pics.size();
      // (The same picture may also pass by earlier: the spinner looks the same every third of
      // a turn.)
      for (size_t i = from; i < pics.size() && found == pics.size(); ++i)
        if (pics[i].rgb == shot.rgb && pics[i].delay >= 99) found = i;
      ASSERT_LT(found, pics.size()) << "shot " << s + 1 << " is not held in the recording";
      from = found + 1;
    }
    // Named points of the title in the VGA mode: the background and the box frame, in the
    // 6-bit colour registers widened to 8 bits.
    if (c.width == 640 && c.height == 480) {
      const Picture& title = *std::find_if(pics.begin(), pics.end(), [&](const Picture& p) {
        return p.rgb == r.run.shots[0].rgb && p.delay >= 99;
      });
      EXPECT_EQ(title.RgbAt(600, 300, 640), 0x0000AAu);
      EXPECT_EQ(title.RgbAt(126, 337, 640), 0xFFFF55u);
    }
  }
}

TEST(Recording, TheSameRunGivesTheSameFile) {
  Recorded a = RecordRun("{Enter}B{Space}{Space}{Space}{Space}Q", "vga", "rotavex-same-1.gif");
  Recorded b = RecordRun("{Enter}B{Space}{Space}{Space}{Space}Q", "vga", "rotavex-same-2.gif");
  ASSERT_EQ(a.run.exitCode, 0);
  ASSERT_TRUE(a.gif.ok && b.gif.ok);
  ASSERT_EQ(a.gif.pictures.size(), b.gif.pictures.size());
  for (size_t i = 0; i < a.gif.pictures.size(); ++i) {
    EXPECT_EQ(a.gif.pictures[i].delay, b.gif.pictures[i].delay);
    EXPECT_EQ(a.gif.pictures[i].rgb, b.gif.pictures[i].rgb);
  }
}

TEST(Recording, NothingShownLeavesNoFileAndABadPathStopsTheRun) {
  // No graphics adapter: the program ends before any screen, and no empty GIF is left.
  Recorded none = RecordRun("", "none", "rotavex-none.gif");
  EXPECT_EQ(none.run.exitCode, 1);
  EXPECT_FALSE(none.gif.ok);
  struct stat st;
  EXPECT_NE(stat(TempFile("rotavex-none.gif").c_str(), &st), 0);
  EXPECT_NE(none.run.errors.find("nothing was recorded"), std::string::npos) << none.run.errors;

  PlatformOptions o;
  o.keys = "{Enter}Q";
  o.recordingFile = "/proc/rotavex-no-such/dir/x.gif";
  ResetProgramState();
  CapturedRun r = RunCollecting(o, RotavexProgram);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.trace.empty());  // nothing ran
  EXPECT_NE(r.errors.find("rotavex: --record: cannot write '/proc/rotavex-no-such/dir/x.gif': No "
                          "such file or directory"),
            std::string::npos)
      << r.errors;
}

// ------------------------------------------------------------------ waits in a window

// A window whose clock only moves when the program sleeps on it; Enter arrives at `keyAt`.
uint64_t windowNow = 0, keyAt = 0;

class ClockWindow : public SimulatedWindow {
 public:
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer& keys) override {
    if (windowNow >= keyAt) {
      keys.PushChar(13);
      keyAt = UINT64_MAX;
    }
    return true;
  }
  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    windowNow = std::min(windowNow + uint64_t(timeoutMs) * 1000, std::max(keyAt, windowNow));
    return Pump(keys);
  }
  uint64_t NowMicros() override { return windowNow; }
};

std::unique_ptr<Backend> MakeClockWindow(const PlatformOptions&) {
  return std::make_unique<ClockWindow>();
}

uint64_t keyDelay = 0;  // how long after the wait starts the person presses Enter

// Yellow for five fills' time (about 12 cs), a wait for a key, then red.
void WaitProgram() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  SetFillStyle(kSolidFill, 14);
  for (int i = 0; i < 5; ++i) Bar(0, 0, 639, 479);
  if (keyDelay != UINT64_MAX) keyAt = windowNow + keyDelay;
  ReadKey();
  SetFillStyle(kSolidFill, 12);
  Bar(0, 0, 639, 479);
}

TEST(Recording, AWaitLastsAsTheKeyThatEndsItCame) {
  struct Case {
    const char* what;
    std::string script;
    uint64_t keyDelay;  // UINT64_MAX: the key is typed ahead, before the wait
    int holdCs;
  };
  const Case cases[] = {
      {"a person answers after 3 s", "", 3'000'000, 300},
      {"the key script answers", "x", 60'000'000, 100},
      {"a key typed ahead answers at once", "", UINT64_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windowNow = 1'000'000;
    keyAt = c.keyDelay == UINT64_MAX ? 0 : UINT64_MAX;
    keyDelay = c.keyDelay;
    PlatformOptions o;
    o.keys = c.script;
    o.recordingFile = TempFile("rotavex-window-wait.gif");
    testing::internal::CaptureStderr();
    const int code = RunPlatform(o, WaitProgram, MakeClockWindow).exitCode;
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << errors;
    Decoded d = Decode(o.recordingFile);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.pictures.size(), 2u);
    EXPECT_EQ(d.pictures[0].RgbAt(0, 0, 640), 0xFFFF55u);
    EXPECT_EQ(d.pictures[1].RgbAt(0, 0, 640), 0xFF5555u);
    // The yellow screen: its drawing and the wait.
    EXPECT_GE(d.pictures[0].delay - c.holdCs, 8);
    EXPECT_LE(d.pictures[0].delay - c.holdCs, 16);
    // The red one: its drawing and the second the last screen is held.
    EXPECT_GE(d.pictures[1].delay, 100);
    EXPECT_LE(d.pictures[1].delay, 106);
  }
}

// ------------------------------------------------------------------ Ctrl+Alt+F5 in a window

// A window whose player presses the controls of `presses[n]` once the program has drawn its
// n-th colour (`drawn`).
std::vector<std::vector<Control>> presses;
int drawn = -1;

class PlayerWindow : public SimulatedWindow {
 public:
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override {
    if (drawn != seen_ && drawn >= 0 && size_t(drawn) < presses.size())
      for (Control c : presses[size_t(drawn)]) controls_.Push(c);
    seen_ = drawn;
    return true;
  }
  bool Wait(KeyBuffer& keys, int) override { return Pump(keys); }
  uint64_t NowMicros() override { return now_ += 1000; }
  bool TakeControl(Control& c) override { return controls_.Take(c); }

 private:
  ControlQueue controls_;
  int seen_ = -1;
  uint64_t now_ = 0;
};

std::unique_ptr<Backend> MakePlayerWindow(const PlatformOptions&) {
  return std::make_unique<PlayerWindow>();
}

// Yellow, a look at the keyboard, red, a look, blue, a look.
void ThreeColoursProgram() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  drawn = -1;
  for (int colour : {14, 12, 9}) {
    SetFillStyle(kSolidFill, colour);
    Bar(0, 0, 639, 479);
    ++drawn;
    KeyPressed();
  }
}

// The .gif files in `dir`.
std::vector<std::string> GifsIn(const std::string& dir) {
  std::vector<std::string> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".gif") found.push_back(name);
    }
    closedir(d);
  }
  return found;
}

// Ctrl+Alt+F5 starts a recording into the screenshot folder, named as the screenshots are, and
// the next one stops it; the program's end finishes one still running. Each start and stop is
// said in one plain line; a recording cannot be had beside --record or without a folder, and
// neither changes the run's exit code.
TEST(Recording, CtrlAltF5RecordsIntoTheScreenshotFolder) {
  const Control R = Control::kRecording;
  struct Case {
    const char* what;
    std::vector<std::vector<Control>> presses;
    bool withRecordOption;
    const char* folder;              // null: a fresh folder of the test's
    std::vector<uint32_t> colours;   // of the recording's pictures, in order; empty: none made
    std::vector<std::string> lines;  // said, with DIR and GIF for the folder and the file
  };
  const Case cases[] = {
      {"started and stopped",
       {{R}, {R}},
       false,
       nullptr,
       {0xFF5555u},
       {"rotavex: recording into GIF; Ctrl+R stops it", "rotavex: recording saved as GIF"}},
      {"still running at the end",
       {{}, {R}},
       false,
       nullptr,
       {0x5555FFu},
       {"rotavex: recording into GIF; Ctrl+R stops it", "rotavex: recording saved as GIF"}},
      {"stopped and started again: a second file",
       {{R}, {R, R}},
       false,
       nullptr,
       {0x5555FFu},
       {"rotavex: recording into GIF; Ctrl+R stops it", "rotavex: recording saved as GIF",
        "rotavex: recording into GIF; Ctrl+R stops it", "rotavex: recording saved as GIF"}},
      {"beside --record",
       {{R}},
       true,
       nullptr,
       {},
       {"rotavex: already recording into " + TempFile("rotavex-beside.gif") + " (--record)"}},
      {"no folder to record into",
       {{R}},
       false,
       "/proc/rotavex-no-such",
       {},
       {"rotavex: cannot record in /proc/rotavex-no-such: No such file or directory"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir =
        c.folder ? c.folder : testing::TempDir() + "rotavex-player-gif-" + std::to_string(++n);
    if (!c.folder) ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
    presses = c.presses;
    PlatformOptions o;
    o.screenshotDir = dir;
    if (c.withRecordOption) o.recordingFile = TempFile("rotavex-beside.gif");
    testing::internal::CaptureStderr();
    const int code = RunPlatform(o, ThreeColoursProgram, MakePlayerWindow).exitCode;
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << errors;

    const std::vector<std::string> gifs = GifsIn(dir);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = errors.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(errors.substr(at, end - at));
    ASSERT_EQ(lines.size(), c.lines.size()) << errors;
    std::vector<std::string> named;  // the files the lines name, in order
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string want = c.lines[i];
      const size_t gif = want.find("GIF");
      if (gif != std::string::npos) {
        const std::string head = want.substr(0, gif) + dir + "/rotavex-";
        ASSERT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
        const size_t end = lines[i].find(".gif", head.size());
        ASSERT_NE(end, std::string::npos) << lines[i];
        named.push_back(lines[i].substr(gif, end + 4 - gif));
        want.replace(gif, 3, named.back());
      }
      EXPECT_EQ(lines[i], want);
    }
    // A start and its stop name one file; each file the lines name is there and decodes.
    for (size_t i = 0; i + 1 < named.size(); i += 2) EXPECT_EQ(named[i], named[i + 1]);
    EXPECT_EQ(gifs.size(), named.size() / 2);
    if (named.size() > 2) EXPECT_NE(named.front(), named.back()) << "a second file";
    for (size_t i = 0; i < named.size(); i += 2) {
      const Decoded d = Decode(named[i]);
      ASSERT_TRUE(d.ok) << named[i];
      EXPECT_EQ(d.width, 640);
      EXPECT_EQ(d.height, 480);
      if (i + 2 < named.size()) continue;  // the colours are the last file's
      std::vector<uint32_t> colours;
      for (const Picture& p : d.pictures) colours.push_back(p.RgbAt(320, 240, 640));
      EXPECT_EQ(colours, c.colours);
    }
    if (c.colours.empty()) EXPECT_TRUE(gifs.empty());
  }
}

// A recording the player starts at a wait begins with the screen shown there, held as long as
// the wait lasts, not with what is drawn after it.
TEST(Recording, APlayersRecordingBeginsWithTheScreenShownWhenItStarts) {
  const std::string dir = testing::TempDir() + "rotavex-player-first-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  PlatformOptions o;
  o.screenshotDir = dir;
  const CapturedRun run = RunHeadless("{Enter}{Record}E{Space}{Record}Q", "vga", 16u << 20, o);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> gifs = GifsIn(dir);
  ASSERT_EQ(gifs.size(), 1u) << run.errors;
  const Decoded d = Decode(dir + "/" + gifs[0]);
  ASSERT_TRUE(d.ok);
  ASSERT_GE(run.shots.size(), 2u);
  ASSERT_FALSE(d.pictures.empty());
  EXPECT_EQ(d.pictures[0].rgb, run.shots[1].rgb);  // the menu, where it started
  EXPECT_GE(d.pictures[0].delay, 100);             // for the second the scripted key holds it
  std::system(("rm -rf " + dir).c_str());
}

TEST(Options, VersionAndRecord) {
  struct Case {
    std::vector<std::string> args;
    int result;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--version"}, 0, kExpectedVersionText, ""},
      {{"--record=walk.gif"}, -1, "", ""},
      {{"--record="}, 2, "", "invalid value '' for --record: a file name ending in .gif"},
      {{"--record"}, 2, "", "option --record needs a value (FILE.gif)"},
      {{"--version=2"}, 2, "", "option --version takes no value (given '2')"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = ParseOptions(c.args);
    EXPECT_EQ(p.result, c.result) << c.args[0];
    EXPECT_EQ(p.output, c.out) << c.args[0];
    EXPECT_NE(p.errors.find(c.err), std::string::npos) << p.errors;
    if (p.result == -1) EXPECT_EQ(p.options.recordingFile, "walk.gif");
  }
  EXPECT_NE(std::string(PlatformUsage()).find("--version"), std::string::npos);
  EXPECT_NE(std::string(PlatformUsage()).find("--record=FILE.gif"), std::string::npos);
}

}  // namespace
