// A pen stroke of 100,000 points drawn with pointer moves. Two questions: does a move cost the
// same at the 100,000th point as at the first (the stroke must grow in place, never be copied
// per move), and what does a frame cost while such a stroke is being drawn. A copy of the
// whole stroke is measured beside the moves, as the cost a per-move copy would add.
#include "fakes/canvas_recorder.h"
#include "heap_counter.h"
#include "input/modifiers.h"
#include "input/mouse.h"
#include "overlay/state.h"
#include "render/frame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace zeplar {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int STROKE_POINTS = 100'000;
constexpr int WINDOW = 1'000; // moves timed at the start and at the end of the stroke

// The point of a long pen stroke: a slow spiral over a 4K screen, clear of the toolbar.
Point stroke_point(int i) {
    const double t = i * 0.002;
    return Point{static_cast<float>(1920.0 + (300.0 + 0.008 * i) * std::cos(t)),
                 static_cast<float>(1200.0 + (300.0 + 0.008 * i) * std::sin(t))};
}

// A 4K overlay; with_render off leaves out the render objects, so that a move is the input
// handling alone.
OverlayState overlay(bool with_render) {
    fake::reset_canvas();
    fake::canvas().keep_calls = false;
    OverlayState state;
    state.width = 3840;
    state.height = 2160;
    state.screen_pixels.assign(size_t{state.width} * state.height * 4, 90);
    state.blurred_pixels = state.screen_pixels;
    if (with_render) {
        state.render = create_render_context(nullptr, state.width, state.height);
        refresh_capture_bitmaps(state);
    }
    state.ui.tool = ToolKind::freehand;
    state.selected_tool = ToolKind::freehand;
    state.ui.toolbar_x = 1365;
    state.ui.toolbar_y = 30;
    return state;
}

// One whole stroke per iteration: press, 100,000 moves, release. The first and the last
// thousand moves are timed; the ratio of the two is what the question is about.
void stroke_move_cost(benchmark::State& bench) {
    OverlayState state = overlay(false);
    double first_ns = 0;
    double last_ns = 0;
    size_t last_allocations = 0;
    for (auto _ : bench) {
        state.history.shapes.clear();
        on_left_button_down(state, stroke_point(0));
        const auto t0 = Clock::now();
        for (int i = 1; i <= WINDOW; ++i) {
            on_pointer_move(state, stroke_point(i));
        }
        const auto t1 = Clock::now();
        for (int i = WINDOW + 1; i < STROKE_POINTS - WINDOW; ++i) {
            on_pointer_move(state, stroke_point(i));
        }
        bench::start_heap_count();
        const auto t2 = Clock::now();
        for (int i = STROKE_POINTS - WINDOW; i < STROKE_POINTS; ++i) {
            on_pointer_move(state, stroke_point(i));
        }
        const auto t3 = Clock::now();
        last_allocations += bench::stop_heap_count().allocations;
        on_left_button_up(state, stroke_point(STROKE_POINTS - 1), Modifiers{});
        benchmark::DoNotOptimize(state.history.shapes.data());
        first_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        last_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double n = static_cast<double>(bench.iterations()) * WINDOW;
    bench.counters["first_moves_ns"] = first_ns / n;
    bench.counters["last_moves_ns"] = last_ns / n;
    bench.counters["last_per_first"] = first_ns > 0 ? last_ns / first_ns : 0;
    bench.counters["allocations_per_1000_last"] =
        static_cast<double>(last_allocations) / static_cast<double>(bench.iterations());
    bench.counters["points"] =
        static_cast<double>(std::get<FreehandShape>(state.history.shapes.at(0).data).points.size());
}

// What one copy of the finished stroke costs: a per-move copy would add this to every move.
void stroke_copy_reference(benchmark::State& bench) {
    std::vector<Point> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i) {
        stroke.push_back(stroke_point(i));
    }
    for (auto _ : bench) {
        std::vector<Point> copy = stroke;
        benchmark::DoNotOptimize(copy.data());
    }
    bench.counters["points"] = STROKE_POINTS;
}

// A frame while the 100,000-point stroke is still being drawn (the preview), and one with the
// same stroke finished; the frame benchmark's 100,000-point frame is the figure to stay within.
void frame_with_stroke(benchmark::State& bench) {
    const bool in_progress = bench.range(0) == 1;
    OverlayState state = overlay(true);
    on_left_button_down(state, stroke_point(0));
    for (int i = 1; i < STROKE_POINTS; ++i) {
        state.stroke_points.push_back(stroke_point(i));
    }
    state.mouse = stroke_point(STROKE_POINTS - 1);
    if (!in_progress) {
        on_left_button_up(state, state.mouse, Modifiers{});
    }
    fake::canvas().call_count = 0;
    size_t allocations = 0;
    for (auto _ : bench) {
        bench::start_heap_count();
        render_frame(state);
        allocations += bench::stop_heap_count().allocations;
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    bench.counters["points_per_s"] =
        benchmark::Counter(STROKE_POINTS * n, benchmark::Counter::kIsRate);
    bench.SetLabel(in_progress ? "stroke being drawn" : "stroke finished");
}

BENCHMARK(stroke_move_cost)->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_copy_reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_with_stroke)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zeplar
