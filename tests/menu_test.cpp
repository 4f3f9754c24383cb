// The letter menu: its layout, the keys that choose, and section E, the reference screen.
#include <string>
#include <vector>

#include "platform/machine/fonts.h"
#include "platform/platform.h"
#include "spinner/spinner.h"
#include "tests/piece_runner.h"

using piece::Count;
using piece::Quoted;

namespace {

// Whole headless runs are driven by typed keys, and the recorded calls are then compared at fixed
// distances from a landmark such as a ReadKey line. One extra or missing call in the program
// therefore shifts everything after it and fails the test. These texts are in drawing order, and
// the coordinate arrays below use the same index.
const char* const kMenuTexts[7] = {"Press a Letter ",
                                   "A. Nucleoform stuff",
                                   "B. Missing particle",
                                   "C. Dambdest Mystery",
                                   "D. Nucleoform summary",
                                   "E. Reference",
                                   "Q. Quit"};

struct MenuLayoutCase {
  const char* adapter;
  int x[7], y[7];
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const MenuLayoutCase& c, std::ostream* os) { *os << c.adapter; }

class MenuLayout : public testing::TestWithParam<MenuLayoutCase> {};

// The first line starts at a third of the largest coordinates, rounded down: 639 / 3 = 213 and 479
// / 3 = 159 on VGA, 319 / 3 = 106 and 199 / 3 = 66 on CGA.
TEST_P(MenuLayout, SevenLinesAtTheThirdsOfTheScreen) {
  const MenuLayoutCase& c = GetParam();
  CapturedRun r = RunHeadless("{Enter}Q", c.adapter);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The search starts at the title's WaitEnter, so a SetColor(15) made before it can't be taken
  // for the menu's.
  const int menu = FindTrace(r.trace, "SetColor(15)", FindTrace(r.trace, "WaitEnter()"));
  ASSERT_GE(menu, 0);
  // The adapter's first letter is enough to tell the three cases apart. The viewport ends at the
  // size less one, as coordinates start at 0.
  const std::string whole = c.adapter[0] == 'c'   ? "SetViewPort(0, 0, 319, 199, 1)"
                            : c.adapter[0] == 'e' ? "SetViewPort(0, 0, 639, 349, 1)"
                                                  : "SetViewPort(0, 0, 639, 479, 1)";
  const std::vector<std::string> head = {"SetColor(15)", "SetTextStyle(0, 0, 2)", whole,
                                         "ClearViewPort()"};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(r.trace[menu + i], head[i]);
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(r.trace[menu + 4 + k], "OutTextXY(" + std::to_string(c.x[k]) + ", " +
                                         std::to_string(c.y[k]) + ", " + Quoted(kMenuTexts[k]) +
                                         ")");
  // Four setup calls and seven texts fill offsets 0 to 10, so the read must follow at 11 with
  // nothing between. 81 is 'Q'.
  EXPECT_EQ(r.trace[menu + 11], "ReadKey() -> 81");
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuLayout,
                         testing::Values(MenuLayoutCase{"vga",
                                                        {213, 218, 218, 218, 218, 218, 218},
                                                        {159, 182, 206, 230, 254, 278, 302}},
                                         MenuLayoutCase{"ega",
                                                        {213, 218, 218, 218, 218, 218, 218},
                                                        {116, 133, 150, 168, 185, 203, 220}},
                                         MenuLayoutCase{"cga",
                                                        {106, 111, 111, 111, 111, 111, 111},
                                                        {66, 75, 85, 95, 105, 115, 125}}),
                         [](const auto& info) { return std::string(info.param.adapter); });

// What the menu does with one key: the codes it reads, and what it does before the section.
// Only the trace up to the section's own first call is held against it, so these stay true
// whatever the sections draw.
struct ChoiceCase {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string keys;                 // after the title's Enter
  // An extended key takes two entries, 0 and then its scan code, because the menu reads them one
  // at a time.
  std::vector<int> codes;           // ReadKey results at the menu, in order
  std::vector<std::string> before;  // calls right after the last code
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kPrepared = {"ClearViewPort()", "SetLineStyle(0, 0, 1)",
                                            "SetColor(14)"};
// The first two calls of the menu's own drawing; seeing them right after a read means that no
// section ran.
const std::vector<std::string> kRedrawn = {"SetColor(15)", "SetTextStyle(0, 0, 2)"};

class MenuChoiceKeys : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoiceKeys, KeyChoosesAsTheTableSays) {
  const ChoiceCase& c = GetParam();
  CapturedRun r = RunHeadless("{Enter}" + c.keys, "vga");
  int at = FindTrace(r.trace, "WaitEnter()");
  ASSERT_GE(at, 0);
  for (int code : c.codes) {
    // Searching for any read, not for the expected code, makes a wrong code fail instead of being
    // skipped. The seven texts stand directly before the read, so the first is at - 7; starting at
    // at - 12 keeps an earlier menu out of the search.
    at = FindTrace(r.trace, "ReadKey() -> ", at + 1);
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.trace[at], "ReadKey() -> " + std::to_string(code));
    // Between two menu reads the menu is drawn again.
    EXPECT_EQ(FindTrace(r.trace, "OutTextXY(213, 159, ", at - 12), at - 7);
  }
  for (size_t i = 0; i < c.before.size(); ++i)
    EXPECT_EQ(r.trace[at + 1 + i], c.before[i]) << c.name;
}

