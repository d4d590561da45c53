// The portable part of showing the overlay: a fresh capture into the buffers the last show
// left (alpha set, the blurred copy), the drawing reset and the toolbar placed. The screen
// behind the seam is the test fake, black. BM_ShowOverlay includes the fake's own writing of
// the pixels; BM_ShowAgainstCopy takes it out, leaving only the program's part, and runs a
// plain copy of the capture's bytes beside it.
#include "capture/blur.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "heap_counter.h"
#include "input/show_hide.h"
#include "overlay/history.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
        benchmark::DoNotOptimize(state.screen_pixels.data());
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

// A show and a plain copy of the capture's bytes (into a buffer kept from round to round) in
// turn, so both meet the same caches. The fake screen writes its black picture into the
// capture as the system's copy would; that time is taken out, so show_ms is the program's own
// part of a show and show_per_copy its ratio to the copy (the bar is <= 1). picture_buffers
// is the most picture-sized memory held at once during a show, in pictures: the state's
// buffers (the blurred copy's once something has read it, which nothing here does) plus
// whatever the show allocates on top.
void BM_ShowAgainstCopy(benchmark::State& run) {
    using Clock = std::chrono::steady_clock;
    const auto width = static_cast<int32_t>(run.range(0));
    const auto height = static_cast<int32_t>(run.range(1));
    set_desktop(width, height);
    Clock::time_point copy_start;
    double system_seconds = 0;
    fake::screen().on_copy = [&] { copy_start = Clock::now(); };
    fake::screen().on_copied = [&] {
        system_seconds += std::chrono::duration<double>(Clock::now() - copy_start).count();
    };
    OverlayState state;
    show_overlay(&state); // the first show sizes everything once
    const size_t size = size_t(width) * size_t(height) * 4;
    const PixelBuffer source(size, 7);
    PixelBuffer copy(size);
    double show_seconds = 0;
    double copy_seconds = 0;
    size_t peak = 0;
    for (auto _ : run) {
        for (int i = 0; i < 200; ++i) { // a drawing to throw away, as a real show finds it
            push_shape(state.history,
                       Shape{{1, 2, 3}, FreehandShape{4, 1, std::vector<Point>(100)}});
        }
        fake::window_log().calls.clear();
        fake::screen().calls.clear();
        fake::screen().copy_targets.clear();

        const auto t0 = Clock::now();
        std::memcpy(copy.data(), source.data(), size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const double system_before = system_seconds;
        bench::start_heap_count();
        show_overlay(&state);
        benchmark::ClobberMemory();
        const bench::HeapCount heap = bench::stop_heap_count();
        const auto t2 = Clock::now();
        const double show =
            std::chrono::duration<double>(t2 - t1).count() - (system_seconds - system_before);
        peak = std::max(peak, heap.peak_bytes);
        show_seconds += show;
        copy_seconds += std::chrono::duration<double>(t1 - t0).count();
        run.SetIterationTime(show);
    }
    const double n = static_cast<double>(run.iterations());
    run.counters["show_ms"] = 1e3 * show_seconds / n;
    run.counters["system_copy_ms"] = 1e3 * system_seconds / (n + 1);
    run.counters["copy_ms"] = 1e3 * copy_seconds / n;
    run.counters["show_per_copy"] = copy_seconds > 0 ? show_seconds / copy_seconds : 0;
    run.counters["picture_buffers"] =
        static_cast<double>(state.screen_pixels.size() +
                            (state.blurred_pixels.made() ? state.blurred_pixels.size() : 0) +
                            peak) /
        static_cast<double>(size);
    fake::screen().on_copy = nullptr;
    fake::screen().on_copied = nullptr;
}

// A show's own pass over the copied pixels alone (the alpha bytes and the blur's samples) on
// a given number of bands (0: as a show picks), against a plain copy of the same bytes in
// turn, as BM_ShowAgainstCopy: how many threads the pass is worth waking.
void BM_KeepBlurAgainstCopy(benchmark::State& run) {
    using Clock = std::chrono::steady_clock;
    const auto width = static_cast<uint32_t>(run.range(0));
    const auto height = static_cast<uint32_t>(run.range(1));
    const auto parts = static_cast<unsigned>(run.range(2));
    const size_t size = size_t{width} * height * 4;
    PixelBuffer pixels(size, 7);
    BlurredPixels blurred;
    const PixelBuffer source(size, 7);
    PixelBuffer copy(size);
    double pass_seconds = 0;
    double copy_seconds = 0;
    for (auto _ : run) {
        const auto t0 = Clock::now();
        std::memcpy(copy.data(), source.data(), size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        make_opaque_and_keep_blur(pixels, width, height, blurred, parts);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        pass_seconds += std::chrono::duration<double>(t2 - t1).count();
        copy_seconds += std::chrono::duration<double>(t1 - t0).count();
        run.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    run.counters["pass_per_copy"] = copy_seconds > 0 ? pass_seconds / copy_seconds : 0;
}

BENCHMARK(BM_ShowOverlay)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAgainstCopy)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_KeepBlurAgainstCopy)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3, 4, 6, 8}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PlainCopyOfCaptureSize)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zeplar
