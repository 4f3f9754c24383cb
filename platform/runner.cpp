// The platform runner: one run of the program on a new machine, with its backend and capture.
// It stands above the machine (core/), the capture and the backends and wires them together;
// none of them knows the others.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/capture/capture.h"
#include "platform/capture/settings_file.h"
#include "platform/core/internal.h"
#include "platform/core/keys.h"
#include "platform/core/machine.h"
#include "platform/core/options.h"
#include "platform/host.h"
#include "platform/platform.h"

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
  if (options.headless) return MakeHeadlessBackend();
  return window ? window(options) : nullptr;
}

}  // namespace

RunResult RunPlatform(const PlatformOptions& options, void (*program)(),
                      WindowBackendFactory window) {
  RunResult result;
  result.exitCode = 2;
  std::vector<KeyEntry> script;
  std::string error;
  if (!ParseKeyScript(options.keys, script, error)) {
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

  auto machine = std::make_unique<plat::Machine>(options, *backend, capture, std::move(script));
  plat::Machine* outer = plat::SetCurrentMachine(machine.get());
  plat::Capture* outerCapture = std::exchange(activeCapture, &capture);
  int code = 0;
#if defined(__cpp_exceptions)
  try {
    program();
  } catch (const ProgramEnd& end) { code = end.code; }
#else
  activeBackend = &backend;
  program();  // EndProgram, if it comes, does not come back here (EndRunInPlace)
  activeBackend = nullptr;
#endif
  std::fflush(stdout);
  // A run that went well but whose files could not all be written has not done what was
  // asked of it.
  code = capture.Finish(code);
  activeCapture = outerCapture;
  if (plat::ModeActive()) backend->CloseMode();
  PlatformOptions left = options;
  left.speed = machine->pacer.speed;
  if (backend->WindowLeft(left)) result.windowLeft = left;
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
void EndRunInPlace(int code) {
  std::fflush(stdout);
  if (activeCapture) code = activeCapture->Finish(code);
  if (activeBackend && *activeBackend) {
    if (plat::ModeActive()) (*activeBackend)->CloseMode();
    activeBackend->reset();
  }
  std::fflush(nullptr);
#if defined(__EMSCRIPTEN__)
  WasmProgramEnded(code);
  WasmHaltProgram();
#else
  std::_Exit(code);
#endif
}
#endif

int RunPlatformMain(int argc, char** argv, void (*program)(), WindowBackendFactory window,
                    const char* programKeys) {
  PlatformOptions options;
  int early = ParsePlatformOptions(argc, argv, options, programKeys);
  if (early >= 0) return early;
#if defined(__EMSCRIPTEN__)
  return RunPlatform(options, program, window).exitCode;
#else
  // A window's run starts from the settings the last one left, the command line over them,
  // and leaves its own for the next (settings_file.h). They are a convenience: a file that
  // cannot be read or written is said, and the run's exit code stays as it is.
  const std::string settings =
      options.headless || options.noSettings ? std::string() : plat::SettingsPath();
  if (settings.empty()) return RunPlatform(options, program, window).exitCode;
  options = plat::LoadSettings(settings, PlatformOptions());
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseOptionArgs(args, BuildOptionSource(), options);  // as it was read once already
  const RunResult run = RunPlatform(options, program, window);
  if (run.windowLeft) plat::SaveSettings(settings, *run.windowLeft);
  return run.exitCode;
#endif
}
