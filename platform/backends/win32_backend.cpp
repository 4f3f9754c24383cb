/*
 * Provides a backend factory that ignores its options and returns null.
 */
#include "platform/host.h"
std::unique_ptr<Backend> MakeWin32Backend(const PlatformOptions&) { return nullptr; }
