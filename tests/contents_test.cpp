// The player's contents (F1): drawn over the screen as shown, never into it. A run with the
// contents opened and closed draws, traces and records what it does without; going to a
// screen or a section from it is a new run that comes there as the keys to it do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/fonts.h"
#include "platform/machine/screen_words.h"
#include "tests/harness.h"

namespace {

bool SameShot(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.index == b.index && a.rgb == b.rgb;
}

// The dots `text` makes in the 8 x 8 font, row by row, 8 per character.
struct TextMask final : plat::TextSink {
  int width, height = 8;
  std::vector<bool> on;
  explicit TextMask(const std::string& text)
      : width(int(text.size()) * 8), on(size_t(width) * 8, false) {
    plat::FontDrawText(0, 1, 0, 0, text, *this);
  }
  void Block(int x, int y, int w, int h) override {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) on[size_t(yy) * width + xx] = true;
  }
  void Stroke(int, int, int, int) override {}
};

// Whether `text` stands written on `shot` in the 8 x 8 font, in one colour on another.
bool Shows(const Shot& shot, const std::string& text) {
  const TextMask mask(text);
  size_t first = 0;
  while (!mask.on[first]) ++first;
  const int fx = int(first % size_t(mask.width)), fy = int(first / size_t(mask.width));
  for (int y = 0; y + 8 <= shot.height; ++y)
    for (int x = 0; x + mask.width <= shot.width; ++x) {
      const uint8_t ink = shot.IndexAt(x + fx, y + fy);
      bool all = true;
      for (int my = 0; my < 8 && all; ++my)
        for (int mx = 0; mx < mask.width && all; ++mx)
          all = (shot.IndexAt(x + mx, y + my) == ink) == mask.on[size_t(my) * mask.width + mx];
      if (all) return true;
    }
  return false;
}

class Contents : public testing::TestWithParam<const char*> {};

// At a wait, the contents is one more shot: the screens passed (the one the reader is at
// marked), the sections of the menu last shown, and what the screen accepts as the essay said.
TEST_P(Contents, ListsTheScreensPassedAndWhatTheScreenAccepts) {
  const std::string adapter = GetParam();
  const CapturedRun plain = RunHeadless("{Enter}B", adapter);
  const CapturedRun open = RunHeadless("{Enter}B{Contents}", adapter);
  ASSERT_EQ(plain.shots.size(), 3u) << plain.errors;
  ASSERT_EQ(open.shots.size(), 4u) << open.errors;
  const Shot& contents = open.shots[3];
  EXPECT_FALSE(SameShot(contents, open.shots[2]));
  for (const char* line : {"1  ROTAVEX!", "2  Press a Letter", "> 3", "The title and the menu",
                           "B  Missing particle", "This screen accepts:", "any key;"})
    EXPECT_TRUE(Shows(contents, line)) << line;
  EXPECT_FALSE(Shows(contents, "> 2"));
  // Closed where the script ends, the run goes on to the same end.
  EXPECT_EQ(open.trace, plain.trace);
  EXPECT_EQ(open.record, plain.record);
  EXPECT_TRUE(SameShot(open.screen, plain.screen));

  // At the menu: its keys, and its sections from the top of the list (Home).
  const CapturedRun menu = RunHeadless("{Enter}{Contents}{Home}", adapter);
  ASSERT_EQ(menu.shots.size(), 4u) << menu.errors;
  for (const char* line :
       {"A, B, C, D or E", "> 2  Press a Letter", "A  Nucleoform stuff", "C  Dambdest Mystery"})
    EXPECT_TRUE(Shows(menu.shots[3], line)) << line;
  EXPECT_FALSE(SameShot(menu.shots[3], menu.shots[2])) << "Home moved the highlight";
}

