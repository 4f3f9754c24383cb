// The table of this build's backends, and the entry point that runs on them. Compiled into the
// program (the rotavex_backends library) with the backends it links, so that a tool that runs
// the essay headless (the icon drawer, the benchmarks) links no window.
#include "platform/backends/backends.h"

#include <iterator>

namespace plat {

namespace {

constexpr BackendEntry kBackends[] = {
    {"headless", "memory only, keys from the key script", false, MakeHeadlessBackend},
#if defined(__EMSCRIPTEN__)
    {"web", "the web page's canvas", true, MakeWasmBackend},
#endif
#if defined(ROTAVEX_HAVE_WIN32)
    {"win32", "a Windows window", true, MakeWin32Backend},
#endif
#if defined(ROTAVEX_HAVE_SDL)
    {"sdl", "an SDL2 window", true, MakeSdlBackend},
#endif
};

// The first window of the table that can be made; null when this build has none.
std::unique_ptr<Backend> MakeBuildWindow(const PlatformOptions& options) {
  for (const BackendEntry& e : kBackends)
    if (e.window)
      if (std::unique_ptr<Backend> b = e.make(options)) return b;
  return nullptr;
}

bool BuildHasWindow() {
  for (const BackendEntry& e : kBackends)
    if (e.window) return true;
  return false;
}

}  // namespace

std::span<const BackendEntry> BuildBackends() { return kBackends; }

}  // namespace plat

int RunPlatformMain(int argc, char** argv, void (*program)(), const char* programKeys,
                    std::span<const BookWalk> bookWalks) {
  return RunPlatformMain(argc, argv, program, programKeys,
                         plat::BuildHasWindow() ? plat::MakeBuildWindow : nullptr, bookWalks);
}
