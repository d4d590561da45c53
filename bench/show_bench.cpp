// The portable part of showing the overlay: a fresh capture (buffers made, alpha set, the
// blurred copy) moved into the state, the drawing reset and the toolbar placed. The screen
// behind the seam is the test fake, black, so the figure leaves out only the system's own
// copy of the screen. Beside it, a plain copy of a buffer of the capture's size.
#include "app/show_hide.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "overlay/history.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace zeplar {
namespace {

void set_desktop(int32_t width, int32_t height) {
    fake::reset_screen();
    fake::reset_window();
    fake::screen().rect = ScreenRect{0, 0, width, height};
    fake::screen().displays = {DisplayEntry{true, 0, 0, width, height, true}};
}

void BM_ShowOverlay(benchmark::State& run) {
    const auto width = static_cast<int32_t>(run.range(0));
    const auto height = static_cast<int32_t>(run.range(1));
    set_desktop(width, height);
    OverlayState state;
    show_overlay(&state); // the first show sizes everything once
    for (auto _ : run) {
        run.PauseTiming();
        // A drawing to throw away, as a real show finds it.
        for (int i = 0; i < 200; ++i) {
            push_shape(state.history,
                       Shape{{1, 2, 3}, FreehandShape{4, 1, std::vector<Point>(100)}});
        }
        fake::window_log().calls.clear();
        fake::screen().calls.clear();
        run.ResumeTiming();
        show_overlay(&state);
        benchmark::DoNotOptimize(state.blurred_pixels.data());
    }
    run.SetBytesProcessed(run.iterations() * int64_t{width} * height * 4);
}

void BM_PlainCopyOfCaptureSize(benchmark::State& run) {
    const size_t size = size_t(run.range(0)) * size_t(run.range(1)) * 4;
    const PixelBuffer source(size, 7);
    for (auto _ : run) {
        PixelBuffer copy(size);
        std::memcpy(copy.data(), source.data(), size);
        benchmark::DoNotOptimize(copy.data());
    }
    run.SetBytesProcessed(run.iterations() * int64_t(size));
}

BENCHMARK(BM_ShowOverlay)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOfCaptureSize)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zeplar
