// Entry point: the platform runs the essay's main program on this build's backends, with the
// essay's keys for --help.
#include "platform/run.h"
#include "shell/globals.h"
#include "shell/help.h"

int main(int argc, char** argv) {
  return RunPlatformMain(argc, argv, RotavexProgram, kEssayKeysHelp);
}
