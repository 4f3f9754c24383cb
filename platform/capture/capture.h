// platform/capture/: the outputs of a run: the trace, shots, transcript, recording and pace log,
// and the player's screenshots and recordings, as PNG and GIF files. It watches the machine.
//
// What a run leaves behind besides the screen: the trace (a file, or lines kept for tests),
// the shots at every wait (PNG files, or screens kept for tests), the transcript (the texts of
// every wait), the GIF recording, the pace log and the player's screenshots and recordings. The
// runner makes one Capture per run and hands it to the machine as its watcher.
#pragma once

#include "platform/private.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/book.h"
#include "platform/capture/recording.h"
#include "platform/files/output_file.h"
#include "platform/host.h"
#include "platform/machine/machine.h"

namespace plat {

class Capture final : public RunWatcher {
 public:
  // `paceLogPath` empty: no pace log (ROTAVEX_PACE_LOG, docs/window.md).
  Capture(const PlatformOptions& options, std::string paceLogPath);
  ~Capture() override;

  // Refuses two outputs that name one file, then creates the shots folder, the trace file and
  // the transcript. False, with `error` set, when one cannot be written.
  bool OpenFiles(std::string& error);
  // Starts the GIF recording, when asked for. False, with `error` set, when it cannot.
  bool StartRecording(std::string& error);
  // The run has ended with `code`: the recording is finished and every file is put in place
  // whole (output_file.h). Returns the run's exit code: `code`, or 2 (a file that cannot be
  // written) when a write failed during the run or now and the run had otherwise gone well.
  // The first failure has been said in one plain line.
  int Finish(int code);

  // The session goes on with a new run, which replays the old one's way first: the trace
  // starts again (a trace written into a device or a pipe goes on after what it has), so that
  // it is the trace of the run that ends the session.
  void RunRestarts();
  // A run replays the way to a place from now (real time `micros` on `clock`, null headless):
  // until the replay has come there (ReplayEnded) it is traced but not otherwise captured: no
  // shots, transcript or recording of a way the player has seen already, or does not want to
  // see. (The machine itself neither paces nor shows a replay: no pace log, no contents.) The
  // pace log then says how long the replay took.
  void ReplayFrom(uint64_t micros, Backend* clock);

  std::vector<std::string> TakeTraceLines() { return std::move(traceLines_); }
  std::vector<Shot> TakeShots() { return std::move(shots_); }

  // RunWatcher
  bool Tracing() const override { return tracing_; }
  void Trace(const std::string& line) override;
  void WaitBegins() override;
  void TextsAtWait(const std::vector<ScreenText>& texts) override;
  void WaitEnds(bool scripted, double realMicros) override;
  void Drawn(PaceKind kind, long pixels) override;
  void Held(double micros) override;
  void Paced(const char* event, double realMicros, const pace::PaceTotals& totals) override;
  void ModeOpened(const std::string& presenting) override;
  void ScreenshotAsked(const ShownScreen& screen) override;
  void RecordingAsked(double speed) override;
  void OverlayShown(const ShownScreen& screen) override;
  void ReplayEnded() override;
  uint64_t ShotsTaken() const override { return shotNumber_; }
  uint64_t ShotOfLastWait() const override { return waitShot_; }

 private:
  // A write has failed: the first failure is said in one plain line ("--shots: cannot write
  // 'DIR/0003.png': No space left on device"). During the run the program then ends with exit
  // code 2, and what can be finished is finished by Finish.
  void WriteFailed(const char* option, const std::string& path, const std::string& reason);
  // The recording's first failure, if it has just happened; the player's recording is ended
  // when it fails.
  void CheckRecording();
  // Ends the player's recording and says where it went, or why it could not be written. A
  // recording the player asked for is like a screenshot: its failure is said, and the run goes
  // on with its exit code unchanged.
  void StopPlayerRecording();
  // The next shot (--shots, or kept in memory) is `screen`.
  void TakeShot(const ShownScreen& screen);

  const PlatformOptions& options_;
  std::string paceLogPath_;
  OutputFile traceFile_;
  OutputFile transcript_;
  std::FILE* trace_ = nullptr;  // traceFile_'s stream, when there is a trace file
  std::FILE* transcriptOut_ = nullptr;
  bool tracing_ = false;
  bool failed_ = false;     // a write has failed
  bool finishing_ = false;  // the run has ended: failures no longer end it
  std::vector<std::string> traceLines_;
  std::vector<Shot> shots_;
  uint64_t shotNumber_ = 0;  // the shots numbered so far, as --shots names them
  uint64_t waitShot_ = 0;    // the last wait's; 0 when it had no mode to take
  bool quiet_ = false;       // a replay is on its way (ReplayFrom)
  uint64_t replayStart_ = 0;
  Backend* clock_ = nullptr;
  GifRecording recording_;           // --record
  GifRecording playerRecording_;     // Ctrl+Alt+F5, into the screenshot folder
  std::string playerRecordingPath_;  // the file it goes into; empty when none is running
  std::FILE* paceLog_ = nullptr;
  std::string presenting_;             // as last written to the pace log
  std::unique_ptr<Book> book_;         // --book: the screens of the walk, written by Finish
  std::vector<ScreenText> waitTexts_;  // the words of the wait beginning, for the book
};

}  // namespace plat
