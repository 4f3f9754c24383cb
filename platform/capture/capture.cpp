// The run's capture: trace, shots, recording and pace log (capture.h).
#include "platform/capture/capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/capture/png.h"
#include "platform/capture/screenshot.h"
#include "platform/config/options.h"
#include "platform/machine/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {

std::string Reason() { return SystemReason(); }

}  // namespace

// options_ is a reference, so the options passed in must outlive this Capture: paths and speed are
// read from them until Finish.
Capture::Capture(const PlatformOptions& options, std::string paceLogPath)
    : options_(options), paceLogPath_(std::move(paceLogPath)) {}

// Closes only the pace log, the one stream opened here with fopen. The trace and transcript
// streams come from their OutputFile members and are not closed through trace_ or transcriptOut_.
Capture::~Capture() {
  if (paceLog_) std::fclose(paceLog_);
}

bool Capture::OpenFiles(std::string& error) {
  // Two outputs into one file would write over each other.
  const struct {
    const char* option;
    const std::string& path;
  } files[] = {{"--trace", options_.traceFile},
               {"--transcript", options_.transcriptFile},
               {"--record", options_.recordingFile},
               {"--book", options_.bookPath}};
  // j starts after i, so each pair is compared once: six comparisons for the four outputs. It runs
  // before anything is created, so a clash leaves no file behind.
  for (size_t i = 0; i < std::size(files); ++i)
    for (size_t j = i + 1; j < std::size(files); ++j)
      if (SameOutputFile(files[i].path, files[j].path)) {
        error = std::string(files[i].option) + " and " + files[j].option + " name one file, '" +
                files[j].path + "': give each its own";
        return false;
      }
  // Cleared so that Reason() cannot report an error left over from an earlier call.
  errno = 0;
  if (!options_.shotsDir.empty() && !MakeDirs(options_.shotsDir)) {
    error = "--shots: cannot write into '" + options_.shotsDir + "': " + Reason();
    return false;
  }
  std::string why;
  if (!options_.traceFile.empty()) {
    if (!traceFile_.Create(options_.traceFile, why) || !(trace_ = traceFile_.Stream("w"))) {
      error = "--trace: cannot write '" + options_.traceFile + "': " + why;
      return false;
    }
  }
  if (!options_.transcriptFile.empty()) {
    if (!transcript_.Create(options_.transcriptFile, why) ||
        !(transcriptOut_ = transcript_.Stream("wb"))) {
      error = "--transcript: cannot write '" + options_.transcriptFile + "': " + why;
      return false;
    }
  }
  // On when either sink exists, so lines can be kept in memory with no trace file at all.
  tracing_ = trace_ || options_.keepTraceInMemory;
#if !defined(__EMSCRIPTEN__)  // the page writes no files, and has no book
  if (!options_.bookPath.empty())
    book_ = std::make_unique<Book>(options_.bookPath, options_.adapter, ProgramVersion(),
                                   CopyrightLine());
#endif
  if (!paceLogPath_.empty()) {
    // A pace log that cannot be opened does not stop the run: paceLog_ stays null, and Paced and
    // ModeOpened then return at once.
    paceLog_ = std::fopen(paceLogPath_.c_str(), "w");
    if (paceLog_)
      std::fputs("# event real_us cost_us pen_px block_px fill_px refreshes\n", paceLog_);
  }
  return true;
}

void Capture::WriteFailed(const char* option, const std::string& path, const std::string& reason) {
  // failed_ is set before EndProgram, so the ending already sees the failure: Finish then writes
  // no book and turns code 0 into 2. While finishing_ is set the program is ending already and
  // must not be ended again from here.
  if (!failed_) PlainLine(std::string(option) + ": cannot write '" + path + "': " + reason);
  failed_ = true;
  if (!finishing_) EndProgram(2);
}

void Capture::CheckRecording() {
  // A failure of the player's recording goes through StopPlayerRecording and leaves failed_ alone.
  // The test of failed_ below keeps the failure of --record from being reported again at every
  // later draw or pause.
  if (!playerRecordingPath_.empty() && playerRecording_.Failed()) StopPlayerRecording();
  if (!failed_ && recording_.Failed())
    WriteFailed("--record", options_.recordingFile, recording_.Failure());
}

void Capture::StopPlayerRecording() {
  // At the run's end there is no picture left to tell it over.
  const auto tell = [this](const std::string& line) { finishing_ ? PlainLine(line) : Tell(line); };
  // The path is emptied before Finish is tried, because a path that is not empty means a recording
  // is running. Even when Finish fails, the next request starts a new recording.
  const std::string path = std::exchange(playerRecordingPath_, std::string());
  std::string why;
  if (!playerRecording_.Finish(why)) {
    tell("cannot record into " + path + ": " + why);
    return;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0) tell("recording saved as " + path);
  // else nothing was shown to record, which the recording has said
}