// The menu takes a scan code as if it were a letter: F7 sends 0, which chooses nothing, then 65,
// which is 'A'. The arrows send 72, 75, 77 and 80, the letters H, K, M and P, which are no
// choices.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuChoiceKeys,
    testing::Values(
        ChoiceCase{"lower_a", "aQ", {'a'}, kPrepared},
        ChoiceCase{"lower_b", "bQ", {'b'}, kPrepared},
        ChoiceCase{"lower_c", "cQ", {'c'}, kPrepared},
        ChoiceCase{"lower_e", "eQ", {'e'}, {"ClearViewPort()", "SetTextStyle(2, 0, 7)"}},
        ChoiceCase{"f7_runs_a", "{F7}Q", {0, 65}, kPrepared},
        ChoiceCase{"f8_runs_b", "{F8}Q", {0, 66}, kPrepared},
        ChoiceCase{"f9_runs_c", "{F9}Q", {0, 67}, kPrepared},
        ChoiceCase{"zero_chooses_nothing", "{F10}", {0}, kRedrawn},
        ChoiceCase{"arrows_choose_nothing",
                   "{Up}{Left}{Right}{Down}Q",
                   {0, 72, 0, 75, 0, 77, 0, 80},
                   kRedrawn},
        ChoiceCase{"other_keys_choose_nothing", "1{Enter}{Space}Q", {'1', 13, 32}, kRedrawn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuChoice, LowerCaseQAndPageDownEndTheProgram) {
  // Page Down quits because its scan code, 81, is 'Q'. The lower-case q also has to leave
  // MenuChoice as a capital.
  for (const char* keys : {"{Enter}q", "{Enter}{PgDn}"}) {
    CapturedRun r = RunHeadless(keys, "vga");
    EXPECT_EQ(r.exitCode, 0) << keys;
    EXPECT_EQ(MenuChoice, 'Q') << keys;
    EXPECT_EQ(TraceWith(r.trace, "Release(").size(), 32u) << keys;
  }
}

// F10's scan code 68 is "D": section D runs with nothing done before it by the menu.
TEST(MenuChoice, F10RunsSectionDWithoutPreparingTheScreen) {
  CapturedRun r = RunHeadless("{Enter}{F10}Q", "vga");
  const int d = FindTrace(r.trace, "ReadKey() -> 68");
  ASSERT_GE(d, 0);
  const int next = d + 1;
  ASSERT_LT(next, static_cast<int>(r.trace.size()));
  EXPECT_NE(r.trace[next], "ClearViewPort()");
  EXPECT_NE(r.trace[next], "SetLineStyle(0, 0, 1)");
}

// ------------------------------------------------------------------ section E

struct ReferenceCase {
  const char* adapter;
  int x;
  // Needs twelve entries, as the test indexes it without checking the size.
  std::vector<int> y;
};

// Two of the VGA lines share row 380, and on CGA all twelve are expected at row 0.
TEST(SectionE, TwelveLinesInSmallFontAtTheirRowsThenOneKey) {
  for (const ReferenceCase& c :
       {ReferenceCase{"vga", 10, {50, 70, 90, 110, 130, 150, 340, 380, 380, 400, 420, 440}},
        ReferenceCase{"cga", 10, std::vector<int>(12, 0)}}) {
    CapturedRun r = RunHeadless("{Enter}E{Space}Q", c.adapter);
    ASSERT_EQ(r.exitCode, 0) << c.adapter;
    const int e = FindTrace(r.trace, "ReadKey() -> 69");
    ASSERT_GE(e, 0);
    EXPECT_EQ(r.trace[e + 1], "ClearViewPort()");
    EXPECT_EQ(r.trace[e + 2], "SetTextStyle(2, 0, 7)");
    for (int i = 0; i < 12; ++i) {
      const std::string prefix =
          "OutTextXY(" + std::to_string(c.x) + ", " + std::to_string(c.y[i]) + ", ";
      // rfind with position 0 is a starts-with test, so only the coordinates are held here, not
      // the text.
      EXPECT_EQ(r.trace[e + 3 + i].rfind(prefix, 0), 0u) << c.adapter << " " << r.trace[e + 3 + i];
    }
    EXPECT_EQ(r.trace[e + 3],
              "OutTextXY(10, " + std::to_string(c.y[0]) + ", \"         NUCLEOFORM\")");
    EXPECT_EQ(r.trace[e + 4], "OutTextXY(10, " + std::to_string(c.y[1]) + ", \" \")");
    // The clear and the style call take two places and the lines twelve, which puts the read at e
    // + 15.
    EXPECT_EQ(r.trace[e + 15], "ReadKey() -> 32");
    EXPECT_EQ(r.trace[e + 16], "SetColor(15)");  // back at the menu
    // The Q typed later at the menu leaves KeyCode alone, so it still holds the key that ended the
    // reference screen.
    EXPECT_EQ(KeyCode, ' ');
  }
}

// The reference lines fit across the 640-pixel screen from x = 10.
TEST(SectionE, ReferenceLinesFitOnTheScreen) {
  CapturedRun r = RunHeadless("{Enter}EQQ", "vga");
  const int e = FindTrace(r.trace, "SetTextStyle(2, 0, 7)");
  ASSERT_GE(e, 0);
  for (int i = 1; i <= 12; ++i) {
    const std::string& line = r.trace[e + i];
    const size_t open = line.find('"');
    // Cuts out what stands between the outer quotes: the 3 taken off are the opening quote, the
    // closing quote and the bracket.
    std::string text = line.substr(open + 1, line.size() - open - 3);
    // The trace puts a backslash before a quote inside the text; it isn't drawn, so it must not
    // add to the width.
    for (size_t p; (p = text.find("\\\"")) != std::string::npos;) text.erase(p, 1);
    EXPECT_LE(10 + plat::FontTextWidth(kSmallFont, 7, text), 640) << text;
  }
}

// Q at the reference screen only returns; the menu then reads the next key. An extended key
// returns with its first code and leaves the scan code for the menu: Page Down (81) then quits.
TEST(SectionE, AnyKeyReturnsAndAnExtendedKeysScanCodeReachesTheMenu) {
  // The menu is drawn at the start, after Q leaves the reference screen, and after Enter chooses
  // nothing: three times.
  CapturedRun q = RunHeadless("{Enter}EQ{Enter}Q", "vga");
  EXPECT_EQ(q.exitCode, 0);
  EXPECT_EQ(Count(q.trace, "OutTextXY(213, 159, \"Press a Letter \")"), 3);

  CapturedRun pgdn = RunHeadless("{Enter}E{PgDn}", "vga");
  EXPECT_EQ(pgdn.exitCode, 0);
  EXPECT_EQ(KeyCode, 0);
  const int e = FindTrace(pgdn.trace, "ReadKey() -> 69");
  // Exactly two reads may follow the E: the 0 that ends the reference screen and the 81 that quits
  // from the menu.
  const std::vector<std::string> reads = TraceWith(pgdn.trace, "ReadKey() -> ", e + 1);
  EXPECT_EQ(reads, (std::vector<std::string>{"ReadKey() -> 0", "ReadKey() -> 81"}));
  EXPECT_EQ(Count(pgdn.trace, "OutTextXY(213, 159, \"Press a Letter \")"), 2);

  // The second code of Right is 77, which chooses nothing, so the menu is drawn a third time
  // before Q.
  CapturedRun right = RunHeadless("{Enter}E{Right}Q", "vga");
  EXPECT_EQ(right.exitCode, 0);
  EXPECT_EQ(Count(right.trace, "OutTextXY(213, 159, \"Press a Letter \")"), 3);
}

}  // namespace
