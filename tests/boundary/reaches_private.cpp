// Built as part of the essay's target by the ctest build.essay_cannot_include_private_headers,
// which passes only when this fails to compile: the essay may not include the platform's
// private headers.
#include "platform/machine/machine.h"

int main() { return 0; }
