// The console's quit events (win32_quit.h).
#include "platform/backends/win32/win32_quit.h"

#include <windows.h>

#include <atomic>

namespace {

constexpr int kSigHup = 1, kSigInt = 2;  // as POSIX numbers them

// Set by the handler, which Windows calls on a thread of its own.
std::atomic<int> quitSignal{0};
int watching = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int expected = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: quitSignal.compare_exchange_strong(expected, kSigInt); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      quitSignal.compare_exchange_strong(expected, kSigHup);
      // Windows ends the process once this returns: the run finishes its files and ends the
      // process itself meanwhile (Windows allows a few seconds).
      Sleep(INFINITE);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void WatchConsoleQuit() {
  if (watching++ > 0) return;
  quitSignal = 0;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void UnwatchConsoleQuit() {
  if (watching == 0 || --watching > 0) return;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

int ConsoleQuitSignal() { return quitSignal.load(); }
