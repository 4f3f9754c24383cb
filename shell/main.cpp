// Entry point: the platform runner starts the essay's main program.
#include "platform/runner.h"
#include "shell/globals.h"

#ifdef ROTAVEX_HAVE_SDL
#include "platform/sdl_backend.h"
#endif

int main(int argc, char** argv) {
#ifdef ROTAVEX_HAVE_SDL
  return RunPlatformMain(argc, argv, RotavexProgram, MakeSdlBackend);
#else
  return RunPlatformMain(argc, argv, RotavexProgram, nullptr);
#endif
}
