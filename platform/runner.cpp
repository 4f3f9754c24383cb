// The platform runner: a session of runs of the program, each on a new machine (one run, or one
// more for every Back, Forward or screen of the contents gone to), with one backend and one
// capture. It stands above the machine (core/), the capture and the backends and wires them
// together; none of them knows the others.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/capture/capture.h"
#include "platform/config/key_script.h"
#include "platform/config/options.h"
#include "platform/config/settings_file.h"
#include "platform/host.h"
#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/player/saved_place.h"

#if defined(__EMSCRIPTEN__)
#include "platform/backends/web/wasm_backend.h"
#endif

namespace {

// The capture of the run in progress, for AbandonRun.
plat::Capture* activeCapture = nullptr;
#if !defined(__cpp_exceptions)
// And its backend, for EndRunInPlace.
std::unique_ptr<Backend>* activeBackend = nullptr;
#endif

// The backend a run shows through: the headless one with --headless, otherwise the window's.
std::unique_ptr<Backend> ChooseBackend(const PlatformOptions& options,
                                       WindowBackendFactory window) {
  if (options.headless) return plat::MakeHeadlessBackend(options);
  return window ? window(options) : nullptr;
}

// The backend as the runs of a session see it: one window for all of them. A run that opens
// the mode the window already shows (a new run after Back) keeps the window as it is, with
// the picture the player was looking at, until the new run shows its own.
class SessionBackend final : public Backend {
 public:
  explicit SessionBackend(Backend& b) : b_(b) {}
  // Between two runs the mode stays open.
  void KeepMode() { kept_ = open_; }

  bool PacesDrawing() const override { return b_.PacesDrawing(); }
  bool SleepsInDelay() const override { return b_.SleepsInDelay(); }
  bool HasTypist() const override { return b_.HasTypist(); }
  bool Available() override { return b_.Available(); }
  bool OpenMode(int width, int height) override {
    if (kept_ && width == openW_ && height == openH_) {
      kept_ = false;
      return true;
    }
    kept_ = false;
    open_ = b_.OpenMode(width, height);
    openW_ = width;
    openH_ = height;
    return open_;
  }
  void CloseMode() override {
    kept_ = open_ = false;
    b_.CloseMode();
  }
  // What the session ends with: a mode kept for a run that never opened it is closed.
  void CloseKept() {
    if (kept_) CloseMode();
  }
  void Present(const ShownScreen& screen) override { b_.Present(screen); }
  void ShowTexts(const std::vector<std::string>& lines) override { b_.ShowTexts(lines); }
  std::string Presenting() const override { return b_.Presenting(); }
  bool Pump(KeyBuffer& keys) override { return b_.Pump(keys); }
  bool Wait(KeyBuffer& keys, int timeoutMs) override { return b_.Wait(keys, timeoutMs); }
  uint64_t NowMicros() override { return b_.NowMicros(); }
  int QuitCode() const override { return b_.QuitCode(); }
  bool QuitAsked() const override { return b_.QuitAsked(); }
  bool TakeControl(Control& c) override { return b_.TakeControl(c); }
  void ShowPlayerState(double speed, bool paused) override { b_.ShowPlayerState(speed, paused); }
  bool CopyText(const std::string& text) override { return b_.CopyText(text); }
  void PlaceReached(const PlaceInfo& place) override { b_.PlaceReached(place); }

 private:
  Backend& b_;
  bool open_ = false, kept_ = false;
  int openW_ = 0, openH_ = 0;
};

// The capture as the runs of a session see it. A run that replays the way to a place (after
// Back, or from a link) is traced but not otherwise captured until it is there: no shots, no
// transcript, no recording of a way the player has seen already, or does not want to see.
class SessionWatcher final : public plat::RunWatcher {
 public:
  SessionWatcher(plat::Capture& c, plat::Session& s) : c_(c), s_(s) {}
  void Quiet(bool quiet) { quiet_ = quiet; }
  // A new run replays the way to a place from now (real time `micros`): the pace log says how
  // long that took once it is there.
  void ReplayFrom(uint64_t micros, Backend* clock) {
    replayStart_ = micros;
    clock_ = clock;
  }

