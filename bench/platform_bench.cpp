// Speed of the graphics layer's block and pen operations, each beside a memcpy of the same
// number of pixels, and of the keyboard's record as a run grows. Run: build/rotavex_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

// Times drawing calls against plain memory copies, on a screen held in memory. main passes RunAll
// to RunPlatform, and RunAll sets the graphics mode before the library runs the registered
// benchmarks, because they draw without setting one themselves. Pen, fill and text settings are
// shared state that outlasts the benchmark that made them.
void Memcpy(benchmark::State& state, size_t pixels) {
  std::vector<uint8_t> a(pixels, 1), b(pixels);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), pixels);
    // Nothing reads b, so without these two calls the compiler could drop the copy.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

void BM_FullScreenBar(benchmark::State& state) {
  SetFillStyle(1, 9);
  for (auto _ : state) Bar(0, 0, 639, 479);
}
void BM_MemcpyFullScreen(benchmark::State& state) { Memcpy(state, 640 * 480); }

void* FrameImage() {
  static void* img = nullptr;
  // Captured once, on the first call; callers fetch it before their timed loop, so neither the
  // allocation nor this capture is measured.
  if (!img) {
    img = Allocate(ImageSize(18, 0, 258, 227));
    GetImage(18, 0, 258, 227, img);
  }
  return img;
}
void BM_PutImageCopy(benchmark::State& state) {
  void* img = FrameImage();
  for (auto _ : state) PutImage(18, 0, img, 0);
}
void BM_PutImageXor(benchmark::State& state) {
  void* img = FrameImage();
  for (auto _ : state) PutImage(18, 0, img, 1);
}
void BM_GetImage(benchmark::State& state) {
  void* img = FrameImage();
  for (auto _ : state) GetImage(18, 0, 258, 227, img);
}
// Both corners count: 258 - 18 + 1 = 241 columns and 227 - 0 + 1 = 228 rows.
void BM_MemcpyFrame(benchmark::State& state) { Memcpy(state, 241 * 228); }

// A ball as the lattice summary fills one: concentric thick circles two pixels apart.
void BM_ThickBall(benchmark::State& state) {
  SetLineStyle(0, 0, 3);
  SetColor(12);
  for (auto _ : state)
    for (int r = 41; r >= 1; r -= 2) Circle(300, 240, r);
  SetLineStyle(0, 0, 1);
}
void BM_MemcpyBall(benchmark::State& state) { Memcpy(state, 83 * 83); }

void BM_StrokedTextLine(benchmark::State& state) {
  SetTextStyle(2, 0, 7);
  SetColor(15);
  for (auto _ : state) OutTextXY(20, 200, "THE SPINNERS TURN ABOVE THE WALL OF EQUAL SPHERES 52");
}
void BM_MemcpyTextLine(benchmark::State& state) { Memcpy(state, 600 * 16); }

BENCHMARK(BM_FullScreenBar);
BENCHMARK(BM_MemcpyFullScreen);
BENCHMARK(BM_PutImageCopy);
BENCHMARK(BM_PutImageXor);
BENCHMARK(BM_GetImage);
BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_ThickBall);
BENCHMARK(BM_MemcpyBall);
BENCHMARK(BM_StrokedTextLine);
BENCHMARK(BM_MemcpyTextLine);

// RunAll takes no arguments, so main must store the command line here before RunPlatform starts
// it.
int argcSaved;
char** argvSaved;

// A run that reads a key at every wait until Q, as a reader goes through screen after screen:
// the keyboard's record and the places grow with it. Its cost per key must not grow with the
// number of keys (4,000 and 16,000 keys: the second about four times the first).
void ReadUntilQ() {
  while (ReadKey() != 'Q') {}
}
void BM_RecordedKeys(benchmark::State& state) {
  PlatformOptions o;
  o.headless = true;
  o.keys = std::string(size_t(state.range(0)), 'x') + "Q";
  for (auto _ : state) benchmark::DoNotOptimize(RunPlatform(o, ReadUntilQ, nullptr).record);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RecordedKeys)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void RunAll() {
  int d = kVGA, m = 2;
  InitGraph(d, m, "");
  benchmark::Initialize(&argcSaved, argvSaved);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  argcSaved = argc;
  argvSaved = argv;
  PlatformOptions o;
  o.headless = true;
  return RunPlatform(o, RunAll, nullptr).exitCode;
}
