// The options as a user gives them: the program itself run with each command line (exit code,
// standard output, standard error), long names shortened and short ones grouped as GNU programs
// take them, --help and --version, the canonical form every form comes to, and the page's
// address options with their own messages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/config/options.h"
#include "platform/host.h"
#include "shell/help.h"
#include "tests/harness.h"

namespace {

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the program with `args` in a scratch folder, without a display.
Ran RunProgram(const std::vector<std::string>& args) {
  const std::string dir = testing::TempDir() + "rotavex-options-" +
                          testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string cmd = "mkdir -p " + ShellQuoted(dir) + " && cd " + ShellQuoted(dir) +
                    " && env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuoted(ROTAVEX_BINARY);
  for (const std::string& a : args) cmd += " " + ShellQuoted(a);
  cmd += " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  Ran r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(dir + "/out.txt");
  r.err = ReadFile(dir + "/err.txt");
  return r;
}

const char* const kTry = "Try 'rotavex --help'.\n";

// Each command line with its exit code and what it writes: accepted lines run headless to the
// end (exit 0, nothing said); a refusal is one line naming the option and what it accepts, and
// the hint; a file that cannot be written gives the system's reason.
TEST(Options, CommandLinesWithTheirExitCodesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;  // exact standard error; for a refusal without the hint
  };
  const std::string run = "--headless";
  const Case cases[] = {
      // both value forms, names and values in any case
      {{run, "--keys={Enter}Q"}, 0, ""},
      {{run, "--keys", "{Enter}Q"}, 0, ""},
      {{run, "--KEYS", "{enter}q"}, 0, ""},
      {{"--Headless", "--adapter=EGA", "--speed=MAX", "--keys={ENTER}{pgdn}"}, 0, ""},
      {{run, "--adapter", "cga", "--heap", "1000000", "--keys={Enter}Q"}, 0, ""},
      {{run, "--keys={Enter}Q", "--"}, 0, ""},
      // long names shortened to a beginning that names one option alone, with either value form
      {{"--head", "--k={Enter}Q"}, 0, ""},
      {{"--HEADL", "--ke", "{Enter}Q", "--adap=CGA", "--spe", "max", "--trac=t.txt"}, 0, ""},
      {{"--headless", "--keys=", "--sh=/proc/rotavex-nope"},
       2,
       "rotavex: --shots: cannot write into '/proc/rotavex-nope': No such file or directory\n"},
      // ... and refused in the full name's words when what follows is wrong
      {{"--zo=0"}, 2, "rotavex: invalid value '0' for --zoom: a whole number from 1 to 16\n"},
      {{"--head=yes"}, 2, "rotavex: option --headless takes no value (given 'yes')\n"},
      {{"--vers=2"}, 2, "rotavex: option --version takes no value (given '2')\n"},
      {{"--sh"}, 2, "rotavex: option --shots needs a value (DIR)\n"},
      // a beginning of several names, with or without a value: the possibilities in table order
      {{"--s"},
       2,
       "rotavex: option '--s' is ambiguous; possibilities: '--shots' '--speed' "
       "'--screenshot-dir'\n"},
      {{"--S=1"},
       2,
       "rotavex: option '--S' is ambiguous; possibilities: '--shots' '--speed' "
       "'--screenshot-dir'\n"},
      {{"--h"},
       2,
       "rotavex: option '--h' is ambiguous; possibilities: '--headless' '--heap' '--help'\n"},
      {{"--tra"},
       2,
       "rotavex: option '--tra' is ambiguous; possibilities: '--trace' '--transcript'\n"},
      {{"--r=x"},
       2,
       "rotavex: option '--r' is ambiguous; possibilities: '--resume' '--replay' '--record' "
       "'--renderer'\n"},
      // longer than the name, or no name at all
      {{"--headlessly"}, 2, "rotavex: unknown option '--headlessly'\n"},
      {{"--=x"}, 2, "rotavex: unknown option '--=x'\n"},
      // unknown options and arguments
      {{"--bogus"}, 2, "rotavex: unknown option '--bogus'\n"},
      {{"--bogus=1"}, 2, "rotavex: unknown option '--bogus'\n"},
      {{"-x"}, 2, "rotavex: unknown option '-x'\n"},
      {{"-xh"}, 2, "rotavex: unknown option '-x'\n"},  // a group is read from its start
      {{"-\xC3\xA9"}, 2, "rotavex: unknown option '-\xC3\xA9'\n"},  // a letter outside ASCII whole
      {{"-\x01"}, 2, "rotavex: unknown option '-\\x01'\n"},
      {{"extra"}, 2, "rotavex: unexpected argument 'extra': rotavex takes options only\n"},
      {{"--", "--headless"},
       2,
       "rotavex: unexpected argument '--headless': rotavex takes options only\n"},
      // values out of range, with the range
      {{"--zoom=0"}, 2, "rotavex: invalid value '0' for --zoom: a whole number from 1 to 16\n"},
      {{"--zoom", "17"},
       2,
       "rotavex: invalid value '17' for --zoom: a whole number from 1 to 16\n"},
      {{"--speed=1e9"},
       2,
       "rotavex: invalid value '1e9' for --speed: a number from 0.01 to 1000000, or max\n"},
      {{"--speed=0"},
       2,
       "rotavex: invalid value '0' for --speed: a number from 0.01 to 1000000, or max\n"},
      {{"--speed=nan"},
       2,
       "rotavex: invalid value 'nan' for --speed: a number from 0.01 to 1000000, or max\n"},
      {{"--heap=12k"},
       2,
       "rotavex: invalid value '12k' for --heap: a whole number from 0 to 999999999999999\n"},
      {{"--adapter=tandy"},
       2,
       "rotavex: invalid value 'tandy' for --adapter: one of vga, ega, cga, herc, att, pc3270, "
       "mcga, none\n"},
      {{"--renderer=fast"},
       2,
       "rotavex: invalid value 'fast' for --renderer: one of auto, gpu, software\n"},
      {{"--keys={Nope}"},
       2,
       "rotavex: invalid value '{Nope}' for --keys: unknown key name \"{Nope}\" at position 1\n"},
      {{"--keys=a\nb"},
       2,
       "rotavex: invalid value 'a\\x0Ab' for --keys: character code 10 at position 2 has no key; "
       "use a {Name}\n"},
      {{"--keys={x\t"},
       2,
       "rotavex: invalid value '{x\\x09' for --keys: unclosed '{' at position 1: \"{x\\x09\"\n"},
      {{"--record=walk.png"},
       2,
       "rotavex: invalid value 'walk.png' for --record: a file name ending in .gif (it is a GIF "
       "recording)\n"},
      {{"--shots="}, 2, "rotavex: invalid value '' for --shots: the name of a folder\n"},
      // a missing value, a value where none is taken
      {{"--keys"}, 2, "rotavex: option --keys needs a value (SCRIPT)\n"},
      {{"--headless", "--trace"}, 2, "rotavex: option --trace needs a value (FILE)\n"},
      {{"--headless=yes"}, 2, "rotavex: option --headless takes no value (given 'yes')\n"},
      // files that cannot be written: the system's reason
      {{run, "--keys=", "--shots=/proc/rotavex-nope"},
       2,
       "rotavex: --shots: cannot write into '/proc/rotavex-nope': No such file or directory\n"},
      {{run, "--keys=", "--trace=/proc/rotavex-t.txt"},
       2,
       "rotavex: --trace: cannot write '/proc/rotavex-t.txt': No such file or directory\n"},
      {{run, "--keys=", "--record=/proc/rotavex-r.GIF"},
       2,
       "rotavex: --record: cannot write '/proc/rotavex-r.GIF': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("rotavex" + line);
    const Ran r = RunProgram(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    const bool refusal =
        r.err.rfind("rotavex: unknown", 0) == 0 || r.err.rfind("rotavex: unexpected", 0) == 0 ||
        r.err.rfind("rotavex: invalid", 0) == 0 || r.err.rfind("rotavex: option", 0) == 0;
    EXPECT_EQ(r.err, std::string(c.err) + (refusal ? kTry : ""));
  }
}

// Every form of --help and --version, shortened and grouped: the first of a group wins, as
// getopt reads it, and nothing runs after it.
TEST(Options, HelpAndVersionInEveryForm) {
  const std::string usage = PlatformUsage(kEssayKeysHelp);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-h"}, usage},
      {{"--help"}, usage},
      {{"--HELP"}, usage},
      {{"--hel"}, usage},
      {{"-hV"}, usage},
      {{"-hx"}, usage},
      {{"--headless", "-h", "--bogus"}, usage},
      {{"-V"}, kExpectedVersionText},
      {{"--version"}, kExpectedVersionText},
      {{"--v"}, kExpectedVersionText},
      {{"--Vers"}, kExpectedVersionText},
      {{"-Vh"}, kExpectedVersionText},
      {{"-VV"}, kExpectedVersionText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Ran r = RunProgram(c.args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// --version states the copyright and the terms of the package's copyright file: when either
// changes there, this fails until --version says the same.
TEST(Options, VersionStatesTheCopyrightOfThePackage) {
  const std::string copyright = ReadFile(ROTAVEX_SOURCE_DIR "/dist/copyright");
  const std::string field = "Files: *\nCopyright: ";
  const size_t files = copyright.find(field);
  ASSERT_NE(files, std::string::npos);
  const size_t from = files + field.size();
  const std::string holder = copyright.substr(from, copyright.find('\n', from) - from);
  const size_t space = holder.find(' ');  // "2026 ROTAVEX developers"
  ASSERT_NE(space, std::string::npos) << holder;
  const std::string version = RunProgram({"-V"}).out;
  EXPECT_NE(version.find("\nCopyright (C) " + holder.substr(0, space) + " the " +
                         holder.substr(space + 1) + "\n"),
            std::string::npos)
      << version;
  EXPECT_NE(copyright.find("have not chosen a licence"), std::string::npos);
  EXPECT_NE(copyright.find("all rights are reserved"), std::string::npos);
  EXPECT_NE(version.find("No licence has been chosen yet; until one is, all rights are reserved."),
            std::string::npos);
}

// --help: the options, the essay's keys that the program passes in, then the player's keys and
// the exit codes, every line under 80 columns.
TEST(Options, HelpListsTheOptionsTheEssaysKeysAndThePlayersKeys) {
  const std::string help = RunProgram({"--help"}).out;
  for (const char* says :
       {"--screenshot-dir=DIR", "herc, att, pc3270, mcga and none end the program", "shortened",
        "grouped (-hV)", "The essay's keys:", "A to E", "F7 to F10", "Q, PgDn", "in section A",
        "red arrow", "in section D", "Ctrl+F11", "Ctrl+F12", "Ctrl+F5", "Pause", "130", "143"})
    EXPECT_NE(help.find(says), std::string::npos) << says;
  const size_t options = help.find("  -h, --help"), essay = help.find(kEssayKeysHelp),
               player = help.find("Keys in the window and the page"),
               exits = help.find("Exit codes");
  EXPECT_LT(options, essay);
  EXPECT_LT(essay, player);
  EXPECT_LT(player, exits);
  std::istringstream lines(help + kExpectedVersionText);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
    for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << line;
  }
  // The program's section is what it passes, and nothing without one.
  const std::string plain = PlatformUsage();
  EXPECT_EQ(plain.find("The essay's keys"), std::string::npos);
  EXPECT_EQ(std::string(PlatformUsage("")), plain);
  const std::string fixture = PlatformUsage("Keys of a test:\n  X  does nothing\n");
  EXPECT_NE(fixture.find("any case.\n\nKeys of a test:\n  X  does nothing\n\nKeys in the window"),
            std::string::npos);
  EXPECT_EQ(std::string(PlatformUsage(kEssayKeysHelp)), help);  // each text kept apart
}

// getopt_long's reading of a long name, on a fixture where one name begins another.
TEST(Options, ALongNameInFullWinsOverTheNamesItBegins) {
  const std::vector<std::string_view> names = {"speed", "speedup", "shots"};
  struct Case {
    const char* given;
    std::vector<size_t> matches;
  };
  const Case cases[] = {
      {"speed", {0}},  // in full, although it begins "speedup" too
      {"SPEED", {0}}, {"speedu", {1}},  {"speedUP", {1}}, {"spee", {0, 1}}, {"s", {0, 1, 2}},
      {"sh", {2}},    {"speedups", {}}, {"x", {}},        {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchLongName(names, c.given), c.matches) << c.given;
}

std::vector<std::string> Canonical(const std::vector<std::string>& args, OptionSource source) {
  PlatformOptions o;
  const OptionParse p = ParseOptionArgs(args, source, o);
  EXPECT_EQ(p.outcome, OptionParse::kRun) << p.error;
  return CanonicalArgs(o);
}

// What a line sets, shown in canonical form: the value forms, the cases and the spellings of a
// value come to the same options, and the canonical form parses back to them.
TEST(Options, EveryFormComesToOneCanonicalForm) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> canonical;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--keys", "{enter} {SPACE}{{x}}"}, {"--keys={Enter}{Space}{Space}{{x}}"}},
      {{"--Adapter=EGA", "--speed", "MAX", "--zoom=03"},
       {"--adapter=ega", "--zoom=3", "--speed=max"}},
      {{"--speed=2.50", "--speed=0x10"}, {"--speed=16"}},  // the last one counts
      {{"--speed=0.1"}, {"--speed=0.1"}},
      {{"--renderer", "Software"}, {"--renderer=software"}},
      {{"--head", "--ad=EGA", "--sp", "max", "--scr=p", "--k", "x"},
       {"--headless", "--adapter=ega", "--keys=x", "--speed=max", "--screenshot-dir=p"}},
      {{"--headless", "--fullscreen", "--heap=0", "--record=A.GIF", "--screenshot-dir", "p"},
       {"--headless", "--record=A.GIF", "--heap=0", "--fullscreen", "--screenshot-dir=p"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = Canonical(c.args, OptionSource::kCommandLine);
    EXPECT_EQ(got, c.canonical);
    EXPECT_EQ(Canonical(got, OptionSource::kCommandLine), got);
  }
}

// The page passes its address's query as --name=value; its messages name its own options and
// their values, never the command line's.
TEST(Options, ThePagesAddressOptionsAndTheirMessages) {
  const std::string hint =
      "The page takes adapter=vga|ega|cga|herc|att|pc3270|mcga|none, keys=SCRIPT, replay=WAIT, "
      "heap=BYTES, speed=N|max in its address, for example ?adapter=ega&speed=2.\n";
  EXPECT_EQ(
      Canonical({"--adapter=CGA", "--speed=max", "--keys={enter}E", "--heap=1000"},
                OptionSource::kPage),
      (std::vector<std::string>{"--adapter=cga", "--keys={Enter}E", "--heap=1000", "--speed=max"}));
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case refused[] = {
      {{"--zoom=2"}, "unknown page option 'zoom'"},
      {{"--adap=cga"}, "unknown page option 'adap'"},  // the address names options in full
      {{"--headless="}, "unknown page option 'headless'"},
      {{"--help="}, "unknown page option 'help'"},
      {{"--speed=fast"},
       "invalid value 'fast' for speed in the address: a number from 0.01 to 1000000, or max"},
      {{"--keys={Bogus}"},
       "invalid value '{Bogus}' for keys in the address: unknown key name \"{Bogus}\" at "
       "position 1"},
      {{"--adapter=tandy"},
       "invalid value 'tandy' for adapter in the address: one of vga, ega, cga, herc, att, "
       "pc3270, mcga, none"},
  };
  for (const Case& c : refused) {
    PlatformOptions o;
    const OptionParse p = ParseOptionArgs(c.args, OptionSource::kPage, o);
    EXPECT_EQ(p.outcome, OptionParse::kRefused) << c.args[0];
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(RefusalText(p, OptionSource::kPage),
              "rotavex: " + std::string(c.error) + "\n" + hint);
  }
}

}  // namespace
