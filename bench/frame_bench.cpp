// Building one frame's primitives for a busy drawing: 1,000 shapes, 100,000 freehand points
// among them; with and without the presenter's pointers over it. The recording canvas stands in for
// Direct2D, so this is the renderer's own cost; copying the same points once is shown beside it as
// the floor any frame pays.
#include "fakes/canvas_recorder.h"
#include "heap_counter.h"
#include "overlay/presenter.h"
#include "overlay/state.h"
#include "render/frame.h"
#include "render/highlighter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>

namespace zeplar {
namespace {

constexpr int FREEHAND_STROKES = 200;
constexpr int POINTS_PER_STROKE = 500; // 100,000 points in all
constexpr int OTHER_SHAPES = 800;

OverlayState busy_drawing() {
    fake::reset_canvas();
    OverlayState state;
    state.width = 3840;
    state.height = 2160;
    state.render = create_render_context(nullptr, state.width, state.height);
    state.screen_pixels.assign(size_t{state.width} * state.height * 4, 90);
    state.blurred_pixels = state.screen_pixels;
    refresh_capture_bitmaps(state);

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> across(0.0f, 3840.0f);
    std::uniform_real_distribution<float> down(0.0f, 2160.0f);
    std::uniform_real_distribution<float> step(-6.0f, 6.0f);
    const Rgb colour{255, 59, 48};
    auto& shapes = state.history.shapes;
    for (int i = 0; i < FREEHAND_STROKES; ++i) {
        // A pen stroke: a random walk, as a mouse drag records it.
        FreehandShape stroke{4.0f, 1.0f, {}};
        Point p{across(random), down(random)};
        for (int k = 0; k < POINTS_PER_STROKE; ++k) {
            stroke.points.push_back(p);
            p = Point{p.x + step(random), p.y + step(random)};
        }
        shapes.push_back({colour, std::move(stroke)});
    }
    for (int i = 0; i < OTHER_SHAPES; ++i) {
        const Point a{across(random), down(random)};
        const Point b{a.x + 120.0f, a.y + 80.0f};
        switch (i % 8) {
        case 0:
            shapes.push_back({colour, LineShape{4, 1, a, b}});
            break;
        case 1:
            shapes.push_back({colour, RectangleShape{false, a, b, 4, 1}});
            break;
        case 2:
            shapes.push_back({colour, RectangleShape{true, a, b, 4, 0.5f}});
            break;
        case 3:
            shapes.push_back({colour, EllipseShape{4, 1, a, b}});
            break;
        case 4:
            shapes.push_back({colour, ArrowShape{4, 1, a, b}});
            break;
        case 5:
            shapes.push_back({colour, BadgeShape{4, 1, a, b, uint64_t(i)}});
            break;
        case 6:
            shapes.push_back({colour, CurveShape{4, 1, a, {a.x, b.y}, b}});
            break;
        default:
            shapes.push_back({colour, TextShape{28, a, "Annotation text"}});
            break;
        }
    }
    state.ui.tool = ToolKind::freehand;
    state.mouse = {1000, 1000};
    return state;
}

void report(benchmark::State& bench) {
    bench.counters["calls_per_frame"] = benchmark::Counter(
        static_cast<double>(fake::canvas().call_count) / static_cast<double>(bench.iterations()));
    bench.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(FREEHAND_STROKES) * POINTS_PER_STROKE *
                               static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate);
}

// Every primitive kept as a record, as a test reads them.
void frame_recorded(benchmark::State& bench) {
    OverlayState state = busy_drawing();
    fake::canvas().call_count = 0;
    for (auto _ : bench) {
        fake::canvas().calls.clear();
        render_frame(state);
        benchmark::DoNotOptimize(fake::canvas().calls.data());
    }
    report(bench);
}

// Primitives only counted: what the renderer itself spends on a frame.
void frame_counted(benchmark::State& bench) {
    OverlayState state = busy_drawing();
    fake::canvas().keep_calls = false;
    fake::canvas().call_count = 0;
    for (auto _ : bench) {
        render_frame(state);
        benchmark::ClobberMemory();
    }
    report(bench);
}

void copy_points(const OverlayState& state, std::vector<Point>& all) {
    all.clear();
    for (const Shape& s : state.history.shapes) {
        if (const auto* f = std::get_if<FreehandShape>(&s.data)) {
            all.insert(all.end(), f->points.begin(), f->points.end());
        }
    }
}

// The floor: the freehand points copied once into one buffer.
void point_copy_floor(benchmark::State& bench) {
    OverlayState state = busy_drawing();
    std::vector<Point> all;
    all.reserve(size_t{FREEHAND_STROKES} * POINTS_PER_STROKE);
    for (auto _ : bench) {
        copy_points(state, all);
        benchmark::DoNotOptimize(all.data());
    }
}

// A counted frame and the point copy in turn, so both meet the same caches; the reported time
// is the frame's. frame_per_copy is the ratio of the two totals; allocations_per_frame and
// heap_bytes_per_frame are what one frame asks of the heap.
void frame_against_point_copy(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    OverlayState state = busy_drawing();
    fake::canvas().keep_calls = false;
    fake::canvas().call_count = 0;
    std::vector<Point> all;
    all.reserve(size_t{FREEHAND_STROKES} * POINTS_PER_STROKE);
    double frame_seconds = 0;
    double copy_seconds = 0;
    size_t allocations = 0;
    size_t bytes = 0;
    for (auto _ : bench) {
        const auto t0 = Clock::now();
        copy_points(state, all);
        benchmark::DoNotOptimize(all.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        bench::start_heap_count();
        render_frame(state);
        benchmark::ClobberMemory();
        const bench::HeapCount heap = bench::stop_heap_count();
        const auto t2 = Clock::now();
        allocations += heap.allocations;
        bytes += heap.bytes;
        const double frame = std::chrono::duration<double>(t2 - t1).count();
        copy_seconds += std::chrono::duration<double>(t1 - t0).count();
        frame_seconds += frame;
        bench.SetIterationTime(frame);
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["frame_us"] = 1e6 * frame_seconds / n;
    bench.counters["copy_us"] = 1e6 * copy_seconds / n;
    bench.counters["frame_per_copy"] = copy_seconds > 0 ? frame_seconds / copy_seconds : 0;
    bench.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    bench.counters["heap_bytes_per_frame"] = static_cast<double>(bytes) / n;
}

// The same frame at 8x and at 1x in turn, so both meet the same caches; the reported time is
// the zoomed frame's. zoomed_per_unzoomed is the ratio of the two totals.
void frame_zoomed_against_unzoomed(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    OverlayState state = busy_drawing();
    fake::canvas().keep_calls = false;
    const Rect whole{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    ViewZoom eight;
    step_zoom(eight, whole, state.mouse, static_cast<int>(ZOOM_FACTORS.size()) - 1);
    double zoomed_seconds = 0;
    double plain_seconds = 0;
    for (auto _ : bench) {
        state.view = ViewZoom{};
        const auto t0 = Clock::now();
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        state.view = eight;
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        plain_seconds += std::chrono::duration<double>(t1 - t0).count();
        const double zoomed = std::chrono::duration<double>(t2 - t1).count();
        zoomed_seconds += zoomed;
        bench.SetIterationTime(zoomed);
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["zoomed_us"] = 1e6 * zoomed_seconds / n;
    bench.counters["unzoomed_us"] = 1e6 * plain_seconds / n;
    bench.counters["zoomed_per_unzoomed"] = plain_seconds > 0 ? zoomed_seconds / plain_seconds : 0;
}

// The presenter's pointers on the same frame: a 2,000-sample laser trail half way through its
// fade and the spotlight, against the frame without them, in turn. The reported time is the
// frame with them; with_per_without is the ratio of the two totals. Argument 1 keeps every
// call as a record, each stroke's points copied into its path, as a geometry takes them.
void frame_with_pointers_against_without(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    OverlayState state = busy_drawing();
    fake::canvas().keep_calls = bench.range(0) != 0;
    fake::canvas().call_count = 0;
    std::mt19937 random(777);
    std::uniform_real_distribution<float> step(-4.0f, 4.0f);
    LaserTrail trail;
    Point p{1500.0f, 900.0f};
    for (int i = 0; i < 2000; ++i) {
        trail.points.push_back(p);
        p = Point{p.x + step(random), p.y + step(random)};
    }
    // Released long enough before the frames that every one of them draws it fading.
    const TimePoint now = monotonic_now();
    trail.released = now - LASER_WHOLE - LASER_FADE / 2;
    double with_seconds = 0;
    double without_seconds = 0;
    for (auto _ : bench) {
        state.presenter.trails.clear();
        state.ui.spotlight = false;
        fake::canvas().calls.clear();
        const auto t0 = Clock::now();
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        state.presenter.trails.assign(1, trail);
        state.ui.spotlight = true;
        fake::canvas().calls.clear();
        const auto t2 = Clock::now();
        render_frame(state);
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        without_seconds += std::chrono::duration<double>(t1 - t0).count();
        const double with = std::chrono::duration<double>(t3 - t2).count();
        with_seconds += with;
        bench.SetIterationTime(with);
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["with_us"] = 1e6 * with_seconds / n;
    bench.counters["without_us"] = 1e6 * without_seconds / n;
    bench.counters["with_per_without"] = without_seconds > 0 ? with_seconds / without_seconds : 0;
}

// The same drawing with its 200 freehand strokes as highlighter strokes of the same points
// (18 px, in three colours), a frame of each in turn, after the highlighters' first frame has
// made their tinted copies. The reported time is the highlighters' frame;
// highlighter_per_pen is the ratio of the two totals. Argument 1 keeps every call as a record.
void frame_highlighters_against_pens(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    OverlayState pens = busy_drawing();
    fake::canvas().keep_calls = bench.range(0) != 0;
    OverlayState highlighters;
    highlighters.width = pens.width;
    highlighters.height = pens.height;
    highlighters.render = pens.render;
    highlighters.screen_pixels = pens.screen_pixels;
    highlighters.ui = pens.ui;
    const std::array<Rgb, 3> colours = {Rgb{255, 235, 59}, Rgb{120, 255, 90}, Rgb{255, 150, 200}};
    for (const Shape& shape : pens.history.shapes) {
        if (const auto* f = std::get_if<FreehandShape>(&shape.data)) {
            const size_t i = highlighters.history.shapes.size();
            highlighters.history.shapes.push_back(
                {colours[i % colours.size()], HighlighterShape{18.0f, f->points}});
        } else {
            highlighters.history.shapes.push_back(shape);
        }
    }
    render_frame(highlighters); // makes the tinted copies
    fake::canvas().calls.clear();
    double highlighter_seconds = 0;
    double pen_seconds = 0;
    for (auto _ : bench) {
        fake::canvas().calls.clear();
        const auto t0 = Clock::now();
        render_frame(pens);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        fake::canvas().calls.clear();
        const auto t2 = Clock::now();
        render_frame(highlighters);
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        pen_seconds += std::chrono::duration<double>(t1 - t0).count();
        const double frame = std::chrono::duration<double>(t3 - t2).count();
        highlighter_seconds += frame;
        bench.SetIterationTime(frame);
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["highlighter_us"] = 1e6 * highlighter_seconds / n;
    bench.counters["pen_us"] = 1e6 * pen_seconds / n;
    bench.counters["highlighter_per_pen"] = pen_seconds > 0 ? highlighter_seconds / pen_seconds : 0;
}

// The highlighters' first frame after a show: the 4K capture multiplied by each of the three
// colours and handed over as bitmaps, then the frame.
void first_highlighter_frame(benchmark::State& bench) {
    OverlayState state = busy_drawing();
    fake::canvas().keep_calls = false;
    for (Shape& shape : state.history.shapes) {
        if (auto* f = std::get_if<FreehandShape>(&shape.data)) {
            const size_t i = static_cast<size_t>(&shape - state.history.shapes.data());
            shape = Shape{i % 3 == 0   ? Rgb{255, 235, 59}
                          : i % 3 == 1 ? Rgb{120, 255, 90}
                                       : Rgb{255, 150, 200},
                          HighlighterShape{18.0f, std::move(f->points)}};
        }
    }
    const size_t captures = fake::canvas().bitmaps.size();
    for (auto _ : bench) {
        render_frame(state);
        benchmark::ClobberMemory();
        bench.PauseTiming();
        drop_tinted_bitmaps(state.render);
        // The fake keeps every bitmap's pixels; the tinted ones were made last.
        while (fake::canvas().bitmaps.size() > captures) {
            fake::canvas().bitmaps.pop_back();
        }
        bench.ResumeTiming();
    }
}

BENCHMARK(frame_recorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_counted)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_copy_floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_against_point_copy)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(frame_zoomed_against_unzoomed)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(frame_with_pointers_against_without)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(frame_highlighters_against_pens)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(first_highlighter_frame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zeplar
