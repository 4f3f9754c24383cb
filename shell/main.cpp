// Entry point: the platform runner starts the essay's main program on this build's backend,
// with the essay's keys for --help.
#include "platform/host.h"
#include "shell/globals.h"
#include "shell/help.h"

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
  // The web page: the page hears of the end, since the tab stays open.
  const int code = RunPlatformMain(argc, argv, RotavexProgram, MakeWasmBackend, kEssayKeysHelp);
  WasmProgramEnded(code);
  return code;
#elif defined(ROTAVEX_HAVE_WIN32)
  return RunPlatformMain(argc, argv, RotavexProgram, MakeWin32Backend, kEssayKeysHelp);
#elif defined(ROTAVEX_HAVE_SDL)
  return RunPlatformMain(argc, argv, RotavexProgram, MakeSdlBackend, kEssayKeysHelp);
#else
  return RunPlatformMain(argc, argv, RotavexProgram, nullptr, kEssayKeysHelp);
#endif
}
