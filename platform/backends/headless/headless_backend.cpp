// The headless backend: the screen lives in memory only and nobody types. Drawing takes no
// time, a Delay returns at once, and a wait with no scripted key left ends the run. Used for
// tests, recordings and shots (--headless).
//
// It is the smallest backend, and the one to copy for a new one. A backend implements Backend
// (platform/backend.h), including platform/host.h and its own helpers in platform/backends/:
//   1. The three behaviours: PacesDrawing, SleepsInDelay, HasTypist.
//   2. The display: Available (false makes DetectGraph find no graphics), OpenMode, CloseMode,
//      and Present, which shows a finished screen. A window derives from WindowBackend
//      (window/window_backend.h) and picks a Presenter (window/presenter.h) when its window is
//      made; the base then converts, shows and keeps to the display's refresh.
//   3. Input and time: Pump (the keys typed, without blocking), Wait (the same, blocking up to
//      a timeout), NowMicros; both return false once the user asked to quit, and QuitCode and
//      QuitAsked say how (here: the signals below).
//   4. What it has beyond that, where backend.h's defaults do nothing: the player's controls
//      (TakeControl, ShowPlayerState, CopyText), Presenting, ShowTexts, PlaceReached, WindowLeft.
//   5. A factory, declared in backends.h (MakeHeadlessBackend below), that returns null when
//      the backend cannot be made.
// Then it is registered: a row in the table in platform/backends/backends.cpp (its name, what
// it shows through, whether a person sits at it, the factory), under the #if of the builds that
// have it; and a target in platform/platform.cmake, rotavex_backend_NAME with its sources and
// the ROTAVEX_HAVE_NAME define that #if tests, added to the list linked into rotavex_backends.
// (This backend is in every build: it is compiled into rotavex_platform and its row is first.)
//
// SIGINT, SIGTERM and SIGHUP end the run as they end the window's, with exit code 130, 143 and
// 129 and the run's files finished (the recording closed, the trace whole). A signal the
// program was started ignoring (nohup, a shell without job control) stays ignored. On Windows
// the console's Ctrl+C and Ctrl+Break count as SIGINT and its closing as SIGHUP
// (platform/backends/win32/win32_quit.h).
#ifdef _WIN32
#include "platform/backends/win32/win32_quit.h"
#else
#include <signal.h>

#include "platform/backends/quit_signals.h"
#endif

#include <chrono>
#include <csignal>
#include <memory>

#include "platform/backends/backends.h"
#include "platform/host.h"

namespace {

#ifdef _WIN32
// The console's quit events, through the flag win32_quit.h keeps.
class QuitWatch {
 public:
  QuitWatch() { WatchConsoleQuit(); }
  ~QuitWatch() { UnwatchConsoleQuit(); }
  static int Signal() { return ConsoleQuitSignal(); }
};
#else
volatile std::sig_atomic_t quitSignal = 0;
using plat::kAlwaysQuitSignals;
using plat::kQuitSignals;

void NoteQuitSignal(int sig) {
  if (quitSignal == 0) quitSignal = sig;
}

// The POSIX signals: a handler of ours while the backend lives, the one before it afterwards.
class QuitWatch {
 public:
  QuitWatch() {
    quitSignal = 0;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
      struct sigaction ours {};
      ours.sa_handler = NoteQuitSignal;
      sigemptyset(&ours.sa_mask);
      watched_[i] = sigaction(kQuitSignals[i], nullptr, &before_[i]) == 0 &&
                    before_[i].sa_handler != SIG_IGN &&
                    (i < kAlwaysQuitSignals ||
                     (before_[i].sa_handler == SIG_DFL && !(before_[i].sa_flags & SA_SIGINFO))) &&
                    sigaction(kQuitSignals[i], &ours, nullptr) == 0;
    }
  }
  ~QuitWatch() {
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
      if (watched_[i]) sigaction(kQuitSignals[i], &before_[i], nullptr);
  }
  static int Signal() { return quitSignal; }

 private:
  struct sigaction before_[std::size(kQuitSignals)] = {};
  bool watched_[std::size(kQuitSignals)] = {};
};
#endif

class HeadlessBackend final : public Backend {
 public:
  bool PacesDrawing() const override { return false; }
  bool SleepsInDelay() const override { return false; }
  bool HasTypist() const override { return false; }
  bool Available() override { return true; }
  bool OpenMode(int, int) override { return true; }
  void CloseMode() override {}
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override { return QuitWatch::Signal() == 0; }
  bool Wait(KeyBuffer&, int) override { return QuitWatch::Signal() == 0; }
  uint64_t NowMicros() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }
  int QuitCode() const override { return QuitWatch::Signal() ? 128 + QuitWatch::Signal() : 0; }
  bool QuitAsked() const override { return QuitWatch::Signal() != 0; }

 private:
  QuitWatch quit_;
};

}  // namespace

std::unique_ptr<Backend> plat::MakeHeadlessBackend(const PlatformOptions&) {
  return std::make_unique<HeadlessBackend>();
}
