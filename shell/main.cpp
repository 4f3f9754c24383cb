// Entry point: the platform runs the essay's main program on this build's backends, with the
// essay's keys for --help and its walk for --book (the page writes no book).
#include "platform/run.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "shell/walk.h"

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
  return RunPlatformMain(argc, argv, RotavexProgram, kEssayKeysHelp);
#else
  static const std::string vga = EssayWalk(14), ega = EssayWalk(10), cga = EssayWalk(6);
  const BookWalk walks[] = {{"vga", vga.c_str()}, {"ega", ega.c_str()}, {"cga", cga.c_str()}};
  return RunPlatformMain(argc, argv, RotavexProgram, kEssayKeysHelp, walks);
#endif
}
