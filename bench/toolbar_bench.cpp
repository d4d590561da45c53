// What the toolbar and an open menu add to a frame. The recording canvas only counts the
// primitives, so the figures are the layout and drawing code's own cost, not Direct2D's. The
// frame without them (the one a screen capture draws) is measured in the same loop, in turn
// with the full frame, so both meet the same caches.
#include "fakes/canvas_recorder.h"
#include "heap_counter.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "ui/toolbar.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace zeplar {
namespace {

// A 4K overlay with a modest drawing: what a presenter has after a few minutes.
OverlayState annotated(MenuKind menu) {
    fake::reset_canvas();
    fake::canvas().keep_calls = false;
    OverlayState state;
    state.width = 3840;
    state.height = 2160;
    state.render = create_render_context(nullptr, state.width, state.height);
    state.screen_pixels.assign(size_t{state.width} * state.height * 4, 90);
    state.blurred_pixels = state.screen_pixels;
    refresh_capture_bitmaps(state);
    const Rgb colour{255, 59, 48};
    for (int i = 0; i < 50; ++i) {
        const Point a{40.0f * static_cast<float>(i), 300.0f + 10.0f * static_cast<float>(i)};
        state.history.shapes.push_back({colour, ArrowShape{4, 1, a, {a.x + 90, a.y + 60}}});
    }
    state.ui.layout_width = 3840;
    state.ui.toolbar_x = 1340;
    state.ui.toolbar_y = 30;
    state.ui.open_menu = menu;
    state.ui.displays = {MonitorInfo{"1. Kijelző", 0, 0, 0, 3840, 2160, true}};
    set_colour(state.ui, colour);
    state.mouse = {2000, 1200};
    return state;
}

// The toolbar with one menu open, drawn alone, with the heap it asks for.
void toolbar_alone(benchmark::State& bench) {
    OverlayState state = annotated(static_cast<MenuKind>(bench.range(0)));
    fake::canvas().call_count = 0;
    size_t allocations = 0;
    for (auto _ : bench) {
        bench::start_heap_count();
        draw_toolbar(state.ui, state.render);
        allocations += bench::stop_heap_count().allocations;
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["calls"] = static_cast<double>(fake::canvas().call_count) / n;
    bench.counters["allocations"] = static_cast<double>(allocations) / n;
}

// A full frame with the toolbar and the colour menu against the same frame without them.
// added_us is what the toolbar and the menu cost on top of the rest of the frame.
void frame_with_colour_menu(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    OverlayState state = annotated(MenuKind::colour);
    double with_seconds = 0;
    double without_seconds = 0;
    for (auto _ : bench) {
        const auto t0 = Clock::now();
        state.capture_in_progress = true;
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        state.capture_in_progress = false;
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        without_seconds += std::chrono::duration<double>(t1 - t0).count();
        const double with = std::chrono::duration<double>(t2 - t1).count();
        with_seconds += with;
        bench.SetIterationTime(with);
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["with_us"] = 1e6 * with_seconds / n;
    bench.counters["without_us"] = 1e6 * without_seconds / n;
    bench.counters["added_us"] = 1e6 * (with_seconds - without_seconds) / n;
}

// Hover and click tests run on every pointer move: the layouts are built afresh each time.
void hover_over_colour_menu(benchmark::State& bench) {
    OverlayState state = annotated(MenuKind::colour);
    float x = 0;
    for (auto _ : bench) {
        update_hover(state.ui, Point{1700 + x, 200});
        x = x > 300 ? 0 : x + 1;
        benchmark::DoNotOptimize(state.ui.hovered_menu_item);
    }
}

BENCHMARK(toolbar_alone)
    ->Arg(static_cast<int>(MenuKind::none))
    ->Arg(static_cast<int>(MenuKind::main))
    ->Arg(static_cast<int>(MenuKind::colour))
    ->Arg(static_cast<int>(MenuKind::canvas))
    ->Arg(static_cast<int>(MenuKind::display))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_with_colour_menu)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(hover_over_colour_menu)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zeplar
