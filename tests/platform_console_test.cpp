// Keys, key scripts, the heap and the runner's options.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/capture/screenshot.h"
#include "platform/config/key_script.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

std::function<void()> body;
void Program() { body(); }

// What the last RunKeys left.
CapturedRun lastRun;

int RunKeys(const std::string& keys, std::function<void()> fn, std::string* out = nullptr,
            std::string* err = nullptr, uint64_t heap = 16u << 20, const std::string& shots = "") {
  body = std::move(fn);
  PlatformOptions o;
  o.keys = keys;
  o.heapLimit = heap;
  o.shotsDir = shots;
  lastRun = RunCollecting(o, Program);
  if (out) *out = lastRun.output;
  if (err) *err = lastRun.errors;
  return lastRun.exitCode;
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
  const std::vector<int> want = {'a', 'Z', 32, 13, 27, 9, 8,   0,   72, 0,
                                 81,  0,   59, 0,  68, 0, 134, '{', '}'};
  EXPECT_EQ(got, want);
}

TEST(KeyScript, MalformedScriptsNameTheBadToken) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  const Case cases[] = {
      {"ab{Enterx", "{Enterx"}, {"{Foo}", "{Foo}"}, {"a}b", "position 2"}, {"\x01", "code 1"}};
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
  EXPECT_EQ(RunKeys(
                "x",
                [] {
                  for (;;)
                    if (KeyPressed()) ReadKey();
                },
                nullptr, &err),
            2);
  EXPECT_EQ(err,
            "rotavex: key script ended: its one key was used, and the program looks for "
            "another after wait 1\n");
  EXPECT_EQ(RunKeys(
                "", [] { ReadKey(); }, nullptr, &err),
            2);
  // Without a mode no shot is taken, and none is named.
  EXPECT_EQ(err, "rotavex: key script ended: --keys gave no keys, and wait 1 wants one\n");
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
  int code = RunKeys(
      "",
      [] {
        void* a = Allocate(600);
        Release(a, 600);
        Allocate(900);
        Allocate(200);  // 1100 > 1000
      },
      &out, nullptr, 1000);
  EXPECT_EQ(code, 203);
  EXPECT_EQ(out, "Runtime error 203 at 0001:02C4.\n");
  const auto& trace = lastRun.trace;
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Release(#1, 600)"), trace.end());
}

TEST(Shots, OnePerBlockingWaitWithPaletteApplied) {
  std::string dir = testing::TempDir() + "rotavex-shots-test/sub";
  int code = RunKeys(
      "xy",
      [] {
        StartMode();
        SetBkColor(1);
        ReadKey();  // blocks: shot 1
        PutPixel(0, 0, 14);
        KeyPressed();  // a poll is no wait: no shot
        ReadKey();
        ReadKey();  // script ended: shot 3 first, then the end
      },
      nullptr, nullptr, 16u << 20, dir);
  EXPECT_EQ(code, 2);
  const auto& shots = lastRun.shots;
  ASSERT_EQ(shots.size(),
            2u);  // the poll took 'y' into the buffer, so the second read didn't block
  EXPECT_EQ(shots[0].RgbAt(0, 0), 0x0000AAu);
  EXPECT_EQ(shots[1].RgbAt(0, 0), 0xFFFF55u);
  struct stat st;
  EXPECT_EQ(stat((dir + "/0001.png").c_str(), &st), 0);
  EXPECT_EQ(stat((dir + "/0002.png").c_str(), &st), 0);
  EXPECT_NE(stat((dir + "/0003.png").c_str(), &st), 0);
}

TEST(Options, UnwritableShotsDirectoryIsRefusedBeforeAnythingRuns) {
  bool ran = false;
  std::string err;
  int code = RunKeys(
      "", [&] { ran = true; }, nullptr, &err, 16u << 20, "/proc/rotavex-no-such/dir");
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err,
            "rotavex: --shots: cannot write into '/proc/rotavex-no-such/dir': No such file or "
            "directory\n");
}

// A window whose player presses PrintScreen and Alt+Enter before the program's first look at
// the keyboard.
std::unique_ptr<Backend> MakeScreenshotWindow(const PlatformOptions&) {
  auto w = std::make_unique<ControlledWindow>();
  w->controls_.Push(Control::kFullScreen);  // the backend's own: the machine passes it by
  w->controls_.Push(Control::kSaveScreen);
  return w;
}

// PrintScreen in the window reaches the machine as a control; the capture writes the screen as
// drawn into the screenshot folder and says where, in one plain line. Nothing reaches the
// program and nothing is traced.
TEST(Screenshots, PrintScreenSavesTheScreenAsDrawnThroughTheCapture) {
  const std::string dir = testing::TempDir() + "rotavex-printscreen";
  ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  body = [] {
    StartMode();
    PutPixel(3, 4, 14);
    EXPECT_FALSE(KeyPressed());
  };
  PlatformOptions o;
  o.screenshotDir = dir;
  o.keepTraceInMemory = true;
  testing::internal::CaptureStderr();
  const RunResult run = RunPlatform(o, Program, MakeScreenshotWindow);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.exitCode, 0);
  const std::string said = "rotavex: screen saved as " + dir + "/rotavex-";
  ASSERT_EQ(errors.rfind(said, 0), 0u) << errors;
  ASSERT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  const size_t from = std::string("rotavex: screen saved as ").size();
  const std::string path = errors.substr(from, errors.size() - 1 - from);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
  EXPECT_GT(st.st_size, 0);
  EXPECT_EQ(FindTrace(run.trace, "KeyPressed() -> 0"), int(run.trace.size()) - 2);
}

