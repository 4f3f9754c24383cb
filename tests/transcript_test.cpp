// The words of each screen: the texts drawn since the previous wait for a key, handed out at the
// wait to the transcript (--transcript=FILE) and to the backend, as one block each.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

using Block = std::vector<std::string>;

std::string TempPath(const std::string& name) { return testing::TempDir() + "rotavex_" + name; }

// The blocks of a transcript: each is its lines, ended by an empty line.
std::vector<Block> ParseTranscript(const std::string& text) {
  std::vector<Block> blocks;
  Block block;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      blocks.push_back(block);
      block.clear();
    } else {
      block.push_back(line);
    }
  }
  EXPECT_TRUE(block.empty()) << "the transcript ends inside a block";
  return blocks;
}

// ------------------------------------------------------------------ the whole walk

struct Tour {
  CapturedRun run;
  std::vector<Block> blocks;
};

Tour TranscribedTour(const std::string& adapter) {
  PlatformOptions o;
  o.adapter = adapter;
  o.keys = TourKeys(adapter);
  o.transcriptFile = TempPath("tour_" + adapter + ".txt");
  ResetProgramState();
  Tour t;
  t.run = RunCollecting(o, RotavexProgram);
  t.blocks = ParseTranscript(ReadFile(o.transcriptFile));
  std::remove(o.transcriptFile.c_str());
  return t;
}

class TranscriptTour : public testing::TestWithParam<const char*> {};

TEST_P(TranscriptTour, OneBlockPerWaitWithThatScreensTexts) {
  const Tour t = TranscribedTour(GetParam());
  ASSERT_EQ(t.run.exitCode, 0) << t.run.errors;
  // A shot is taken at every wait, so there are as many blocks as shots.
  ASSERT_EQ(t.blocks.size(), t.run.shots.size());
  const int n = int(t.blocks.size());

  // Waits counted from the start and, past the section with the arrow-key walk (whose length
  // depends on the mode), from the end. "" is a wait whose screen drew no new text.
  const struct {
    int wait;  // 1 the first; -1 the last
    const char* firstLine;
  } table[] = {
      {1, "ROTAVEX!"},
      {2, "Press a Letter"},
      {3, "IT IS BEST TO RUN THE NUCLEOFORM PROGRAM FIRST TO"},
      {4, "WATCH THE SPACE OF"},
      {5, ""},  // the summary's second Enter wait
      {6, "NOTE THE BLINKING"},
      {-20, "TRY TO HIT THE ELECTRON WITH A PHOTON. PRESS ENTER."},
      {-19, ""},  // the photon shot's wait: the shot is drawn, no text
      {-18, "HOW LUCKY CAN YOU GET?  TRY IT AGAIN.   PRESS ENTER"},
      {-3, "NOTE THE BLINKING"},
      {-2, "NUCLEOFORM"},
      {-1, "Press a Letter"},
  };
  for (const auto& row : table) {
    const int i = row.wait > 0 ? row.wait - 1 : n + row.wait;
    ASSERT_TRUE(i >= 0 && i < n) << row.wait;
    const Block& b = t.blocks[size_t(i)];
    EXPECT_EQ(b.empty() ? "" : b.front(), row.firstLine) << "wait " << row.wait;
  }

  // Whole blocks, in drawing order and trimmed: the title (its notice box, then the prompt; the
  // line drawn off the screen is not there), the menu, the reference screen.
  EXPECT_EQ(t.blocks[0], (Block{"ROTAVEX!", "TM", "C  MAKER OF ROTAVEX", "AN ILLUSTRATED ESSAY",
                                "ALL RIGHTS RESERVED", "WAIT FOR SPINNERS TO STOP, PRESS ENTER"}));
  EXPECT_EQ(t.blocks[1],
            (Block{"Press a Letter", "A. Nucleoform stuff", "B. Missing particle",
                   "C. Dambdest Mystery", "D. Nucleoform summary", "E. Reference", "Q. Quit"}));
  // The reference screen; on the 640 x 350 screen its last four lines fall below the bottom
  // edge, so they are not in the block either.
  Block reference = {"NUCLEOFORM",
                     "NUCLEOFORM.EXE IS PASSED ON THROUGH BULLETIN BOARDS",
                     "AND SHAREWARE DISK LIBRARIES, OR COMES FROM THE MAKER",
                     "BY POST, FOR THE PRICE OF A DISK AND THE POSTAGE.",
                     "WHY IS THE FINE STRUCTURE CONSTANT A MYSTERY?",
                     "FROM THE BOOK \"OPEN QUESTIONS OF THE SMALL WORLD\",",
                     "WRITTEN AND BROUGHT OUT BY A SMALL TEACHING PRESS,",
                     "WHICH ANY BOOKSHOP CAN ORDER FROM.",
                     "SEE PAGE 137."};
  if (std::string(GetParam()) == "ega") reference.resize(5);
  EXPECT_EQ(t.blocks[size_t(n - 2)], reference);
}

