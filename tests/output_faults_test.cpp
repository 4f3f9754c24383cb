// What a run leaves when its files cannot be written or it is ended by a signal: every output
// file whole or absent, the first failure said in one plain line, and the exit code the
// README gives (2 for a file, 128 + the signal's number for a signal).
#include <gtest/gtest.h>

#include <dirent.h>
#include <gif_lib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/capture/screenshot.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

// The title, the menu and the reference screen, then Q.
const char kWalk[] = "{Enter}E{Space}Q";

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Whether `path` is a GIF that decodes to the end, and how many pictures it holds.
int GifPictures(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return -1;
  const int pictures = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
  DGifCloseFile(gif, &error);
  return pictures;
}

CapturedRun RunWalk(PlatformOptions o, rlim_t limit = RLIM_INFINITY) {
  o.keys = kWalk;
  ResetProgramState();
  if (limit == RLIM_INFINITY) return RunCollecting(o, RotavexProgram);
  FileSizeLimit small(limit);
  return RunCollecting(o, RotavexProgram);
}

// Each kind of output, failing where its file fills up: the run ends with exit code 2 and one
// line naming the option, the file and the system's reason, and no file that was not written
// whole is left, under its name or a temporary one.
TEST(OutputFaults, AFailedWriteIsOneLineExitCode2AndNoPartialFile) {
  struct Case {
    const char* what;
    void (*set)(PlatformOptions&, const std::string& dir);
    rlim_t limit;        // file size limit; RLIM_INFINITY for none
    const char* line;    // the plain line, with the folder written as @
    const char* absent;  // a file that must not be there afterwards, under the folder
  };
  const Case cases[] = {
      {"shots into a full folder", [](PlatformOptions& o, const std::string& d) { o.shotsDir = d; },
       1000, "rotavex: --shots: cannot write '@/0001.png': File too large\n", "0001.png"},
      {"the trace into a full folder",
       [](PlatformOptions& o, const std::string& d) { o.traceFile = d + "/t.txt"; }, 4096,
       "rotavex: --trace: cannot write '@/t.txt': File too large\n", "t.txt"},
      {"the trace into /dev/full",
       [](PlatformOptions& o, const std::string&) { o.traceFile = "/dev/full"; }, RLIM_INFINITY,
       "rotavex: --trace: cannot write '/dev/full': No space left on device\n", nullptr},
      {"the transcript into a full folder",
       [](PlatformOptions& o, const std::string& d) { o.transcriptFile = d + "/w.txt"; }, 512,
       "rotavex: --transcript: cannot write '@/w.txt': File too large\n", "w.txt"},
      {"the transcript into /dev/full",
       [](PlatformOptions& o, const std::string&) { o.transcriptFile = "/dev/full"; },
       RLIM_INFINITY, "rotavex: --transcript: cannot write '/dev/full': No space left on device\n",
       nullptr},
      {"the recording into a full folder",
       [](PlatformOptions& o, const std::string& d) { o.recordingFile = d + "/r.gif"; }, 8192,
       "rotavex: --record: cannot write '@/r.gif': File too large\n", "r.gif"},
      {"the recording into /dev/full",
       [](PlatformOptions& o, const std::string&) { o.recordingFile = "/dev/full"; }, RLIM_INFINITY,
       "rotavex: --record: cannot write '/dev/full': No space left on device\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchFolder("faults-kinds");
    PlatformOptions o;
    c.set(o, dir);
    const CapturedRun run = RunWalk(o, c.limit);
    EXPECT_EQ(run.exitCode, 2);
    std::string line = c.line;
    if (const size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, dir);
    EXPECT_EQ(run.errors, line);
    if (c.absent) EXPECT_FALSE(Exists(dir + "/" + c.absent));
    for (const std::string& name : Entries(dir)) {
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
        EXPECT_GT(ReadFile(dir + "/" + name).size(), 100u) << name;
    }
  }
}

// A shot that fills the disk ends the run at that wait; the shots before it stay, whole, and
// nothing of the one that failed is left.
TEST(OutputFaults, ShotsWrittenBeforeTheFailureStayWhole) {
  const std::string dir = ScratchFolder("faults-shots");
  PlatformOptions o;
  o.shotsDir = dir;
  const CapturedRun full = RunWalk(o);
  ASSERT_EQ(full.exitCode, 0);
  const std::string title = ReadFile(dir + "/0001.png"), menu = ReadFile(dir + "/0002.png");
  ASSERT_GT(ReadFile(dir + "/0003.png").size(), title.size());
  const std::string again = ScratchFolder("faults-shots-again");
  o.shotsDir = again;
  // Room for the title's shot and the menu's, not for the larger reference screen's.
  const CapturedRun cut = RunWalk(o, title.size() + 1);
  EXPECT_EQ(cut.exitCode, 2);
  EXPECT_EQ(ReadFile(again + "/0001.png"), title);
  EXPECT_EQ(ReadFile(again + "/0002.png"), menu);
  EXPECT_FALSE(Exists(again + "/0003.png"));
  EXPECT_EQ(Entries(again).size(), 2u);
}

// The player's screenshot on a full disk: the line says why, and no file is left (the run goes
// on: it was the player's key, not the program's output).
TEST(OutputFaults, AScreenshotThatCannotBeWrittenLeavesNoFile) {
  const std::string dir = ScratchFolder("faults-screenshot");
  uint8_t pixels[64 * 64];
  for (int i = 0; i < 64 * 64; ++i) pixels[i] = uint8_t((i * 7 + i / 64) % 16);
  ShownScreen screen;
  screen.width = screen.height = 64;
  screen.pixels = pixels;
  for (int i = 0; i < 16; ++i)
    screen.rgb[i][0] = screen.rgb[i][1] = screen.rgb[i][2] = uint8_t(i * 16);
  std::string line;
  {
    FileSizeLimit small(100);
    line = plat::SaveScreenshot(screen, dir);
  }
  EXPECT_EQ(line.rfind("cannot save the screen as " + dir + "/rotavex-", 0), 0u) << line;
  EXPECT_NE(line.find(": File too large"), std::string::npos) << line;
  EXPECT_TRUE(Entries(dir).empty());
  EXPECT_EQ(plat::SaveScreenshot(screen, dir).rfind("screen saved as ", 0), 0u);
  EXPECT_EQ(Entries(dir).size(), 1u);
}

// Two outputs into one file would write over each other: refused before the run starts, and
// nothing is written.
TEST(OutputFaults, TwoOutputsNamingOneFileAreRefused) {
  const std::string dir = ScratchFolder("faults-same");
  struct Case {
    std::string trace, transcript, record;
    const char* line;
  };
  const Case cases[] = {
      {dir + "/x.gif", "", dir + "/x.gif", "--trace and --record name one file"},
      {dir + "/t.txt", dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/t.txt", "",
       "--trace and --transcript name one file"},
      {"", dir + "/w.gif", dir + "/./w.gif", "--transcript and --record name one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PlatformOptions o;
    o.traceFile = c.trace;
    o.transcriptFile = c.transcript;
    o.recordingFile = c.record;
    const CapturedRun run = RunWalk(o);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.rfind(std::string("rotavex: ") + c.line, 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
    EXPECT_TRUE(Entries(dir).empty());
  }
  // The same device twice is no conflict: both go to it.
  PlatformOptions o;
  o.traceFile = o.transcriptFile = "/dev/null";
  EXPECT_EQ(RunWalk(o).exitCode, 0);
}

// A signal in the middle of the drawing: the run ends there with 128 + its number, the
// recording is a GIF that decodes to its end, the trace ends on a whole line with the end, and
// the shots taken so far are whole.
int signalToSend = 0;
void SignalledProgram() {
  int driver = kDetect, mode = 0;
  InitGraph(driver, mode, "");
  SetColor(14);
  for (int i = 0; i < 40; ++i) {
    Line(0, i, 639, i);
    if (i == 10) ReadKey();
    if (i == 20) std::raise(signalToSend);
  }
  ReadKey();
}

TEST(OutputFaults, ASignalEndsAHeadlessRunWithItsFilesFinished) {
  const struct {
    int signal;
    int code;
  } cases[] = {{SIGINT, 130},
               {SIGTERM, 143},
               {SIGHUP, 129},
               {SIGUSR1, 128 + SIGUSR1},
               {SIGALRM, 128 + SIGALRM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string dir = ScratchFolder("faults-signal");
    signalToSend = c.signal;
    PlatformOptions o;
    o.keys = "xy";
    o.recordingFile = dir + "/r.gif";
    o.traceFile = dir + "/t.txt";
    o.transcriptFile = dir + "/w.txt";
    o.shotsDir = dir + "/shots";
    const CapturedRun run = RunCollecting(o, SignalledProgram);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_GT(GifPictures(dir + "/r.gif"), 0);
    const std::string trace = ReadFile(dir + "/t.txt");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    const std::string end = "Line(0, 21, 639, 21)\nEndProgram(" + std::to_string(c.code) + ")\n";
    EXPECT_EQ(trace.substr(trace.size() - end.size()), end);
    EXPECT_TRUE(Exists(dir + "/w.txt"));
    EXPECT_EQ(Entries(dir + "/shots"), std::vector<std::string>{"0001.png"});
    EXPECT_EQ(Entries(dir).size(), 4u);  // no temporary file left
  }
}

// A signal that ends the program only by default is left to a handler someone else put there
// (a fuzzer's timer, a profiler's): the run goes on, and that handler hears it.
volatile std::sig_atomic_t theirsHeard = 0;
TEST(OutputFaults, ASignalHandledByAnotherIsLeftToIt) {
  struct sigaction theirs {
  }, before{};
  theirs.sa_handler = [](int) { theirsHeard = theirsHeard + 1; };
  sigemptyset(&theirs.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &theirs, &before), 0);
  theirsHeard = 0;
  signalToSend = SIGALRM;
  PlatformOptions o;
  o.keys = "xy";
  const CapturedRun run = RunCollecting(o, SignalledProgram);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(theirsHeard, 1);
}

// The program itself, run as a shell runs it, where a run cannot go on: each ends with its code
// and one line that says where it stopped, and leaves no part of a file behind.
TEST(OutputFaults, EveryRunEndsAndSaysWhereItStopped) {
  const std::string dir = ScratchFolder("faults-ends");
  const std::string program = "'" + std::string(ROTAVEX_BINARY) + "'";
  const std::string walk = " --headless --keys='{Enter}B{Space}{Space}{Space}{Space}E{Space}Q'";
  const struct {
    const char* what;
    std::string command;  // run in `dir`, its standard error into err.txt
    int code;
    const char* says;
  } cases[] = {
      {"a place that is never reached",
       program + " --headless --keys='{Replay 5}{Enter}D{Enter}{Enter}' --trace=t.txt", 2,
       "rotavex: the place {Replay 5} is never reached: after wait 4 the program looks for keys "
       "on and on"},
      {"a file grown past its limit", "ulimit -f 4; " + program + walk + " --trace=t.txt", 2,
       "rotavex: --trace: cannot write 't.txt': File too large"},
      // The whole tour's trace is far more than a pipe holds, so the program is still writing
      // when the reader goes, however the two are scheduled.
      {"a reader gone from the pipe",
       program + " --headless --keys='" + TourKeys("vga") +
           "' --trace=/dev/stdout | head -c1 >/dev/null; exit \\${PIPESTATUS[0]}",
       2, "rotavex: --trace: cannot write '/dev/stdout': Broken pipe"},
      {"--help to a full disk", program + " --help >/dev/full", 2,
       "rotavex: --help: cannot write to standard output: No space left on device"},
      {"--version to a full disk", program + " --version >/dev/full", 2,
       "rotavex: --version: cannot write to standard output: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'/* '" + dir + "'/.[!.]*").c_str()), 0);
    const std::string command =
        "cd '" + dir + "' && bash -c \"" + c.command + "\" 2>err.txt </dev/null >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << command;
    const std::string errors = ReadFile(dir + "/err.txt");
    EXPECT_EQ(errors.rfind(c.says, 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    for (const std::string& name : Entries(dir))
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

}  // namespace
