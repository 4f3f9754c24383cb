// Guard of the platform library's private headers (every folder under platform/): they are
// compiled only into the library and its white-box tests, which define ROTAVEX_PLATFORM_PRIVATE.
// The essay includes platform/platform.h; main() and backends in other trees platform/host.h.
#pragma once

#ifndef ROTAVEX_PLATFORM_PRIVATE
#error "a private header of the platform library: include platform/platform.h (or platform/host.h)"
#endif
