// The web page backend: the essay in a browser tab, built with emscripten.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/runner.h"

std::unique_ptr<Backend> MakeWasmBackend(const PlatformOptions& options);

// Tells the page that the program has ended with `code`, so that it can say so.
void WasmProgramEnded(int code);