  bool Tracing() const override { return c_.Tracing(); }
  void Trace(const std::string& line) override { c_.Trace(line); }
  void WaitBegins() override {
    if (quiet_) return;
    s_.waitShot = ++s_.waitsShown;
    c_.WaitBegins();
  }
  void TextsAtWait(const std::vector<std::string>& lines) override {
    if (!quiet_) c_.TextsAtWait(lines);
  }
  void WaitEnds(bool scripted, double realMicros) override {
    if (!quiet_) c_.WaitEnds(scripted, realMicros);
  }
  void Drawn(PaceKind kind, long pixels) override {
    if (!quiet_) c_.Drawn(kind, pixels);
  }
  void Held(double micros) override {
    if (!quiet_) c_.Held(micros);
  }
  void ModeOpened(const std::string& presenting) override { c_.ModeOpened(presenting); }
  void ScreenshotAsked(const ShownScreen& screen) override { c_.ScreenshotAsked(screen); }
  void RecordingAsked(double speed) override { c_.RecordingAsked(speed); }
  void OverlayShown(const ShownScreen& screen) override {
    if (quiet_) return;
    ++s_.waitsShown;
    c_.OverlayShown(screen);
  }
  void Paced(const char* event, double realMicros, const pace::PaceTotals& totals) override {
    if (!quiet_) c_.Paced(event, realMicros, totals);
  }
  void ReplayEnded() override {
    quiet_ = false;
    if (clock_) c_.Paced("replayed", double(clock_->NowMicros() - replayStart_), {});
    clock_ = nullptr;
  }

 private:
  plat::Capture& c_;
  plat::Session& s_;
  bool quiet_ = false;
  uint64_t replayStart_ = 0;
  Backend* clock_ = nullptr;
};

// --resume: the saved place as the run's keys. A place that cannot be used is said in one line
// and the run starts from the title. False (with the line said) when the options contradict it.
bool TakeSavedPlace(PlatformOptions& options) {
  if (!options.keys.empty()) {
    PlainLine("--resume starts at the saved place: give it without --keys");
    return false;
  }
  const std::string path = plat::PlaceFilePath();
  std::string adapter, keys, why;
  if (path.empty()) {
    PlainLine(
        "--resume: there is no saved place without a home folder (HOME is not set); "
        "starting from the title");
  } else if (!plat::LoadPlace(path, adapter, keys, why)) {
    PlainLine("--resume: the saved place in '" + path + "' cannot be used: " + why +
              "; starting from the title");
  } else if (options.adapter != PlatformOptions().adapter && options.adapter != adapter) {
    PlainLine("--resume: the saved place was read with --adapter=" + adapter +
              "; starting from the title");
  } else {
    options.adapter = adapter;
    options.keys = keys;
  }
  return true;
}

// The window's run has ended at `place`: it is saved for --resume. Nothing is saved before the
// first wait; a place that cannot be saved is said, and does not change how the run ended.
void KeepPlace(const PlatformOptions& options, const Script& place) {
  if (place.replayTo == 0) return;
  const std::string path = plat::PlaceFilePath();
  std::string why;
  if (path.empty()) return;
  if (!plat::SavePlace(path, options.adapter, FormatScript(place), why))
    PlainLine("the place reached could not be saved for --resume in '" + path + "': " + why);
}

}  // namespace

