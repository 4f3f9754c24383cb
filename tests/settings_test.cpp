// The remembered settings: the text read with the options' own readers, line by line, and
// written back as the person left it; a window's run that starts from them and leaves its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/config/options.h"
#include "platform/config/settings.h"
#include "platform/config/settings_file.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Each line alone: what it sets, or the message it is skipped with.
TEST(Settings, EachLineIsReadAsItsOptionOrSkippedWithItsNumber) {
  struct Case {
    std::string text;
    int zoom;
    double speed;
    bool fullscreen;
    std::string renderer;
    std::string message;  // empty: none
  };
  const std::string line1 = "rotavex.conf line 1: ";
  const std::string line2 = "rotavex.conf line 2: ";
  const Case cases[] = {
      {"zoom = 2", 2, 1, false, "auto", ""},
      {"  Zoom=16  ", 16, 1, false, "auto", ""},
      {"[window]\nspeed = 1/2", 0, 0.5, false, "auto", ""},
      {"speed = 1/4", 0, 0.25, false, "auto", ""},
      {"speed = MAX", 0, 0, false, "auto", ""},
      {"speed = 2.5\r", 0, 2.5, false, "auto", ""},  // a line ending of a Windows editor
      {"fullscreen = yes", 0, 1, true, "auto", ""},
      {"fullscreen = No", 0, 1, false, "auto", ""},
      {"renderer = GPU", 0, 1, false, "gpu", ""},
      {"# a comment\n; another", 0, 1, false, "auto", ""},
      {"[ Window ]\n\n", 0, 1, false, "auto", ""},
      {"speed = fast", 0, 1, false, "auto",
       line1 + "speed = fast: a number from 0.01 to 1000000, or max"},
      {"speed = 1/0", 0, 1, false, "auto",
       line1 + "speed = 1/0: a number from 0.01 to 1000000, or max"},
      {"zoom = 17", 0, 1, false, "auto", line1 + "zoom = 17: a whole number from 1 to 16"},
      {"zoom =", 0, 1, false, "auto", line1 + "zoom =: a whole number from 1 to 16"},
      {"fullscreen = maybe", 0, 1, false, "auto", line1 + "fullscreen = maybe: yes or no"},
      {"renderer = vulkan", 0, 1, false, "auto",
       line1 + "renderer = vulkan: one of auto, gpu, software"},
      {"colour = blue", 0, 1, false, "auto",
       line1 +
           "colour = blue: unknown setting; the settings are zoom, speed, fullscreen, renderer"},
      {"keys = Q", 0, 1, false, "auto",  // an option, but not one the file remembers
       line1 + "keys = Q: unknown setting; the settings are zoom, speed, fullscreen, renderer"},
      {"zoom 2", 0, 1, false, "auto", line1 + "zoom 2: not a setting (key = value)"},
      {"= 2", 0, 1, false, "auto", line1 + "= 2: not a setting (key = value)"},
      {"[colours]\nzoom = 3", 0, 1, false, "auto",
       line1 + "[colours]: unknown section; the settings are under [window]"},
      {"[colours]\n[window]\nzoom = 3", 3, 1, false, "auto",
       line1 + "[colours]: unknown section; the settings are under [window]"},
      {"zoom = 3\nzoom = x", 3, 1, false, "auto", line2 + "zoom = x: a whole number from 1 to 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsParse p = ParseSettings(c.text, "rotavex.conf");
    EXPECT_EQ(p.options.zoom, c.zoom);
    EXPECT_EQ(p.options.speed, c.speed);
    EXPECT_EQ(p.options.fullscreen, c.fullscreen);
    EXPECT_EQ(p.options.renderer, c.renderer);
    EXPECT_EQ(Joined(p.messages), c.message.empty() ? "" : c.message + "\n");
  }
}

TEST(Settings, TheCommandLineReadsAFractionOfASpeedToo) {
  PlatformOptions o;
  std::vector<std::string> args = {"--speed=1/4"};
  ASSERT_EQ(ParseOptionArgs(args, OptionSource::kCommandLine, o).outcome, OptionParse::kRun);
  EXPECT_EQ(o.speed, 0.25);
  args = {"--speed=1/2/3"};
  EXPECT_EQ(ParseOptionArgs(args, OptionSource::kCommandLine, o).outcome, OptionParse::kRefused);
}

PlatformOptions Left(int zoom, double speed, bool fullscreen, const char* renderer) {
  PlatformOptions o;
  o.zoom = zoom;
  o.speed = speed;
  o.fullscreen = fullscreen;
  o.renderer = renderer;
  return o;
}

// What is written reads back as what was left, and a person's file keeps its comments, its
// order and the lines the program does not know.
TEST(Settings, WrittenBackKeepingThePersonsFile) {
  struct Case {
    const char* what;
    std::string previous;
    PlatformOptions left;
    std::string written;  // empty: only that it reads back
  };
  const Case cases[] = {
      {"a fresh file", "", Left(2, 0.5, false, "auto"), ""},
      {"a fresh file, no zoom", "", Left(0, 0, true, "software"), ""},
      {"values replaced in place, comments and strangers kept",
       "# mine\n[window]\n# big\nzoom = 3\ncolour = blue\nspeed=4\n\n[other]\nx = 1\n",
       Left(2, 0.25, false, "auto"),
       "# mine\n[window]\n# big\nzoom = 2\ncolour = blue\nspeed = 1/4\nfullscreen = no\n"
       "renderer = auto\n\n[other]\nx = 1\n"},
      {"settings before any section are the window's", "speed = 2\n# end\n",
       Left(0, 8, true, "gpu"), "speed = 8\nfullscreen = yes\nrenderer = gpu\n# end\n"},
      {"no window section: one at the end", "# only this\n\n", Left(1, 1, false, "auto"),
       "# only this\n[window]\nzoom = 1\nspeed = 1\nfullscreen = no\nrenderer = auto\n"},
      {"a zoom of 0 drops a zoom line that was refused", "[window]\nzoom = bad\n",
       Left(0, 1, false, "auto"), "[window]\nspeed = 1\nfullscreen = no\nrenderer = auto\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = SettingsText(c.left, c.previous);
    if (!c.written.empty()) EXPECT_EQ(text, c.written);
    const SettingsParse back = ParseSettings(text, "f");
    if (c.previous.find("bad") == std::string::npos &&
        c.previous.find("colour") == std::string::npos &&
        c.previous.find("other") == std::string::npos)
      EXPECT_EQ(Joined(back.messages), "") << text;
    EXPECT_EQ(back.options.zoom, c.left.zoom == 0 ? 0 : c.left.zoom) << text;
    EXPECT_EQ(back.options.speed, c.left.speed) << text;
    EXPECT_EQ(back.options.fullscreen, c.left.fullscreen) << text;
    EXPECT_EQ(back.options.renderer, c.left.renderer) << text;
    EXPECT_EQ(SettingsText(c.left, text), text) << "writing it again changes nothing";
  }
  const std::string fresh = SettingsText(Left(0, 1, false, "auto"), "");
  EXPECT_EQ(fresh.rfind("# ROTAVEX settings; the command line overrides them.", 0), 0u) << fresh;
  EXPECT_NE(fresh.find("\n# zoom = 2\n"), std::string::npos) << fresh;
}

// ------------------------------------------------------------------ a window's run

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Restores XDG_CONFIG_HOME when a test ends.
struct ConfigHomeKept {
  ConfigHomeKept() : had(std::getenv("XDG_CONFIG_HOME") != nullptr) {
    if (had) value = std::getenv("XDG_CONFIG_HOME");
  }
  ~ConfigHomeKept() {
    if (had)
      setenv("XDG_CONFIG_HOME", value.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  bool had;
  std::string value;
};

// The options the window was made with, and what its player leaves it as.
PlatformOptions madeWith;
PlatformOptions playerLeaves;
bool windowShown = true;

class SettingsWindow : public ControlledWindow {
 public:
  std::optional<WindowState> WindowLeft() const override {
    if (!windowShown) return std::nullopt;
    return WindowState{playerLeaves.zoom, playerLeaves.fullscreen};
  }
};

std::unique_ptr<Backend> MakeSettingsWindow(const PlatformOptions& o) {
  madeWith = o;
  auto w = std::make_unique<SettingsWindow>();
  w->controls_.Push(Control::kFaster);  // the player's Ctrl+F12
  return w;
}

void ShortProgram() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  KeyPressed();
}

int RunMain(std::vector<std::string> args, std::string& errors) {
  args.insert(args.begin(), "rotavex");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  const int code =
      RunPlatformMain(int(argv.size()), argv.data(), ShortProgram, nullptr, MakeSettingsWindow);
  errors = testing::internal::GetCapturedStderr();
  return code;
}

// A window's run starts from the file, the command line over it, says each bad line and goes
// on, and leaves the settings as the player left them; --no-settings and headless runs neither
// read nor write the file, and a file that cannot be written is said without failing the run.
TEST(Settings, AWindowsRunStartsFromTheFileAndLeavesItsOwn) {
  const ConfigHomeKept kept;
  const std::string home = testing::TempDir() + "rotavex-config";
  const std::string file = home + "/rotavex/rotavex.conf";
  ASSERT_EQ(std::system(("rm -rf " + home + " && mkdir -p " + home + "/rotavex").c_str()), 0);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  windowShown = true;

  WriteAll(file, "# mine\n[window]\nzoom = 2\nspeed = fast\nrenderer = software\n");
  playerLeaves = Left(3, 0, true, "");
  std::string errors;
  EXPECT_EQ(RunMain({"--renderer=gpu", "--speed=1/2"}, errors), 0);
  EXPECT_EQ(errors,
            "rotavex: " + file + " line 4: speed = fast: a number from 0.01 to 1000000, or max\n");
  EXPECT_EQ(madeWith.zoom, 2);          // from the file
  EXPECT_EQ(madeWith.renderer, "gpu");  // the command line over the file
  EXPECT_EQ(madeWith.speed, 0.5);       // and over a line it skipped
  EXPECT_EQ(ReadAll(file),              // one step faster, resized, in full screen
            "# mine\n[window]\nzoom = 3\nspeed = 1\nrenderer = gpu\nfullscreen = yes\n");

  // Neither read nor written.
  const std::string before = ReadAll(file);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-settings"},
        std::vector<std::string>{"--headless", "--keys=x"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(RunMain(args, errors), 0) << errors;
    EXPECT_EQ(errors, "");
    if (args[0] == "--no-settings") EXPECT_EQ(madeWith.zoom, 0);
    EXPECT_EQ(ReadAll(file), before);
  }

  // No window shown: nothing remembered.
  windowShown = false;
  EXPECT_EQ(RunMain({"--zoom=5"}, errors), 0);
  EXPECT_EQ(ReadAll(file), before);
  windowShown = true;

  // No file yet, nor its folder: a fresh one.
  ASSERT_EQ(std::system(("rm -rf " + home).c_str()), 0);
  playerLeaves = Left(0, 0, false, "");
  EXPECT_EQ(RunMain({}, errors), 0);
  EXPECT_EQ(errors, "");
  const SettingsParse fresh = ParseSettings(ReadAll(file), "f");
  EXPECT_EQ(Joined(fresh.messages), "");
  EXPECT_EQ(fresh.options.speed, 2);

  // A folder that cannot be made: said, and the run's exit code stays 0.
  setenv("XDG_CONFIG_HOME", "/proc/rotavex-no-such", 1);
  EXPECT_EQ(RunMain({}, errors), 0);
  EXPECT_EQ(errors,
            "rotavex: the settings were not saved: cannot write "
            "'/proc/rotavex-no-such/rotavex/rotavex.conf': No such file or directory\n");
}

}  // namespace
