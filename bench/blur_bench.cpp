// The blurred copy made at every show against a plain copy of the same capture, on a 4K and a
// three-display 4K desktop.
#include "base/parallel.h"
#include "capture/blur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <utility>

namespace zeplar {
namespace {

struct Bgr {
    uint8_t b, g, r;
};

// A desktop-like picture: a gradient wallpaper, windows with title bars and flat client
// areas, lines of dark text-like strokes, a few photo-like gradient panels and a task bar.
// Deterministic, so every run blurs the same picture.
PixelBuffer desktop_picture(uint32_t w, uint32_t h) {
    PixelBuffer p(size_t{w} * h * 4);
    auto put = [&](uint32_t x, uint32_t y, Bgr c) {
        uint8_t* q = p.data() + (size_t{y} * w + x) * 4;
        q[0] = c.b;
        q[1] = c.g;
        q[2] = c.r;
        q[3] = 255;
    };
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Bgr c) {
        for (uint32_t y = y0; y < std::min(y1, h); ++y) {
            for (uint32_t x = x0; x < std::min(x1, w); ++x) {
                put(x, y, c);
            }
        }
    };
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            put(x, y,
                Bgr{static_cast<uint8_t>(120 + 100 * y / h), static_cast<uint8_t>(60 + 80 * x / w),
                    static_cast<uint8_t>(30 + 40 * (x + y) / (w + h))});
        }
    }
    std::mt19937 rng(2024);
    const uint32_t windows = 6 * (w / 1920 + 1);
    for (uint32_t i = 0; i < windows; ++i) {
        const uint32_t ww = 500 + rng() % 900;
        const uint32_t wh = 300 + rng() % 700;
        const uint32_t x0 = rng() % (w > ww ? w - ww : 1);
        const uint32_t y0 = rng() % (h > wh + 48 ? h - wh - 48 : 1);
        fill(x0, y0, x0 + ww, y0 + 32, Bgr{200, 120, 40});        // title bar
        fill(x0, y0 + 32, x0 + ww, y0 + wh, Bgr{250, 250, 250});  // client area
        fill(x0, y0 + 32, x0 + 180, y0 + wh, Bgr{238, 236, 235}); // side panel
        if (i % 3 == 0) {                                         // a photo-like panel
            for (uint32_t y = y0 + 60; y < std::min(y0 + wh - 20, h); ++y) {
                for (uint32_t x = x0 + 200; x < std::min(x0 + ww - 20, w); ++x) {
                    put(x, y,
                        Bgr{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3),
                            static_cast<uint8_t>((x ^ y) & 0xFF)});
                }
            }
            continue;
        }
        // Lines of text: words of 1-pixel-wide glyph strokes of varied height.
        for (uint32_t line = y0 + 48; line + 14 < y0 + wh; line += 20) {
            uint32_t x = x0 + 196;
            while (x + 60 < x0 + ww) {
                const uint32_t word = 3 + rng() % 9;
                for (uint32_t g = 0; g < word && x < w; ++g, x += 7) {
                    const uint32_t top = line + (rng() % 3 == 0 ? 0 : 4);
                    fill(x, top, x + 1, line + 12, Bgr{30, 30, 30});
                    fill(x + 1, line + 11, x + 5, line + 12, Bgr{30, 30, 30});
                    if (rng() % 2) {
                        fill(x + 4, top + 2, x + 5, line + 12, Bgr{30, 30, 30});
                    }
                }
                x += 8;
            }
        }
    }
    fill(0, h - 48, w, h, Bgr{40, 32, 28}); // task bar
    for (uint32_t x = 16; x + 32 < w; x += 56) {
        fill(x, h - 40, x + 32, h - 8, Bgr{static_cast<uint8_t>(x), 160, 220});
    }
    return p;
}