// Gives back HOME, the current folder and the umask when a test ends, however it ends.
struct ProcessStateKept {
  ProcessStateKept() : hadHome(std::getenv("HOME") != nullptr), mask(umask(022)) {
    if (hadHome) home = std::getenv("HOME");
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    umask(mask);
  }
  ~ProcessStateKept() {
    if (hadHome)
      setenv("HOME", home.c_str(), 1);
    else
      unsetenv("HOME");
    if (cwd[0] && chdir(cwd) != 0) std::perror("chdir");
    umask(mask);
  }
  bool hadHome;
  std::string home;
  char cwd[4096];
  mode_t mask;
};

// Where the player's screenshots go: the folder chosen, else the pictures folder xdg-user-dir
// names (not the home folder it answers with when none is configured), else ~/Pictures; never
// the current folder, always as an absolute path.
TEST(Screenshots, FolderFromTheOptionXdgOrHome) {
  const std::string home = testing::TempDir() + "rotavex-home";
  const std::string pictures = home + "/Bilder";
  ASSERT_EQ(std::system(("rm -rf " + home + " && mkdir -p " + home + "/.config").c_str()), 0);
  const ProcessStateKept kept;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

  EXPECT_EQ(plat::ScreenshotFolder("/tmp/shots"), "/tmp/shots");
  EXPECT_EQ(plat::ScreenshotFolder("rel/dir"), std::string(cwd) + "/rel/dir");
  EXPECT_EQ(plat::ScreenshotFolder(""), home + "/Pictures");  // not there yet: made when saving
  ASSERT_EQ(mkdir((home + "/Pictures").c_str(), 0777), 0);
  EXPECT_EQ(plat::ScreenshotFolder(""), home + "/Pictures");
  setenv("HOME", (home + "/").c_str(), 1);
  EXPECT_EQ(plat::ScreenshotFolder(""), home + "/Pictures");
  setenv("HOME", home.c_str(), 1);
  if (std::system("command -v xdg-user-dir >/dev/null") == 0) {
    ASSERT_EQ(mkdir(pictures.c_str(), 0777), 0);
    std::FILE* f = std::fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", f);
    std::fclose(f);
    EXPECT_EQ(plat::ScreenshotFolder(""), pictures);
  }
  unsetenv("HOME");
  EXPECT_EQ(plat::ScreenshotFolder(""), "");
  EXPECT_EQ(plat::ScreenshotFolder("/tmp/shots"), "/tmp/shots");
}

// How many entries a folder holds, besides . and ..
int FolderEntries(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
  closedir(d);
  return n;
}

// Saving with no folder chosen and no pictures folder configured: into ~/Pictures, made with
// mode 0755 (and the home above it, when missing), or one line saying why not; never a file
// in the current folder.
TEST(Screenshots, SavedIntoPicturesMadeWhenMissingOrRefusedWithTheReason) {
  const std::string root = testing::TempDir() + "rotavex-save";
  const std::string cwdDir = root + "/cwd";
  ASSERT_EQ(
      std::system(
          ("rm -rf " + root + " && mkdir -p " + cwdDir + " && touch " + root + "/a-file").c_str()),
      0);
  const ProcessStateKept kept;
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(chdir(cwdDir.c_str()), 0);
  umask(0);

  const uint8_t pixels[4] = {1, 1, 1, 1};
  ShownScreen screen;
  screen.width = screen.height = 2;
  screen.pixels = pixels;
  struct Case {
    const char* what;
    const char* home;     // under root; nullptr: HOME not set
    const char* saved;    // the folder it lands in, under root; nullptr: not saved
    const char* refusal;  // the line when not saved, root written as @
  };
  const Case cases[] = {
      {"home without Pictures", "home", "home/Pictures", nullptr},
      {"home not there at all", "gone/deeper", "gone/deeper/Pictures", nullptr},
      {"home is a file", "a-file", nullptr,
       "cannot save the screen in @/a-file/Pictures: Not a directory"},
      {"HOME not set", nullptr, nullptr,
       "cannot save the screen: HOME is not set, so there is no ~/Pictures "
       "(--screenshot-dir chooses a folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.home)
      setenv("HOME", (root + "/" + c.home).c_str(), 1);
    else
      unsetenv("HOME");
    const std::string line = plat::SaveScreenshot(screen, "");
    if (c.saved) {
      const std::string folder = root + "/" + c.saved;
      const std::string prefix = "screen saved as " + folder + "/rotavex-";
      EXPECT_EQ(line.substr(0, prefix.size()), prefix);
      struct stat st;
      ASSERT_EQ(stat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0755u);
      EXPECT_EQ(stat(line.substr(std::string("screen saved as ").size()).c_str(), &st), 0);
    } else {
      std::string want = c.refusal;
      const size_t at = want.find('@');
      if (at != std::string::npos) want.replace(at, 1, root);
      EXPECT_EQ(line, want);
    }
    EXPECT_EQ(FolderEntries("."), 0) << "something was written into the current folder";
  }
}

}  // namespace