INSTANTIATE_TEST_SUITE_P(Modes, TranscriptTour, testing::Values("vga", "ega", "cga"));

// ------------------------------------------------------------------ the two readers

// The headless backend, also keeping the blocks it is given.
class TextsBackend final : public Backend {
 public:
  static std::vector<Block> shown;
  bool PacesDrawing() const override { return inner_->PacesDrawing(); }
  bool SleepsInDelay() const override { return inner_->SleepsInDelay(); }
  bool HasTypist() const override { return inner_->HasTypist(); }
  bool Available() override { return inner_->Available(); }
  bool OpenMode(int w, int h) override { return inner_->OpenMode(w, h); }
  void CloseMode() override { inner_->CloseMode(); }
  void Present(const ShownScreen& s) override { inner_->Present(s); }
  void ShowTexts(const std::vector<std::string>& lines) override { shown.push_back(lines); }
  bool Pump(KeyBuffer& keys) override { return inner_->Pump(keys); }
  bool Wait(KeyBuffer& keys, int ms) override { return inner_->Wait(keys, ms); }
  uint64_t NowMicros() override { return inner_->NowMicros(); }

 private:
  std::unique_ptr<Backend> inner_ = plat::MakeHeadlessBackend({});
};
std::vector<Block> TextsBackend::shown;

std::unique_ptr<Backend> MakeTextsBackend(const PlatformOptions&) {
  return std::make_unique<TextsBackend>();
}

// Texts the reader must get and texts nobody can see, around three waits.
void TextsProgram() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  OutTextXY(10, 10,
            "  CAF\xC9 \xB0"
            "C  ");             // Latin-1: É and the degree sign; blanks around
  OutTextXY(10, 30, "      ");  // padding that wipes a line
  OutTextXY(700, 740, "OFF THE SCREEN");
  SetViewPort(100, 100, 300, 200, true);
  OutTextXY(250, 20, "OUTSIDE THE VIEWPORT");  // starts right of its clipped edge
  OutTextXY(190, 20, "HALF IN");               // crosses the edge: partly seen
  ReadKey();
  ReadKey();  // nothing new drawn
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  OutTextXY(10, 50, "SECOND");
  OutTextXY(10, 70, "THIRD");
  ReadKey();
  OutTextXY(10, 90, "AFTER THE LAST WAIT");
  CloseGraph();
}

TEST(Transcript, TheTranscriptAndTheBackendGetTheSameBlocks) {
  PlatformOptions o;
  o.keys = "abc";
  o.transcriptFile = TempPath("fixture.txt");
  TextsBackend::shown.clear();
  testing::internal::CaptureStderr();
  const int code = RunPlatform(o, TextsProgram, MakeTextsBackend).exitCode;
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0) << errors;
  const std::string text = ReadFile(o.transcriptFile);
  std::remove(o.transcriptFile.c_str());

  EXPECT_EQ(text,
            "CAF\xC3\x89 \xC2\xB0"
            "C\nHALF IN\n\n\nSECOND\nTHIRD\n\n");
  const std::vector<Block> want = {{"CAF\xC3\x89 \xC2\xB0"
                                    "C",
                                    "HALF IN"},
                                   {},
                                   {"SECOND", "THIRD"}};
  EXPECT_EQ(ParseTranscript(text), want);
  EXPECT_EQ(TextsBackend::shown, want);
}

TEST(Transcript, Option) {
  const ParsedOptions ok = ParseOptions({"--headless", "--transcript=/tmp/words.txt"});
  EXPECT_EQ(ok.result, -1);
  EXPECT_EQ(ok.options.transcriptFile, "/tmp/words.txt");
  const std::pair<const char*, const char*> bad[] = {
      {"--transcript", "option --transcript needs a value (FILE)"},
      {"--transcript=", "invalid value '' for --transcript: the name of a file"},
  };
  for (const auto& [arg, message] : bad) {
    const ParsedOptions p = ParseOptions({arg});
    EXPECT_EQ(p.result, 2) << arg;
    EXPECT_NE(p.errors.find(message), std::string::npos) << p.errors;
  }
  PlatformOptions o;
  o.transcriptFile = "/nonexistent-folder/words.txt";
  o.keys = "{Enter}Q";
  ResetProgramState();
  const CapturedRun r = RunCollecting(o, RotavexProgram);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(
      r.errors.find(
          "--transcript: cannot write '/nonexistent-folder/words.txt': No such file or directory"),
      std::string::npos)
      << r.errors;
}

}  // namespace
