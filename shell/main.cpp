// Entry point: the platform runner starts the essay's main program on this build's backend.
#include "platform/host.h"
#include "shell/globals.h"

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
  // The web page: the page hears of the end, since the tab stays open.
  const int code = RunPlatformMain(argc, argv, RotavexProgram, MakeWasmBackend);
  WasmProgramEnded(code);
  return code;
#elif defined(ROTAVEX_HAVE_SDL)
  return RunPlatformMain(argc, argv, RotavexProgram, MakeSdlBackend);
#else
  return RunPlatformMain(argc, argv, RotavexProgram, nullptr);
#endif
}
