// The remembered settings: the text read with the options' own readers, line by line, and
// written back as the person left it; a window's run that starts from them and leaves its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A line quoted in a message shows plain characters only, whatever bytes the file holds.
TEST(Settings, AQuotedLineEscapesWhatIsNotTextAndIsCutShort) {
  const std::string longLine = "zoom = " + std::string(200, '9');
  const struct {
    std::string line, shown;
  } cases[] = {
      {"zoom = 99", "zoom = 99"},
      {"tab\there", "tab\there"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"zoom = \x1b[2J\x1b]0;owned\x07", "zoom = \\x1b[2J\\x1b]0;owned\\x07"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 text stays
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},                       // a C1 control does not
      {"cut \xc3", "cut \\xc3"},                                   // nor half a character
      {"\xc0\xaf over", "\\xc0\\xaf over"},                         // nor an overlong one
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                          // nor a surrogate
      {"\xff\xfe", "\\xff\\xfe"},
      {longLine, longLine.substr(0, 80) + "..."},
      {std::string(30, '\x01'), std::string(), /* checked below */},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string shown = QuotedLine(c.line);
    if (!c.shown.empty()) EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), 83u);
    for (unsigned char b : shown) EXPECT_TRUE(b == '\t' || (b >= 0x20 && b != 0x7f && b != 0x9b));
  }
  EXPECT_EQ(QuotedLine(std::string(30, '\x01')), [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\\x01";
    return s + "...";
  }());

  // In a message, the whole line is quoted, past a NUL too.
  const SettingsParse p = ParseSettings(std::string("zoom = 2\0 and more\n", 19), "f");
  EXPECT_EQ(Joined(p.messages), "f line 1: zoom = 2\\x00 and more: a whole number from 1 to 16\n");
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
       Left(0, 1, false, "auto"),
       "[window]\n# zoom = bad was dropped: a whole number from 1 to 16\nspeed = 1\n"
       "fullscreen = no\nrenderer = auto\n"},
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

// A value the option refused is not kept to be refused again: every setting the run writes
// back replaces it with the run's value, and when the run has none (a zoom of 0) it goes; a
// comment in its place says what it was and why.
TEST(Settings, ARefusedValueIsReplacedByTheRunsOwn) {
  const struct {
    const char* what;
    std::string previous;
    PlatformOptions left;
    std::string written;
  } cases[] = {
      {"each setting alike", "[window]\nzoom = 99\nspeed = fast\nfullscreen = maybe\nrenderer = vulkan\n",
       Left(2, 0.5, true, "gpu"),
       "[window]\n# zoom = 99 was replaced: a whole number from 1 to 16\nzoom = 2\n"
       "# speed = fast was replaced: a number from 0.01 to 1000000, or max\nspeed = 1/2\n"
       "# fullscreen = maybe was replaced: yes or no\nfullscreen = yes\n"
       "# renderer = vulkan was replaced: one of auto, gpu, software\nrenderer = gpu\n"},
      {"a value with a NUL", std::string("zoom = 2\0\nrenderer = \0\n", 23),
       Left(2, 1, false, "auto"),
       "# zoom = 2\\x00 was replaced: a whole number from 1 to 16\nzoom = 2\n"
       "# renderer = \\x00 was replaced: one of auto, gpu, software\nrenderer = auto\n"
       "speed = 1\nfullscreen = no\n"},
      {"no zoom to write: a refused zoom goes", "[window]\nzoom = 99\nspeed = 2\n",
       Left(0, 2, false, "auto"),
       "[window]\n# zoom = 99 was dropped: a whole number from 1 to 16\nspeed = 2\n"
       "fullscreen = no\nrenderer = auto\n"},
      {"and when it is the window's last line, the rest go after the line before it",
       "[window]\nspeed = 2\nzoom = 0\n[other]\nx = 1\n", Left(0, 2, false, "auto"),
       "[window]\nspeed = 2\n# zoom = 0 was dropped: a whole number from 1 to 16\n"
       "fullscreen = no\nrenderer = auto\n[other]\nx = 1\n"},
      {"no zoom to write: a zoom taken stays", "[window]\nzoom = 3\n", Left(0, 1, false, "auto"),
       "[window]\nzoom = 3\nspeed = 1\nfullscreen = no\nrenderer = auto\n"},
      {"another section's lines are not the window's", "[other]\nzoom = 99\n",
       Left(0, 1, false, "auto"),
       "[other]\nzoom = 99\n[window]\nspeed = 1\nfullscreen = no\nrenderer = auto\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = SettingsText(c.left, c.previous);
    EXPECT_EQ(text, c.written);
    std::string refused;
    for (const std::string& m : ParseSettings(text, "f").messages)
      if (m.find("section") == std::string::npos) refused += m + "\n";
    EXPECT_EQ(refused, "") << "read again, nothing is refused";
  }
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
            "# mine\n[window]\nzoom = 3\n"
            "# speed = fast was replaced: a number from 0.01 to 1000000, or max\n"
            "speed = 1\nrenderer = gpu\nfullscreen = yes\n");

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


// ------------------------------------------- what is at the settings' path is not a file

namespace files_not_files {

// A test that would hang on a named pipe ends in a failure instead.
struct HangGuard {
  HangGuard() { alarm(60); }
  ~HangGuard() { alarm(0); }
};

// The settings' folder of a test of its own, XDG_CONFIG_HOME pointing at it.
std::string FreshHome(const char* name) {
  const std::string home = testing::TempDir() + "rotavex-config-" + name;
  EXPECT_EQ(std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "/rotavex'").c_str()), 0);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  return home;
}

