// The headless backend: the screen lives in memory only and nobody types. Drawing takes no
// time, a Delay returns at once, and a wait with no scripted key left ends the run. Used for
// tests, recordings and shots (--headless).
#include <chrono>
#include <memory>

#include "platform/host.h"

namespace {

class HeadlessBackend final : public Backend {
 public:
  bool PacesDrawing() const override { return false; }
  bool SleepsInDelay() const override { return false; }
  bool HasTypist() const override { return false; }
  bool Available() override { return true; }
  bool OpenMode(int, int) override { return true; }
  void CloseMode() override {}
  void Present(const ShownScreen&) override {}
  bool Pump(KeyBuffer&) override { return true; }
  bool Wait(KeyBuffer&, int) override { return true; }
  uint64_t NowMicros() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
