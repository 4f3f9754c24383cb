// Placeholder pacer: no emulated time yet, so nothing is slowed down.
#include "platform/pacing.h"

void PaceCharge(PaceKind, long) {}
void PaceSync() {}
