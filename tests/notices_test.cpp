// What the player tells a person about a control: the line each control says (and whether it
// goes to standard error too), and the window's way of showing it, over a copy of the picture
// for a moment, never in the screen the program drew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/window/window_backend.h"
#include "platform/notice.h"
#include "tests/harness.h"

namespace {

// ----------------------------------------------------------------- the words each control says

struct Told {
  std::string line;
  bool said;
};
std::vector<Told> told;
std::vector<Control> pressed;
bool hasClipboard = false;

// A window whose person presses the controls a test gives at the first wait for a key (the
// title's), then leaves; it keeps what it is told.
class TellingWindow : public ControlledWindow {
 public:
  void ShowNotice(const std::string& line, bool said) override { told.push_back({line, said}); }
  bool CopyText(const std::string&) override { return hasClipboard; }
  void PlaceReached(const PlaceInfo&) override { atWait_ = true; }
  bool Wait(KeyBuffer&, int) override {
    if (!atWait_) return true;  // the title is still being drawn
    if (!pressedYet_) {
      pressedYet_ = true;
      for (const Control c : pressed) controls_.Push(c);
    }
    return !controls_.Empty();
  }

 private:
  bool atWait_ = false, pressedYet_ = false;
};
std::unique_ptr<Backend> MakeTellingWindow(const PlatformOptions&) {
  return std::make_unique<TellingWindow>();
}

TEST(Notices, EachControlSaysWhatItDid) {
  const std::string dir = testing::TempDir() + "rotavex-notices-" + std::to_string(::getpid());
  const struct {
    const char* what;
    std::vector<Control> controls;
    bool clipboard;
    std::vector<Told> want;  // a line ending in "*" is matched up to it
  } cases[] = {
      {"a screenshot",
       {Control::kSaveScreen},
       false,
       {{"screen saved as " + dir + "/rotavex-*", true}}},
      {"a recording started and stopped",
       {Control::kRecording, Control::kRecording},
       false,
       {{"recording into " + dir + "/rotavex-*", true},
        {"recording saved as " + dir + "/*", true}}},
      {"the speed, which the title shows too",
       {Control::kFaster, Control::kSlower, Control::kSlower},
       false,
       {{"speed 2x", false}, {"speed 1x", false}, {"speed 1/2x", false}}},
      {"Pause",
       {Control::kPause},
       false,
       {{"paused: the next key goes on, and is dropped", false}}},
      {"Back at the first screen",
       {Control::kBack},
       false,
       {{"nothing before this screen: it is the first", true}}},
      {"Forward with nothing undone",
       {Control::kForward},
       false,
       {{"nothing to go forward to: Forward retraces only what Back undid", true}}},
      {"the link, with a clipboard",
       {Control::kCopyLink},
       true,
       {{"link copied: the place (wait 1) is on the clipboard, as options to rotavex", true}}},
      {"the link, without one",
       {Control::kCopyLink},
       false,
       {{"no clipboard: the place (wait 1), as options to rotavex, is --keys='{Replay 1}'", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    told.clear();
    pressed = c.controls;
    hasClipboard = c.clipboard;
    PlatformOptions o;
    o.screenshotDir = dir;
    ResetProgramState();
    testing::internal::CaptureStderr();
    const int code = RunPlatform(o, RotavexProgram, MakeTellingWindow).exitCode;
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << errors;
    ASSERT_EQ(told.size(), c.want.size()) << errors;
    for (size_t i = 0; i < told.size(); ++i) {
      const std::string& want = c.want[i].line;
      if (want.back() == '*')
        EXPECT_EQ(told[i].line.substr(0, want.size() - 1), want.substr(0, want.size() - 1));
      else
        EXPECT_EQ(told[i].line, want);
      EXPECT_EQ(told[i].said, c.want[i].said) << told[i].line;
    }
  }
  std::filesystem::remove_all(dir);
}

// A headless run has nobody to show a picture to: what a control says is a line on standard
// error, and what only the picture would show is not written at all.
TEST(Notices, HeadlessTheyAreLinesOnStandardError) {
  const CapturedRun run = RunHeadless("{Enter}{Faster}{Back}{Enter}Q");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");  // Back at the menu goes back; the speed is the title's
  const CapturedRun first = RunHeadless("{Back}{Enter}Q");
  EXPECT_EQ(first.errors, "rotavex: nothing before this screen: it is the first\n");
}

// ----------------------------------------------------------------- the window's picture

// A window over a presenter that keeps what it was given to show, as the display would hold
// it, on a clock the test moves.
class NoticeWindow : public ::testing::Test {
 protected:
  struct Keeper final : Presenter {
    NoticeWindow& t;
    explicit Keeper(NoticeWindow& owner) : t(owner) {}
    bool Open(int w, int h) override {
      t.seen.assign(size_t(w) * h, 0xff);
      return true;
    }
    std::optional<ScreenRect> Layout(const ShownCopy& shown) override {
      if (shown.have) Keep(shown, ScreenRect().Within(t.w, t.h));
      return ScreenRect{0, 0, t.w - 1, t.h - 1};
    }
    std::optional<ScreenRect> Convert(const ShownCopy& shown, ScreenRect changed) override {
      Keep(shown, changed);
      return changed;
    }
    void Show(const ScreenRect&, bool) override {}
    void Keep(const ShownCopy& shown, ScreenRect r) {
      for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
          t.seen[size_t(y) * t.w + x] = shown.pixels[size_t(y) * t.w + x];
    }
  };

  struct Window final : WindowBackend {
    NoticeWindow& t;
    Window(NoticeWindow& owner, const PlatformOptions& o) : WindowBackend(o), t(owner) {
      ready_ = true;
    }
    uint64_t NowMicros() override { return t.now; }
    bool OpenMode(int w, int h) override {
      modeW_ = w;
      modeH_ = h;
      presenter_ = std::make_unique<Keeper>(t);
      return OpenPicture();
    }
    void CloseMode() override { presenter_.reset(); }
    bool Pump(KeyBuffer&) override {
      FlipIfDue();
      return true;
    }
    bool Wait(KeyBuffer&, int) override { return true; }
    void ShowTitle(const std::string&) override {}
    uint64_t Wake(uint64_t until) const { return WakeBy(until); }
  };

  // Opens a mode of w x h whose screen is a pattern in the EGA's colours, and shows it.
  void Open(int width, int height, bool firstRun = false) {
    w = width;
    h = height;
    PlatformOptions o;
    o.firstRun = firstRun;
    window = std::make_unique<Window>(*this, o);
    screen.resize(size_t(w) * h);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = uint8_t((i / 7 + i / size_t(w)) % 16);
    window->OpenMode(w, h);
    Present(ScreenRect());
  }
  void Present(ScreenRect changed) {
    ShownScreen s;
    s.width = w;
    s.height = h;
    s.pixels = screen.data();
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) s.rgb[i][c] = uint8_t(i * 17);  // 0 the darkest, 15 the brightest
    s.changed = changed;
    window->Present(s);
    now += 20000;
    KeyBuffer keys;
    window->Pump(keys);
  }
  // Whether what the window shows is the screen, but where the notice `text` stands over it.
  ::testing::AssertionResult ShowsOver(const std::string& text) const {
    const NoticePicture n = DrawNotice(text, w, h);
    if (n.box.Empty()) return ::testing::AssertionFailure() << "no room for the notice";
    const int bw = n.box.x2 - n.box.x1 + 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool in = x >= n.box.x1 && x <= n.box.x2 && y >= n.box.y1 && y <= n.box.y2;
        const uint8_t want =
            in ? uint8_t(n.ink[size_t(y - n.box.y1) * bw + (x - n.box.x1)] ? 15 : 0)
               : screen[size_t(y) * w + x];
        if (seen[size_t(y) * w + x] != want)
          return ::testing::AssertionFailure()
                 << "(" << x << ", " << y << ") shows " << int(seen[size_t(y) * w + x]) << ", not "
                 << int(want);
      }
    return ::testing::AssertionSuccess();
  }
  bool ShowsTheScreen() const { return seen == screen; }

  uint64_t now = 1000000;
  int w = 0, h = 0;
  std::vector<uint8_t> screen, seen;
  std::unique_ptr<Window> window;
};

// In each mode's size a notice is drawn over the picture and only there, stays while the
// program draws on (under it too), and goes when its time is up, the picture whole again.
TEST_F(NoticeWindow, ANoticeLiesOverThePictureForAMoment) {
  const struct { int w, h; } modes[] = {{640, 480}, {640, 350}, {320, 200}};
  const std::string text =
      "screen saved as /home/reader/Pictures/a-folder-with-a-long-name/rotavex-20270101-101010.png";
  for (const auto& m : modes) {
    SCOPED_TRACE(std::to_string(m.w) + " x " + std::to_string(m.h));
    Open(m.w, m.h);
    ASSERT_TRUE(ShowsTheScreen());
    window->ShowNotice(text, false);
    EXPECT_TRUE(ShowsOver(text));
    const NoticePicture n = DrawNotice(text, w, h);
    EXPECT_GE(n.box.x1, 0);
    EXPECT_LT(n.box.x2, w);
    EXPECT_GT((n.box.y2 - n.box.y1 + 1) / 10, 1) << "the path is wrapped onto more lines";
    // The program draws on, across the notice and beside it.
    for (int x = 0; x < w; ++x) screen[size_t(n.box.y1 + 2) * w + x] ^= 1;
    screen[3] ^= 1;
    Present(ScreenRect{0, 0, w - 1, n.box.y1 + 2});
    EXPECT_TRUE(ShowsOver(text));
    EXPECT_EQ(window->Wake(now + 10000000), now - 20000 + 2500000) << "the wait wakes for it";
    now += 2500000;
    KeyBuffer keys;
    window->Pump(keys);
    EXPECT_TRUE(ShowsTheScreen());
    EXPECT_EQ(window->Wake(now + 5), now + 5);
  }
}

// A new notice takes the place of one still shown; a notice given before any screen is drawn
// over the first one.
TEST_F(NoticeWindow, TheNewestNoticeIsTheOneShown) {
  Open(640, 480);
  window->ShowNotice("recording into /tmp/a-long-name-for-a-recording.gif; Ctrl+R stops it", false);
  window->ShowNotice("speed 2x", false);
  EXPECT_TRUE(ShowsOver("speed 2x"));

  w = 320;
  h = 200;
  window->OpenMode(w, h);
  window->ShowNotice("speed max", false);
  screen.assign(size_t(w) * h, 3);
  Present(ScreenRect());
  EXPECT_TRUE(ShowsOver("speed max"));
}

// On a first run the title shows which key opens the contents and which goes back, for a few
// seconds, once; otherwise it shows no hint.
TEST_F(NoticeWindow, AFirstRunIsToldTheKeysOnce) {
  EXPECT_EQ(FirstRunHint(), "F1 opens the contents; Alt+Left goes back a screen");
  Open(640, 480, true);
  EXPECT_TRUE(ShowsOver(FirstRunHint()));
  now += 6000000;
  Present(ScreenRect::Nothing());
  EXPECT_TRUE(ShowsOver(FirstRunHint())) << "still there after 6 s";
  now += 2000000;
  Present(ScreenRect::Nothing());
  EXPECT_TRUE(ShowsTheScreen());
  window->OpenMode(w, h);
  Present(ScreenRect());
  EXPECT_TRUE(ShowsTheScreen()) << "a mode opened again shows no hint";

  Open(640, 480, false);
  EXPECT_TRUE(ShowsTheScreen());
}

}  // namespace