void Capture::RecordingAsked(double speed) {
  // The same request starts and stops. This test comes before the one for a mode, so a running
  // recording can be stopped when no mode is active.
  if (!playerRecordingPath_.empty()) {
    StopPlayerRecording();
    return;
  }
  if (!ModeActive()) return;  // nothing is shown to record
  if (recording_.Running()) {
    Tell("already recording into " + options_.recordingFile + " (--record)");
    return;
  }
  std::string why;
  const std::string folder = CaptureFolder(options_.screenshotDir, "record", why);
  if (folder.empty()) {
    Tell(why);
    return;
  }
  const std::string path = NewCaptureName(folder, ".gif");
  if (!playerRecording_.Start(path, speed, why)) {
    Tell("cannot record into " + path + ": " + why);
    return;
  }
  // Set only once Start has succeeded, since the other methods take a path here as a running
  // recording.
  playerRecordingPath_ = path;
  playerRecording_.StartsAtThisScreen();
  std::string key;
  for (const PlayerKey& k : kPlayerKeys)
    if (k.control == Control::kRecording && key.empty()) key = PlayerKeyLabel(k);
  Tell("recording into " + path + "; " + key + " stops it");
}

bool Capture::StartRecording(std::string& error) {
  if (options_.recordingFile.empty()) return true;
  if (recording_.Start(options_.recordingFile, options_.speed, error)) return true;
  error = "--record: " + error;
  return false;
}

int Capture::Finish(int code) {
  // Set first: from here on failures are printed as plain lines, and WriteFailed no longer calls
  // EndProgram.
  finishing_ = true;
  if (!playerRecordingPath_.empty()) StopPlayerRecording();
  std::string why;
  if (!recording_.Finish(why)) WriteFailed("--record", options_.recordingFile, why);
  // The last trace line has to be written while trace_ is still set, before the commit below.
  Trace("EndProgram(" + std::to_string(code) + ")");
  trace_ = nullptr;
  if (traceFile_.Open() && !traceFile_.Commit(why)) WriteFailed("--trace", options_.traceFile, why);
  transcriptOut_ = nullptr;
  if (transcript_.Open() && !transcript_.Commit(why))
    WriteFailed("--transcript", options_.transcriptFile, why);
  // The book is of a walk that went to its end: a run that failed leaves none.
  if (book_ && code == 0 && !failed_ && !book_->Write(why))
    WriteFailed("--book", options_.bookPath, why);
  book_.reset();
  tracing_ = false;
  // A failed write changes only a good exit code: 0 becomes 2, while 3 stays 3.
  return failed_ && code == 0 ? 2 : code;
}

void Capture::RunRestarts() {
  traceLines_.clear();
  // Flushed before the cut, or lines still in the buffer would land in the file after it.
  // Truncating does not move the file position, so without the rewind the new trace would start
  // after a gap.
  if (!trace_ || std::fflush(trace_) != 0) return;
  if (ftruncate(fileno(trace_), 0) == 0) std::rewind(trace_);
}

void Capture::Trace(const std::string& line) {
  if (!tracing_) return;
  if (options_.keepTraceInMemory) traceLines_.push_back(line);
  if (!trace_) return;
  errno = 0;
  if (std::fputs(line.c_str(), trace_) < 0 || std::fputc('\n', trace_) == EOF) {
    // The reason is taken before Discard, which could change errno. trace_ is null before
    // WriteFailed, so the line that Finish traces does not fail a second time.
    const std::string why = Reason();
    trace_ = nullptr;  // nothing more goes into it; Finish gives it up
    traceFile_.Discard();
    WriteFailed("--trace", options_.traceFile, why);
  }
}

void Capture::ReplayFrom(uint64_t micros, Backend* clock) {
  quiet_ = true;
  replayStart_ = micros;
  clock_ = clock;
}

void Capture::ReplayEnded() {
  if (!quiet_) return;
  quiet_ = false;
  // Without a clock there is no time to measure, and no line is written.
  if (clock_) Paced("replayed", double(clock_->NowMicros() - replayStart_), {});
  clock_ = nullptr;
}

void Capture::Drawn(PaceKind kind, long pixels) {
  if (quiet_) return;
  if (book_) book_->Drawn(kind, pixels, options_.speed);
  recording_.Charge(kind, pixels);
  playerRecording_.Charge(kind, pixels);
  CheckRecording();
}

void Capture::Held(double micros) {
  if (quiet_) return;
  if (book_) book_->Held(micros, options_.speed);
  recording_.Pause(micros);
  playerRecording_.Pause(micros);
  CheckRecording();
}

