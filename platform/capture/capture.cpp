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
#include "platform/core/internal.h"

namespace plat {
namespace {

// The system's reason for the last failure, as strerror words it.
std::string Reason() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

}  // namespace

bool MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && partial != "/") {
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) partial += path[i];
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return access(path.c_str(), W_OK) == 0;
}

Capture::Capture(const PlatformOptions& options, std::string paceLogPath)
    : options_(options), paceLogPath_(std::move(paceLogPath)) {}

Capture::~Capture() {
  if (paceLog_) std::fclose(paceLog_);
}

bool Capture::OpenFiles(std::string& error) {
  errno = 0;
  if (!options_.shotsDir.empty() && !MakeDirs(options_.shotsDir)) {
    error = "--shots: cannot write into '" + options_.shotsDir + "': " + Reason();
    return false;
  }
  if (!options_.traceFile.empty()) {
    errno = 0;
    traceFile_.open(options_.traceFile, std::ios::out | std::ios::trunc);
    if (!traceFile_) {
      error = "--trace: cannot write '" + options_.traceFile + "': " + Reason();
      return false;
    }
  }
  if (!options_.transcriptFile.empty()) {
    errno = 0;
    transcript_.open(options_.transcriptFile, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!transcript_) {
      error = "--transcript: cannot write '" + options_.transcriptFile + "': " + Reason();
      return false;
    }
  }
  tracing_ = traceFile_.is_open() || options_.keepTraceInMemory;
  if (!paceLogPath_.empty()) {
    paceLog_ = std::fopen(paceLogPath_.c_str(), "w");
    if (paceLog_) std::fputs("# event real_us cost_us pen_px block_px fill_px refreshes\n", paceLog_);
  }
  return true;
}

bool Capture::StartRecording(std::string& error) {
  if (options_.recordFile.empty()) return true;
  if (recorder_.Start(options_.recordFile, options_.speed, error)) return true;
  error = "--record: " + error;
  return false;
}

bool Capture::Finish(int code) {
  const bool recorded = recorder_.Finish();
  Trace("EndProgram(" + std::to_string(code) + ")");
  if (traceFile_.is_open()) traceFile_.close();
  if (transcript_.is_open()) transcript_.close();
  tracing_ = false;
  return recorded;
}

void Capture::Trace(const std::string& line) {
  if (!tracing_) return;
  if (options_.keepTraceInMemory) traceLines_.push_back(line);
  if (traceFile_.is_open()) traceFile_ << line << '\n';
}

void Capture::WaitBegins() {
  const bool toDisk = !options_.shotsDir.empty();
  if (!toDisk && !options_.keepShotsInMemory) return;
  if (!ModeActive()) return;
  ++shotNumber_;
  if (options_.keepShotsInMemory) shots_.push_back(ScreenShot());
  if (toDisk) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", shotNumber_);
    if (!WritePng(options_.shotsDir + name, ResolveScreen()))
      PlainLine("cannot write " + options_.shotsDir + name);
  }
}

// One block per wait: its lines, then an empty line (an empty block is the empty line alone).
// Flushed at once, so the file can be read while the run goes on.
void Capture::TextsAtWait(const std::vector<std::string>& lines) {
  if (!transcript_.is_open()) return;
  for (const std::string& line : lines) transcript_ << line << '\n';
  transcript_ << '\n' << std::flush;
}

void Capture::WaitEnds(bool scripted, double realMicros) {
  recorder_.Pause(scripted ? Recorder::kScriptedKeyHoldMicros : realMicros);
}

void Capture::Paced(const char* event, double realMicros, const pace::PaceTotals& t) {
  if (!paceLog_) return;
  std::fprintf(paceLog_, "%s %.0f %.0f %lld %lld %lld %lld\n", event, realMicros, t.costMicros,
               t.penPixels, t.blockPixels, t.fillPixels, t.refreshes);
  std::fflush(paceLog_);
}

void Capture::ScreenshotAsked(const ShownScreen& screen) {
  PlainLine(SaveScreenshot(screen, options_.screenshotDir));
}

void Capture::ModeOpened(const std::string& presenting) {
  if (!paceLog_ || presenting.empty() || presenting == presenting_) return;
  presenting_ = presenting;
  std::fprintf(paceLog_, "# presenting: %s\n", presenting.c_str());
  std::fflush(paceLog_);
}

}  // namespace plat
