// The POSIX signals that end a run as closing the window does, for the backends that watch
// them (headless, the SDL window): INT, TERM and HUP, then the other signals whose default is to
// end the program where it stands, so that its files are finished whichever comes. The others
// are taken only while they are at that default: a handler someone else put there (a fuzzer's
// or a profiler's timer) is theirs.
#pragma once

#include "platform/private.h"

#include <signal.h>

#include <cstddef>

namespace plat {

constexpr int kQuitSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU};
// The first ones, taken whatever handler they have (unless ignored).
constexpr size_t kAlwaysQuitSignals = 3;

}  // namespace plat