void Capture::WaitBegins() {
  if (quiet_) return;
  // Reset first, so that ShotOfLastWait does not go on naming an earlier wait's shot.
  waitShot_ = 0;  // no mode: there is nothing to take
  if (!ModeActive()) return;
  const ShownScreen screen = ResolveScreen();
  TakeShot(screen);
  // Kept apart from shotNumber_, which overlays also advance: after a wait's shot 3 and an
  // overlay's shot 4, the last wait's is still 3.
  waitShot_ = shotNumber_;
  if (!book_) return;
  const Machine& m = M();
  // The record's map has placed this wait already (HandOutTexts): the first after the menu's
  // opens the chapter of the section its key chose there.
  const RunRecord& r = m.keyboard.record;
  const size_t w = r.sections.size();
  // Entry w-1 is this wait and w-2 the one before it. If the earlier one offered the menu and this
  // one has section 'B', chapter 'B' begins, before Wait files the screen under it. The check for
  // w >= 2 keeps w-2 from wrapping below zero.
  if (w >= 2 && r.offered[w - 2] && r.sections[w - 1] != 0) book_->SectionBegins(r.sections[w - 1]);
  book_->Wait(shotNumber_, screen, waitTexts_, m.said.choices);
}

void Capture::OverlayShown(const ShownScreen& screen) { TakeShot(screen); }

void Capture::TakeShot(const ShownScreen& screen) {
  ++shotNumber_;  // numbered whether or not shots are kept, for the lines that name one
  const bool toDisk = !options_.shotsDir.empty();
  if (!toDisk && !options_.keepShotsInMemory) return;
  if (options_.keepShotsInMemory) {
    Shot shot;
    shot.width = screen.width;
    shot.height = screen.height;
    shot.index.assign(screen.pixels, screen.pixels + size_t(screen.width) * screen.height);
    shot.rgb.reserve(shot.index.size() * 3);
    // The palette lookup uses the low four bits, so index 0x13 takes colour 3; shot.index keeps
    // the value unmasked.
    for (const uint8_t v : shot.index)
      shot.rgb.insert(shot.rgb.end(), screen.rgb[v & 15], screen.rgb[v & 15] + 3);
    shots_.push_back(std::move(shot));
  }
  if (toDisk) {
    char name[32];
    // Four digits are a minimum: shot 7 gives /0007.png and shot 12345 gives /12345.png. The
    // largest 64-bit number has 20 digits and still fits the buffer.
    std::snprintf(name, sizeof name, "/%04llu.png", static_cast<unsigned long long>(shotNumber_));
    std::string why;
    if (!WritePng(options_.shotsDir + name, screen, &why))
      WriteFailed("--shots", options_.shotsDir + name, why);
  }
}

// One block per wait: its lines, then an empty line (an empty block is the empty line alone).
// Flushed at once, so that a full disk is found at the wait where it happens.
void Capture::TextsAtWait(const std::vector<ScreenText>& texts) {
  if (quiet_) return;
  // Kept for WaitBegins, which hands these words to the book together with the screen.
  if (book_) waitTexts_ = texts;
  if (!transcriptOut_) return;
  errno = 0;
  // Once a write fails, ok skips all later ones, so errno still holds the first failure's reason.
  // Texts "A" and "B" come out as A, B and an empty line.
  bool ok = true;
  for (const ScreenText& t : texts)
    ok = ok && std::fputs(t.text.c_str(), transcriptOut_) >= 0 &&
         std::fputc('\n', transcriptOut_) != EOF;
  ok = ok && std::fputc('\n', transcriptOut_) != EOF && std::fflush(transcriptOut_) == 0;
  if (!ok) {
    const std::string why = Reason();
    transcriptOut_ = nullptr;
    transcript_.Discard();
    WriteFailed("--transcript", options_.transcriptFile, why);
  }
}

void Capture::WaitEnds(bool scripted, double realMicros) {
  if (quiet_) return;
  if (book_) book_->WaitEnded(options_.speed);
  // A scripted key is answered without a person reading, so the recordings hold the screen for a
  // fixed time instead of the measured one.
  const double held = scripted ? GifRecording::kScriptedKeyHoldMicros : realMicros;
  recording_.Pause(held);
  playerRecording_.Pause(held);
  CheckRecording();
}

void Capture::Paced(const char* event, double realMicros, const pace::PaceTotals& t) {
  // The columns follow the header line written in OpenFiles; keep the two in step. Times are
  // rounded to whole microseconds.
  if (!paceLog_) return;
  std::fprintf(paceLog_, "%s %.0f %.0f %lld %lld %lld %lld\n", event, realMicros, t.costMicros,
               t.penPixels, t.blockPixels, t.fillPixels, t.refreshes);
  std::fflush(paceLog_);
}

void Capture::ScreenshotAsked(const ShownScreen& screen) {
  Tell(SaveScreenshot(screen, options_.screenshotDir));
}

void Capture::ModeOpened(const std::string& presenting) {
  // Only a change is written: the same text twice running gives one line, but A, B, A gives three.
  if (!paceLog_ || presenting.empty() || presenting == presenting_) return;
  presenting_ = presenting;
  std::fprintf(paceLog_, "# presenting: %s\n", presenting.c_str());
  std::fflush(paceLog_);
}

}  // namespace plat
