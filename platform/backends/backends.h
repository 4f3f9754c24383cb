// platform/backends/: one folder per backend (headless/, sdl/, win32/, web/, and window/ for
// what the two windows share), each written from the contract in platform/backend.h alone.
//
// The backends of this build and how one is chosen: a table, the headless backend first and
// then the windows in the order they are tried, as a platform layer's bootstrap list of video
// drivers is. A new backend adds its factory here and a row to the table in backends.cpp;
// platform/backends/headless/headless_backend.cpp is the template to start from.
#pragma once

#include "platform/private.h"

#include <memory>
#include <span>

#include "platform/backend.h"
#include "platform/run.h"

namespace plat {

struct BackendEntry {
  const char* name;  // "headless", "sdl", "win32", "web"
  const char* what;  // what it shows through, in a few words
  bool window;       // a window (or page) with a person at it, rather than memory alone
  std::unique_ptr<Backend> (*make)(const PlatformOptions& options);  // null when it cannot
};

// The rows of this build's table (backends.cpp, compiled with the backends the program links).
std::span<const BackendEntry> BuildBackends();

// Each backend's factory, defined in its own folder.
std::unique_ptr<Backend> MakeHeadlessBackend(const PlatformOptions& options);
std::unique_ptr<Backend> MakeSdlBackend(const PlatformOptions& options);    // sdl/, with SDL2
std::unique_ptr<Backend> MakeWin32Backend(const PlatformOptions& options);  // win32/, Windows
std::unique_ptr<Backend> MakeWasmBackend(const PlatformOptions& options);   // web/, the page

}  // namespace plat
