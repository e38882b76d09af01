// Presenting frames through the X11 window system on the display in $DISPLAY (the benchmark
// script starts Xvfb, once with MIT-SHM and once without): a full frame of the main window's
// size whose every pixel changed, and a frame where only a progress-bar-sized strip changed.
// Each iteration ends with a round trip, so the time includes the server's drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/x11/X11WindowSystem.h"

namespace {

constexpr int kWidth = 670, kHeight = 420;

struct TScreen {
  TEventLoop Loop;
  std::unique_ptr<TX11WindowSystem> System = TX11WindowSystem::Connect(Loop);
  std::unique_ptr<TNativeWindow> Window;
  TScreen() {
    if (!System) return;
    TWindowParams params;
    params.Bounds = {100, 100, kWidth, kHeight};
    params.Title = "window bench";
    Window = System->CreateNativeWindow(params);
    Window->Show(true);
    Loop.PumpFor(200);
  }
  // Waits until the server has carried out everything sent so far.
  void Sync() {
    int x, y;
    System->CursorPos(x, y);
  }
};

std::vector<uint8_t> Frame(uint8_t shade) {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = shade;
    pixels[i + 1] = uint8_t(i >> 10);
    pixels[i + 2] = uint8_t(255 - shade);
    pixels[i + 3] = 255;
  }
  return pixels;
}

void PresentFullFrame(benchmark::State& state) {
  TScreen screen;
  if (!screen.Window) {
    state.SkipWithError("no X display");
    return;
  }
  const std::vector<uint8_t> a = Frame(10), b = Frame(200);
  bool flip = false;
  for (auto _ : state) {
    const auto& frame = flip ? a : b;
    flip = !flip;
    screen.Window->SetFrame(frame.data(), kWidth, kHeight, 0, TFramePixelFormat::Rgba);
    screen.Sync();
  }
  state.counters["shm"] = screen.System->SharedMemoryOffered() ? 1 : 0;
}
BENCHMARK(PresentFullFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void PresentProgressStrip(benchmark::State& state) {
  TScreen screen;
  if (!screen.Window) {
    state.SkipWithError("no X display");
    return;
  }
  std::vector<uint8_t> frame = Frame(10);
  int step = 0;
  for (auto _ : state) {
    // A 400 x 8 bar grows by a pixel column per frame.
    const int column = 120 + (step++ % 400);
    for (int y = 300; y < 308; ++y) frame[(size_t(y) * kWidth + size_t(column)) * 4 + 1] ^= 0xFF;
    screen.Window->SetFrame(frame.data(), kWidth, kHeight, 0, TFramePixelFormat::Rgba);
    screen.Sync();
  }
}
BENCHMARK(PresentProgressStrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
