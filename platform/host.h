// ROTAVEX platform layer, the host's side: what main(), a backend author, the tests and the
// tools use. The essay itself sees only platform/platform.h.
//
//   platform/backend.h      the Backend contract: the keyboard buffer, the screen as shown,
//                           the display, input and time, PlainLine
//   platform/player_keys.h  the player's controls and the one table of their keys
//   platform/run.h          running: PlatformOptions in, RunResult out, RunPlatform
//
// Everything under platform/*/ is private to the platform library.
#pragma once

#include "platform/backend.h"
#include "platform/player_keys.h"
#include "platform/run.h"