RunResult RunPlatform(const PlatformOptions& given, void (*program)(),
                      WindowBackendFactory window) {
  RunResult result;
  result.exitCode = 2;
  PlatformOptions options = given;
  if (options.resume && !TakeSavedPlace(options)) return result;
  Script script;
  std::string error;
  if (!ParseScript(options.keys, script, error)) {
    PlainLine("bad key script: " + error);
    return result;
  }
  const char* paceLog = std::getenv("ROTAVEX_PACE_LOG");
  plat::Capture capture(options, paceLog ? paceLog : "");
  if (!capture.OpenFiles(error)) {
    PlainLine(error);
    return result;
  }
  std::unique_ptr<Backend> backend = ChooseBackend(options, window);
  if (!backend) {
    PlainLine("this build has no window; run it with --headless");
    return result;
  }
  if (!capture.StartRecording(error)) {
    PlainLine(error);
    return result;
  }

  // The session: one run, or, when the player goes back or forward, a run for each going,
  // each replaying the way to where it goes (plat::Session).
  SessionBackend shown(*backend);
  plat::Session session;
  SessionWatcher watcher(capture, session);
  watcher.Quiet(script.replayTo != 0);
  size_t holdFrom = SIZE_MAX;
  PlatformOptions runOptions = options;
  std::unique_ptr<plat::Machine> machine;
  plat::Machine* outer = plat::SetCurrentMachine(nullptr);
  plat::Capture* outerCapture = std::exchange(activeCapture, &capture);
  int code = 0;
  for (;;) {
    machine = std::make_unique<plat::Machine>(runOptions, shown, watcher, std::move(script),
                                              session, holdFrom);
    plat::SetCurrentMachine(machine.get());
#if defined(__cpp_exceptions)
    try {
      program();
      break;
    } catch (const plat::ProgramEnd& end) {
      code = end.code;
      break;
    } catch (const plat::RunRestart&) {}
#else
    activeBackend = &backend;
    program();  // EndProgram, if it comes, does not come back here (EndRunInPlace)
    activeBackend = nullptr;
    break;
#endif
    // Back, Forward or a screen of the contents: the next run replays to it. The speed the
    // player chose goes on.
    script = std::move(session.next);
    holdFrom = session.holdFrom;
    runOptions.speed = machine->pacer.speed;
    runOptions.replayTo = 0;
    capture.RunRestarts();
    watcher.Quiet(true);
    if (!options.headless) watcher.ReplayFrom(backend->NowMicros(), backend.get());
    shown.KeepMode();
  }
  std::fflush(stdout);
  const Script place = plat::PlaceNow();
  if (options.keepPlace) KeepPlace(options, place);
  if (place.replayTo != 0) result.place = FormatScript(place);
  result.record = FormatScript({machine->record.items, 0});
  // A run that went well but whose files could not all be written has not done what was
  // asked of it.
  code = capture.Finish(code);
  activeCapture = outerCapture;
  if (plat::ModeActive()) shown.CloseMode();
  shown.CloseKept();
  if (const std::optional<WindowState> window = backend->WindowLeft()) {
    PlatformOptions left = options;
    left.speed = machine->pacer.speed;
    left.zoom = window->zoom;
    left.fullscreen = window->fullscreen;
    result.windowLeft = left;
  }
  result.exitCode = code;
  result.counts = machine->counts;
  result.screen = plat::ScreenShot();
  result.trace = capture.TakeTraceLines();
  result.shots = capture.TakeShots();
  plat::SetCurrentMachine(outer);
  return result;
}

void AbandonRun(int code, const std::string& why) {
  std::fflush(stdout);
  PlainLine(why);
  if (activeCapture) code = activeCapture->Finish(code);
  std::fflush(nullptr);
  std::_Exit(code);
}

#if !defined(__cpp_exceptions)
void plat::EndRunInPlace(int code) {
  std::fflush(stdout);
  if (activeCapture) code = activeCapture->Finish(code);
  if (activeBackend && *activeBackend) {
    if (plat::ModeActive()) (*activeBackend)->CloseMode();
    activeBackend->reset();
  }
  std::fflush(nullptr);
#if defined(__EMSCRIPTEN__)
  plat::WasmProgramEnded(code);
  plat::WasmHaltProgram();
#else
  std::_Exit(code);
#endif
}
#endif

namespace {

// RunPlatformMain's work, returning the exit code.
int RunMain(int argc, char** argv, void (*program)(), const char* programKeys,
            WindowBackendFactory window) {
  PlatformOptions options;
  int early = ParsePlatformOptions(argc, argv, options, programKeys);
  if (early >= 0) return early;
#if defined(__EMSCRIPTEN__)
  // The page has no files: it keeps its place in the browser's storage itself.
  options.keepPlace = false;
  return RunPlatform(options, program, window).exitCode;
#else
  // The window's place is kept for --resume; a headless run is a tool's, and keeps none.
  options.keepPlace = !options.headless;
  // A window's run starts from the settings the last one left, the command line over them,
  // and leaves its own for the next (settings_file.h). They are a convenience: a file that
  // cannot be read or written is said, and the run's exit code stays as it is.
  const std::string settings =
      options.headless || options.noSettings ? std::string() : plat::SettingsPath();
  if (settings.empty()) return RunPlatform(options, program, window).exitCode;
  options = plat::LoadSettings(settings, PlatformOptions());
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseOptionArgs(args, BuildOptionSource(), options);  // as it was read once already
  options.keepPlace = true;
  const RunResult run = RunPlatform(options, program, window);
  if (run.windowLeft) plat::SaveSettings(settings, *run.windowLeft);
  return run.exitCode;
#endif
}

}  // namespace

int RunPlatformMain(int argc, char** argv, void (*program)(), const char* programKeys,
                    WindowBackendFactory window) {
  const int code = RunMain(argc, argv, program, programKeys, window);
#if defined(__EMSCRIPTEN__)
  plat::WasmProgramEnded(code);  // the tab stays open: the page says how the program ended
#endif
  return code;
}

Shot CurrentScreen() { return plat::InRun() ? plat::ScreenShot() : Shot(); }
