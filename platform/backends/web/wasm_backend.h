// What the runner tells the web page's backend beyond the contract: the page has no process to
// end, so it hears of the program's end, and a run ended where it stands is halted for good.
#pragma once

#include "platform/private.h"

namespace plat {

// Tells the page that the program has ended with `code`, so that it can say so.
void WasmProgramEnded(int code);
// Stops the page's program for good where it stands: it is suspended and never resumed.
[[noreturn]] void WasmHaltProgram();

}  // namespace plat