const PixelBuffer& picture(uint32_t w, uint32_t h) {
    static std::map<std::pair<uint32_t, uint32_t>, PixelBuffer> cache;
    auto& p = cache[{w, h}];
    if (p.empty()) {
        p = desktop_picture(w, h);
    }
    return p;
}

// What a copy of the capture costs: a fresh buffer of the same size (as the blur allocates
// its result) filled by memcpy.
std::unique_ptr<uint8_t[]> plain_copy(const PixelBuffer& src) {
    std::unique_ptr<uint8_t[]> dst(new uint8_t[src.size()]);
    std::memcpy(dst.get(), src.data(), src.size());
    return dst;
}

void BM_BlurCapture(benchmark::State& state) {
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    const PixelBuffer& src = picture(w, h);
    for (auto _ : state) {
        PixelBuffer out = blur_capture(src, w, h);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_PlainCopy(benchmark::State& state) {
    const PixelBuffer& src =
        picture(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    for (auto _ : state) {
        auto out = plain_copy(src);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

// A copy and a blur in turn in every iteration, so both meet the same caches and allocator;
// the reported time is the blur's, and blur_per_copy is the ratio of the two totals.
template <class Copy, class Blur>
void copy_then_blur(benchmark::State& state, Copy copy, Blur blur) {
    using Clock = std::chrono::steady_clock;
    double blur_seconds = 0;
    double copy_seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        copy();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        blur();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double blurred = std::chrono::duration<double>(t2 - t1).count();
        copy_seconds += std::chrono::duration<double>(t1 - t0).count();
        blur_seconds += blurred;
        state.SetIterationTime(blurred);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["blur_ms"] = 1e3 * blur_seconds / n;
    state.counters["copy_ms"] = 1e3 * copy_seconds / n;
    state.counters["blur_per_copy"] = copy_seconds > 0 ? blur_seconds / copy_seconds : 0;
}

// Both pay for fresh memory, as the first show does; the bar for blur_per_copy is <= 0.8 at
// 3840 x 2160.
void BM_BlurAgainstCopy(benchmark::State& state) {
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    const PixelBuffer& src = picture(w, h);
    copy_then_blur(
        state,
        [&] {
            auto out = plain_copy(src);
            benchmark::DoNotOptimize(out.get());
        },
        [&] {
            PixelBuffer out = blur_capture(src, w, h);
            benchmark::DoNotOptimize(out.data());
        });
}

// The same with storage kept from the last round, as every show after the first finds it:
// the blur refills its result and the copy its destination, so neither pays for fresh memory.
// As in a show, where the blur follows the screen copy, the blur's workers are woken as the
// copy starts. The bar for blur_per_copy is <= 0.8 at 3840 x 2160.
void BM_BlurIntoAgainstCopy(benchmark::State& state) {
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    const PixelBuffer& src = picture(w, h);
    PixelBuffer copy(src.size());
    PixelBuffer blurred;
    blur_capture_into(src, w, h, blurred);
    copy_then_blur(
        state,
        [&] {
            get_ready_for_parallel_work(MEMORY_BOUND_THREADS);
            std::memcpy(copy.data(), src.data(), src.size());
            benchmark::DoNotOptimize(copy.data());
        },
        [&] {
            blur_capture_into(src, w, h, blurred);
            benchmark::DoNotOptimize(blurred.data());
        });
}

// The blur cut into a given number of parts (1: the calling thread alone).
void BM_BlurParts(benchmark::State& state) {
    const PixelBuffer& src = picture(3840, 2160);
    PixelBuffer blurred;
    const auto parts = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        blur_capture_into(src, 3840, 2160, blurred, parts);
        benchmark::DoNotOptimize(blurred.data());
        benchmark::ClobberMemory();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({3840, 2160})->Args({11520, 2160})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BlurCapture)->Apply(sizes);
BENCHMARK(BM_PlainCopy)->Apply(sizes);
BENCHMARK(BM_BlurAgainstCopy)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_BlurIntoAgainstCopy)->Apply(sizes)->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_BlurParts)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zeplar
