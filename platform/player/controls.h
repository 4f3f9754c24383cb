// The player's controls (platform/host.h, Control): the speed ladder the machine steps along.
// The key table, the title and the help lines are in controls.cpp too.
#pragma once

#include "platform/private.h"

#include "platform/host.h"

// The speed one step down (kSlower) or up (kFaster) the ladder 1/4, 1/2, 1, 2, 4, 8, max from
// `speed` (0: max). A speed between two steps goes to the nearer one in that direction; below
// 1/4 there is no step down, above max none up.
double StepSpeed(double speed, Control step);
