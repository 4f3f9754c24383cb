// The platform runner: a session of runs of the program, each on a new machine (one run, or one
// more for every Back, Forward or screen of the contents gone to), with one backend, one
// capture and the player. It stands above the machine, the player, the configuration, the
// capture and the backends and wires them together; none of them knows the others.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/backends/backends.h"
#include "platform/capture/capture.h"
#include "platform/config/key_script.h"
#include "platform/config/options.h"
#include "platform/config/settings_file.h"
#include "platform/host.h"
#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/player/player.h"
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
  // each replaying the way to where it goes (plat::Session). The display stays open across
  // them (plat::Display), and the capture is quiet while a run replays the way to a place.
  plat::Session session;
  plat::Player player(session);
  plat::Display display;
  if (script.replayTo != 0) capture.ReplayFrom(0, nullptr);
  size_t holdFrom = SIZE_MAX;
  uint64_t toRead = 0;
  PlatformOptions runOptions = options;
  std::unique_ptr<plat::Machine> machine;
  plat::Machine* outer = plat::SetCurrentMachine(nullptr);
  plat::Capture* outerCapture = std::exchange(activeCapture, &capture);
  int code = 0;
  for (;;) {
    machine = std::make_unique<plat::Machine>(runOptions, *backend, capture, player, display,
                                              std::move(script), holdFrom, toRead);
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
    // player chose goes on, and so does the mode the window shows.
    script = std::move(session.next);
    holdFrom = session.holdFrom;
    toRead = session.nextRead;
    runOptions.speed = machine->pacer.speed;
    runOptions.replayTo = 0;
    capture.RunRestarts();
    capture.ReplayFrom(options.headless ? 0 : backend->NowMicros(),
                       options.headless ? nullptr : backend.get());
    display.keptForNext = display.open;
  }
  std::fflush(stdout);
  const Script place = plat::PlaceNow();
  if (options.keepPlace) KeepPlace(options, place);
  if (place.replayTo != 0) result.place = FormatScript(place);
  result.record = FormatScript({machine->keyboard.record.items, 0});
  // A run that went well but whose files could not all be written has not done what was
  // asked of it.
  code = capture.Finish(code);
  activeCapture = outerCapture;
  // The mode is closed, whether this run opened it or kept the one before left open.
  if (display.open) backend->CloseMode();
  if (const std::optional<WindowState> window = backend->WindowLeft()) {
    PlatformOptions left = options;
    left.speed = machine->pacer.speed;
    left.zoom = window->zoom;
    left.fullscreen = window->fullscreen;
    result.windowLeft = left;
  }
  result.exitCode = code;
  result.counts = machine->counts;
  if (options.keepEndScreen) result.screen = plat::ScreenShot();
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

// --book: the run is headless and walks the program's walk for its mode. False (with the line
// said) when the options or the program cannot give one. A mode the program has no walk in
// (an adapter it refuses) runs with no keys, and ends as the program ends on such a PC.
bool TakeBookWalk(PlatformOptions& options, std::span<const BookWalk> walks) {
  if (!options.keys.empty() || options.resume || options.replayTo != 0) {
    PlainLine(
        "--book walks the whole essay by itself: give it without --keys, --replay or "
        "--resume");
    return false;
  }
  if (walks.empty()) {
    PlainLine("--book: this program has no walk to make a book of");
    return false;
  }
  options.headless = true;
  for (const BookWalk& walk : walks)
    if (options.adapter == walk.adapter) options.keys = walk.keys;
  return true;
}

// RunPlatformMain's work, returning the exit code.
int RunMain(int argc, char** argv, void (*program)(), const char* programKeys,
            WindowBackendFactory window, std::span<const BookWalk> bookWalks) {
  PlatformOptions options;
  int early = ParsePlatformOptions(argc, argv, options, programKeys);
  if (early >= 0) return early;
  if (!options.bookPath.empty() && !TakeBookWalk(options, bookWalks)) return 2;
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
  struct stat seen;
  const bool firstRun = stat(settings.c_str(), &seen) != 0 && errno == ENOENT;
  options = plat::LoadSettings(settings, PlatformOptions());
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseOptionArgs(args, BuildOptionSource(), options);  // as it was read once already
  options.keepPlace = true;
  options.firstRun = firstRun;
  const RunResult run = RunPlatform(options, program, window);
  if (run.windowLeft) plat::SaveSettings(settings, *run.windowLeft);
  return run.exitCode;
#endif
}

}  // namespace

int RunPlatformMain(int argc, char** argv, void (*program)(), const char* programKeys,
                    WindowBackendFactory window, std::span<const BookWalk> bookWalks) {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  // A reader gone from the pipe the program writes into, or a file grown past the limit set for
  // it, is a write that fails: said in one line, with the other files finished and exit code 2,
  // as a full disk is, rather than the end of the process with its files half written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const int code = RunMain(argc, argv, program, programKeys, window, bookWalks);
#if defined(__EMSCRIPTEN__)
  plat::WasmProgramEnded(code);  // the tab stays open: the page says how the program ended
#endif
  return code;
}

Shot CurrentScreen() { return plat::InRun() ? plat::ScreenShot() : Shot(); }
