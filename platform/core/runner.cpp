// The platform runner: one run of the program on a fresh machine, with its backend and capture.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/capture.h"
#include "platform/core/internal.h"
#include "platform/core/keys.h"
#include "platform/core/machine.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Null outside a run. RunPlatform installs a machine here and puts the previous one back at the
// end, so runs can nest.
Machine* current = nullptr;

// What the last run left, for the tests and tools that read it after it ended.
struct LastRun {
  std::vector<std::string> trace;
  std::vector<Shot> shots;
  RunCounts counts;
  Shot screen;
};
LastRun last;

}  // namespace

Machine::Machine(const PlatformOptions& o, Backend& b, RunWatcher& w, std::vector<KeyEntry> keys)
    : options(o), backend(b), watcher(w), script(std::move(keys)), pacer(o.speed) {}

// Dereferences without a check, so call it only while InRun() is true.
Machine& M() { return *current; }
bool InRun() { return current != nullptr; }
Machine* SetCurrentMachine(Machine* m) {
  Machine* was = current;
  current = m;
  return was;
}

// The stretch is the number of operations since the last keyboard read, and a budget of 0 turns
// the limit off. With a budget of 1000, the 1001st operation in a row ends the run.
void NoteOperation() {
  Machine& m = M();
  ++m.counts.operations;
  if (++m.stretch > m.counts.longestStretch) m.counts.longestStretch = m.stretch;
  const uint64_t budget = m.options.drawingBudget;
  if (budget != 0 && m.stretch > budget) {
    std::fprintf(stderr, "rotavex: %llu drawing operations without a keyboard read\n",
                 static_cast<unsigned long long>(m.stretch));
    // Cleared before ending, so an operation counted after this starts a new stretch instead of
    // exceeding the budget again at once.
    m.stretch = 0;
    EndProgram(kStuckExitCode);
  }
}

// Blocking reads count as waits and the others as polls; either kind restarts the stretch.
void NoteKeyboardRead(bool blocking) {
  Machine& m = M();
  ++(blocking ? m.counts.waits : m.counts.polls);
  m.stretch = 0;
}

[[noreturn]] void QuitNow() { EndProgram(M().backend.QuitCode()); }

void PlainLine(const std::string& text) {
  // Buffered program output goes out first, so the message follows it when both streams share a
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "rotavex: %s\n", text.c_str());
}

}  // namespace plat

using namespace plat;

const std::vector<std::string>& TraceLines() { return last.trace; }
const std::vector<Shot>& ShotsTaken() { return last.shots; }
// During a run this refers to the live machine's counts, which go away with it; copy them to keep
// them longer.
const RunCounts& LastRunCounts() { return InRun() ? M().counts : last.counts; }
Shot CurrentScreen() { return InRun() ? ScreenShot() : last.screen; }

// ================================================================= running

int RunPlatform(const PlatformOptions& options, void (*program)(), WindowBackendFactory window) {
  // Emptied before the first check, so a run refused with code 2 leaves no results of an earlier
  // one.
  last = LastRun();
  std::vector<KeyEntry> script;
  std::string error;
  if (!ParseKeyScript(options.keys, script, error)) {
    std::cerr << "rotavex: bad key script: " << error << "\n";
    return 2;
  }
  const char* paceLog = std::getenv("ROTAVEX_PACE_LOG");
  Capture capture(options, paceLog ? paceLog : "");
  if (!capture.OpenFiles(error)) {
    std::cerr << "rotavex: " << error << "\n";
    return 2;
  }
  // Headless wins even when a window factory is given; with neither, the pointer stays null and
  // the run is refused.
  std::unique_ptr<Backend> backend =
      options.headless ? MakeHeadlessBackend() : window ? window(options) : nullptr;
  if (!backend) {
    std::cerr << "rotavex: this build has no window; run it with --headless\n";
    return 2;
  }
  if (!capture.StartRecording(error)) {
    std::cerr << "rotavex: " << error << "\n";
    return 2;
  }

  // Declared after the backend and the capture it is handed by reference, so it is destroyed
  // before them.
  auto machine = std::make_unique<Machine>(options, *backend, capture, std::move(script));
  Machine* outer = SetCurrentMachine(machine.get());
  int code = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  std::fflush(stdout);
  capture.Finish(code);
  if (ModeActive()) backend->CloseMode();
  // Results are gathered while this machine is still current, since ScreenShot is meant for the
  // run in progress.
  last.counts = machine->counts;
  last.screen = ScreenShot();
  last.trace = capture.TakeTraceLines();
  last.shots = capture.TakeShots();
  SetCurrentMachine(outer);
  return code;
}

int RunPlatformMain(int argc, char** argv, void (*program)(), WindowBackendFactory window,
                    const char* programKeys) {
  PlatformOptions options;
  // A negative result means carry on; zero or more is an exit code, returned without starting a
  // run.
  int early = ParsePlatformOptions(argc, argv, options, programKeys);
  if (early >= 0) return early;
  return RunPlatform(options, program, window);
}