// Closing the contents however it is closed, or choosing the screen the reader is at, leaves
// the run as it was: the same trace, record and screens, with the contents' shots between.
TEST_P(Contents, ClosingItChangesNothing) {
  const std::string adapter = GetParam();
  const std::string before = "{Enter}AS", after = "  ";
  const CapturedRun plain = RunHeadless(before + after, adapter);
  ASSERT_GE(plain.shots.size(), 5u) << plain.errors;
  const struct {
    const char* keys;
    size_t pictures;  // of the contents
  } cases[] = {
      {"{Esc}", 1},
      {"{F1}{Esc}", 2},
      {"{Contents}{Tab}{Esc}", 3},
      {"{Up}{Up}{Esc}", 3},
      {"{Enter}", 1},
      {"{Home}{Down}{Down}{Down}{Down}{Enter}", 6},
      {"{End}{Down}x{Esc}", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const CapturedRun run = RunHeadless(before + "{Contents}" + c.keys + after, adapter);
    EXPECT_EQ(run.trace, plain.trace);
    EXPECT_EQ(run.record, plain.record);
    ASSERT_EQ(run.shots.size(), plain.shots.size() + c.pictures) << run.errors;
    // Waits 1 to 4, the contents, then the waits after.
    for (size_t i = 0; i < plain.shots.size(); ++i)
      EXPECT_TRUE(SameShot(run.shots[i < 4 ? i : i + c.pictures], plain.shots[i])) << i;
    EXPECT_TRUE(SameShot(run.screen, plain.screen));
  }
}

// Up and Enter go to the screen before: it is shown as it was, and the run is the one that
// stopped there. A section chosen from the menu's list is the run that chose it at the menu.
TEST_P(Contents, GoesToAScreenOrASection) {
  const std::string adapter = GetParam();
  const CapturedRun there = RunHeadless("{Enter}B ", adapter);
  const CapturedRun back = RunHeadless("{Enter}B  {Contents}{Up}{Enter}", adapter);
  ASSERT_EQ(there.shots.size(), 4u) << there.errors;
  // Five waits, the contents and its highlight moved, and the screen before again.
  ASSERT_EQ(back.shots.size(), 8u) << back.errors;
  EXPECT_TRUE(SameShot(back.shots[7], there.shots[3]));
  EXPECT_EQ(back.trace, there.trace);
  EXPECT_EQ(back.record, there.record);

  // The map: the title and the menu (screens 1 and 2), A, B with screens 3 to 5, C, D, E.
  const std::string firstOfScreen = "{Contents}{Home}";
  const struct {
    const char* moves;
    const char* letter;
  } sections[] = {
      {"{Down}{Down}", "A"}, {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "C"}, {"{End}", "E"}};
  for (const auto& s : sections) {
    SCOPED_TRACE(s.letter);
    const CapturedRun chose = RunHeadless(std::string("{Enter}") + s.letter, adapter);
    const CapturedRun went =
        RunHeadless("{Enter}B  " + firstOfScreen + s.moves + "{Enter}", adapter);
    EXPECT_EQ(went.trace, chose.trace);
    EXPECT_EQ(went.record, chose.record);
    EXPECT_TRUE(SameShot(went.screen, chose.screen));
  }
}

// Deep in a section the map opens at the reader's screen with its section's heading in view,
// the picture under it hidden whole; the player's keys are on a page of their own.
TEST_P(Contents, IsAMapThatOpensWhereTheReaderIs) {
  const std::string adapter = GetParam();
  std::string keys = "{Enter}AS{Enter}{Enter}{Space}";
  for (int i = 0; i < 20; ++i) keys += "{Right}";
  const CapturedRun run = RunHeadless(keys + "{Contents}{Tab}", adapter);
  ASSERT_GE(run.shots.size(), 2u) << run.errors;
  const Shot& map = run.shots[run.shots.size() - 2];
  const Shot& page = run.shots.back();
  for (const char* line :
       {"Contents: the screens passed", "This screen accepts:", "A  Nucleoform stuff",
        "> 25  picture 20 of section A", "Tab: the keys; Esc closes"})
    EXPECT_TRUE(Shows(map, line)) << line;
  EXPECT_FALSE(Shows(map, "Ctrl+L"));
  for (const char* line : {"Contents: the player's keys", "Ctrl+R, Ctrl+Alt+F5", "Ctrl+L",
                           "Alt+Left, Alt+Right", "Esc closes"})
    EXPECT_TRUE(Shows(page, line)) << line;
  for (const Shot* shot : {&map, &page})
    for (int y = 0; y < shot->height; ++y)
      for (int x = 0; x < shot->width; ++x)
        ASSERT_LT(shot->IndexAt(x, y), 4) << "the picture shows through at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Adapters, Contents, testing::Values("vga", "ega", "cga"));

// The map's parts and titles, from the record of a walk: the menu's wait and what comes before
// it are the title's part; the key that answered the menu (a capital or not) chooses the part
// of what follows, until the menu comes again; a key the menu does not offer leaves it there.
// A screen is titled by its first line of words with some letters, a picture by its number in
// its part.
TEST(ContentsMap, EachScreenHasItsPartAndItsTitle) {
  using Choices = std::vector<std::pair<char, std::string>>;
  const Choices menu = {{'A', "Nucleoform stuff"}, {'C', "Dambdest Mystery"}};
  const struct {
    uint8_t keyBefore;  // the key that answered the wait before, 0 for none
    std::vector<std::string> words;
    Choices choices;
    char section;
    const char* title;
  } waits[] = {
      {0, {"ROTAVEX!", "TM"}, {}, 0, "ROTAVEX!"},
      {13, {"Press a Letter"}, menu, 0, "Press a Letter"},
      {'c', {"-27", "THIS HAPPENS TO EQUAL"}, {}, 'C', "THIS HAPPENS TO EQUAL"},
      {13, {}, {}, 'C', "picture 1 of section C"},
      {13, {"2 + 2"}, {}, 'C', "2 + 2"},
      {13, {}, {}, 'C', "picture 2 of section C"},
      {'Q', {"Press a Letter"}, menu, 0, "Press a Letter"},
      {'x', {}, {}, 0, "picture 1 of the title"},
  };
  plat::RunRecord r;
  for (const auto& w : waits) {
    if (w.keyBefore) {
      ScriptItem key;
      key.key = {w.keyBefore, 0};
      r.items.push_back(key);
    }
    r.atWait.push_back(r.items.size());
    plat::MapScreen(r, w.words, w.choices);
  }
  ASSERT_EQ(r.titles.size(), std::size(waits));
  for (size_t i = 0; i < std::size(waits); ++i) {
    SCOPED_TRACE("wait " + std::to_string(i + 1));
    EXPECT_EQ(r.sections[i], waits[i].section);
    EXPECT_EQ(r.titles[i], waits[i].title);
  }
  EXPECT_EQ(plat::SectionHeading(r, 'C'), "C  Dambdest Mystery");
  EXPECT_EQ(plat::SectionHeading(r, 0), "The title and the menu");
}

// A person at a window who presses the controls a test gives, all at once, then leaves (the
// window is closed at the next wait for input).
std::vector<Control> pressed;
class LeavingPlayer : public ControlledWindow {
 public:
  LeavingPlayer() {
    for (const Control c : pressed) controls_.Push(c);
  }
  bool Wait(KeyBuffer&, int) override { return !controls_.Empty(); }
};
std::unique_ptr<Backend> MakeLeavingPlayer(const PlatformOptions&) {
  return std::make_unique<LeavingPlayer>();
}

// While the program stands still under Pause or the contents, the player's screenshot and
// recording work as they do anywhere else: the same controls, the same lines.
TEST(ModalInput, PauseAndTheContentsTakeTheSameControls) {
  const std::string dir = testing::TempDir() + "rotavex-modal-" + std::to_string(::getpid());
  const struct {
    const char* where;
    std::vector<Control> controls;
    const char* says;
  } cases[] = {
      {"paused, a screenshot", {Control::kPause, Control::kSaveScreen}, "screen saved as "},
      {"in the contents, a screenshot",
       {Control::kContents, Control::kSaveScreen, Control::kContents},
       "screen saved as "},
      {"paused, a recording", {Control::kPause, Control::kRecording}, "recording into "},
      {"in the contents, a recording",
       {Control::kContents, Control::kRecording, Control::kContents},
       "recording into "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::filesystem::remove_all(dir);
    pressed = c.controls;
    PlatformOptions o;
    o.screenshotDir = dir;
    ResetProgramState();
    testing::internal::CaptureStderr();
    const int code = RunPlatform(o, RotavexProgram, MakeLeavingPlayer).exitCode;
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_NE(errors.find(std::string("rotavex: ") + c.says + dir + "/rotavex-"), std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::is_empty(dir)) << errors;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