// What is at `path`, its links not followed: its type and, for a link, what it names.
std::string WhatIsAt(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) {
    char to[4096];
    const ssize_t n = readlink(path.c_str(), to, sizeof to);
    return "a link to " + std::string(to, n > 0 ? size_t(n) : 0);
  }
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISREG(st.st_mode)) return "a file of " + std::to_string(st.st_size) + " bytes";
  return "something else";
}

// A settings path that holds no regular file of at most 64 KiB is read as no file at all and
// left as it is, each said in one line; the run neither aborts nor waits.
TEST(SettingsFile, WhatIsNotARegularFileOfItsSizeIsSaidAndLeftAlone) {
  const ConfigHomeKept kept;
  const HangGuard guard;
  const std::string home = FreshHome("not-files");
  const std::string file = home + "/rotavex/rotavex.conf";
  const std::string fifo = home + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = "zoom = 3\n" + std::string(64 * 1024 - 9, '#') + "\n";  // 64 KiB + 1
  const struct {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0); },
       "it is not a regular file (a device)"},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "it is not a regular file (a named pipe)"},
      {"a link to a named pipe", [&] { ASSERT_EQ(symlink(fifo.c_str(), file.c_str()), 0); },
       "it is not a regular file (a named pipe)"},
      {"a folder", [&] { ASSERT_EQ(mkdir(file.c_str(), 0700), 0); },
       "it is not a regular file (a folder)"},
      {"a file past the limit", [&] { WriteAll(file, big); }, "it is larger than 64 KiB"},
  };
  windowShown = true;
  playerLeaves = Left(4, 0, true, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    const std::string before = WhatIsAt(file);
    std::string errors;
    EXPECT_EQ(RunMain({}, errors), 0);
    EXPECT_EQ(errors, "rotavex: cannot read the settings in " + file + ": " + c.why +
                          "; using the defaults\n"
                          "rotavex: the settings were not saved: '" + file +
                          "' is left as it is: " + c.why + "\n");
    EXPECT_EQ(madeWith.zoom, 0);  // the defaults
    EXPECT_EQ(WhatIsAt(file), before);
  }
  // At the limit, a file is read.
  std::filesystem::remove_all(file);
  WriteAll(file, big.substr(0, 9) + big.substr(10));
  std::string errors;
  EXPECT_EQ(RunMain({}, errors), 0);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(madeWith.zoom, 3);
}

