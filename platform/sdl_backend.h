// The SDL2 window backend.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/runner.h"

std::unique_ptr<Backend> MakeSdlBackend(const PlatformOptions& options);
