// Entry point: the platform runner starts the essay's main program.
#include "platform/runner.h"
#include "shell/globals.h"

#if defined(__EMSCRIPTEN__)
#include "platform/wasm_backend.h"
#elif defined(ROTAVEX_HAVE_SDL)
#include "platform/sdl_backend.h"
#endif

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