// A file that is not settings at all (a picture, a binary) says a handful of lines of plain
// characters, not one for each of its lines.
TEST(SettingsFile, ABinaryFileSaysAFewPlainLines) {
  const ConfigHomeKept kept;
  const std::string home = FreshHome("binary");
  const std::string file = home + "/rotavex/rotavex.conf";
  std::string binary;
  for (int i = 0; i < 40000; ++i) binary += char((i * 7919 + i / 256) & 0xff);
  const struct {
    const char* what;
    std::string text;
    size_t more;  // lines counted in the last line, not said
  } cases[] = {
      {"five bad lines: each said", "a\nb\nc\nd\ne\n", 0},
      {"six: five said and one counted", "a\nb\nc\nd\ne\nf\n", 1},
      {"bytes of every value", binary, size_t(-1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(file, c.text);
    testing::internal::CaptureStderr();
    plat::LoadSettings(file, PlatformOptions());
    const std::string errors = testing::internal::GetCapturedStderr();
    const size_t lines = size_t(std::count(errors.begin(), errors.end(), '\n'));
    EXPECT_EQ(lines, c.more == 0 ? 5u : 6u) << errors;
    // No control reaches the terminal: none of C0, DEL, nor C1 as UTF-8 writes it.
    for (size_t i = 0; i < errors.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(errors[i]), next = errors[i + 1];
      ASSERT_TRUE(b == '\n' || b == '\t' || (b >= 0x20 && b != 0x7f)) << i;
      ASSERT_FALSE(b == 0xc2 && next >= 0x80 && next <= 0x9f) << i;
    }
    const std::string last = errors.substr(errors.rfind('\n', errors.size() - 2) + 1);
    if (c.more == 1) EXPECT_EQ(last, "rotavex: " + file + ": ... and 1 more line skipped\n");
    if (c.more == size_t(-1)) EXPECT_NE(last.find(" more lines skipped\n"), std::string::npos);
    std::istringstream each(errors);
    for (std::string line; std::getline(each, line);) EXPECT_LE(line.size(), 250u) << line;
  }
}

// What the run writes back takes the place of a value refused, so the next run says nothing.
TEST(SettingsFile, ARefusedValueIsSaidOnceNotOnEveryRun) {
  const ConfigHomeKept kept;
  const std::string home = FreshHome("said-once");
  const std::string file = home + "/rotavex/rotavex.conf";
  WriteAll(file, "[window]\nzoom = 99\nspeed = fast\n");
  windowShown = true;
  playerLeaves = Left(0, 0, false, "");
  std::string errors;
  EXPECT_EQ(RunMain({}, errors), 0);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  EXPECT_EQ(RunMain({}, errors), 0);
  EXPECT_EQ(errors, "");
}

// A file written back keeps its permission bits; one that is a link (a dotfile manager's) is
// written through to the file it names, beside it, and the link stays.
TEST(SettingsFile, WrittenBackKeepingItsModeAndItsLink) {
  const ConfigHomeKept kept;
  const std::string home = FreshHome("mode-link");
  const std::string file = home + "/rotavex/rotavex.conf";
  const std::string dotfiles = home + "/dotfiles";
  ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
  const std::string real = dotfiles + "/rotavex.conf";
  const struct {
    const char* what;
    const char* link;  // null: the file itself is at the path
    mode_t mode;
  } cases[] = {
      {"a private file", nullptr, 0600},
      {"a file others read", nullptr, 0644},
      {"an absolute link", "", 0600},
      {"a relative link", "../dotfiles/rotavex.conf", 0640},
  };
  windowShown = true;
  int zoom = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(real);
    const std::string at = c.link ? real : file;
    WriteAll(at, "# mine\nzoom = 2\n");
    ASSERT_EQ(chmod(at.c_str(), c.mode), 0);
    if (c.link) ASSERT_EQ(symlink(*c.link ? c.link : real.c_str(), file.c_str()), 0);
    const std::string link = WhatIsAt(file);
    playerLeaves = Left(++zoom, 0, false, "");
    std::string errors;
    EXPECT_EQ(RunMain({}, errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(WhatIsAt(file), c.link ? link : WhatIsAt(at));
    EXPECT_EQ(ParseSettings(ReadAll(file), "f").options.zoom, zoom);
    EXPECT_EQ(ReadAll(at).rfind("# mine\nzoom = " + std::to_string(zoom) + "\n", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(at.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    for (const std::string& folder : {home + "/rotavex", dotfiles})
      for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
  }
}

}  // namespace files_not_files

}  // namespace
