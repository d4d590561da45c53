// Drawing many frames on a window's render target leaves nothing behind: every path geometry
// a primitive builds is released (its factory's reference count comes back), and the
// primitives that build none leave the process's memory where it was.
//
// Under Wine a path geometry that was opened and given a figure keeps about 48 bytes of the
// process's memory after its last release, and DrawLine builds one inside Wine as well; the
// geometry cases therefore bound the growth per call well above that and well below what one
// leaked geometry costs, and count references for the exact answer.
#include "canvas/canvas.h"
#include "canvas/render_context.h"
#include "overlay/state.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <d2d1.h>
#include <objbase.h>
#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>

namespace zeplar {
namespace {

constexpr uint32_t W = 400;
constexpr uint32_t H = 200;
constexpr int CALLS = 20; // per frame

LRESULT CALLBACK memory_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) {
        ValidateRect(hwnd, nullptr); // the test draws its own frames
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

long long working_set_kib() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof(c);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) {
        return -1;
    }
    return static_cast<long long>(c.WorkingSetSize / 1024);
}

ULONG references(IUnknown* object) {
    const ULONG count = object->AddRef();
    object->Release();
    return count - 1;
}

const ColourF INK{0.9f, 0.2f, 0.1f, 0.8f};
const Point ZIGZAG[] = {{10, 10}, {40, 60}, {70, 10}, {100, 60}};

Path figure_path() {
    PathFigure f;
    f.start = {20, 20};
    f.filled = true;
    f.closed = true;
    f.segments.push_back({SegmentKind::line, {60, 20}, {}, {}});
    f.segments.push_back({SegmentKind::quadratic, {80, 30}, {70, 40}, {}});
    f.segments.push_back({SegmentKind::cubic, {70, 50}, {50, 60}, {30, 50}});
    Path path;
    path.figures.push_back(f);
    return path;
}

struct Primitive {
    const char* name;
    std::function<void(RenderContext&)> draw;
};

std::string primitive_name(const ::testing::TestParamInfo<Primitive>& info) {
    return info.param.name;
}

struct Target {
    HWND window = nullptr;
    RenderContext context;
};

Target& target() {
    static Target* t = [] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = memory_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZeplarRenderMemoryTestClass";
        RegisterClassExW(&wc);
        auto* made = new Target();
        made->window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"Zeplar", WS_POPUP, 0,
                                       0, W, H, nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(made->window, SW_SHOW);
        made->context = create_render_context(made->window, W, H);
        return made;
    }();
    return *t;
}

void frames(const std::function<void(RenderContext&)>& draw, int count) {
    RenderContext& context = target().context;
    for (int i = 0; i < count; ++i) {
        begin_draw(context);
        clear_canvas(context, ColourF{0.0f, 0.0f, 0.0f, 1.0f});
        for (int c = 0; c < CALLS; ++c) {
            draw(context);
        }
        ASSERT_EQ(end_draw(context), FrameEnd::drawn);
        pump();
    }
}

// The growth of the working set over 4 × `count` frames after a warm-up. The smaller of the
// last two readings: the heap gives back a passing peak, a leak never shrinks.
long long growth_kib(const Primitive& p, int count) {
    frames(p.draw, 20);
    const long long start = working_set_kib();
    long long readings[4] = {};
    for (long long& reading : readings) {
        frames(p.draw, count);
        reading = working_set_kib() - start;
    }
    return std::min(readings[2], readings[3]);
}

// Primitives that are one Direct2D call on the target's own shapes, or a text format made and
// released in the call.
class FlatPrimitive : public ::testing::TestWithParam<Primitive> {};

TEST_P(FlatPrimitive, LeavesTheMemoryWhereItWas) {
    ASSERT_NE(target().context.render_target, nullptr);
    ASSERT_GE(working_set_kib(), 0);
    const long long growth = growth_kib(GetParam(), 25); // 2,000 calls
    // 1 MiB: half a kilobyte per call would pass it; the noise seen is below 700 KiB.
    EXPECT_LE(growth, 1024) << GetParam().name << " grew " << growth << " KiB";
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, FlatPrimitive,
    ::testing::Values(Primitive{"fill_rectangle",
                                [](RenderContext& c) {
                                    fill_rectangle(c, Rect{10, 10, 90, 60}, INK);
                                }},
                      Primitive{"draw_rectangle",
                                [](RenderContext& c) {
                                    draw_rectangle(c, Rect{10, 10, 90, 60}, INK, 2.0f);
                                }},
                      Primitive{"fill_rounded_rectangle",
                                [](RenderContext& c) {
                                    fill_rounded_rectangle(c, Rect{10, 10, 390, 60}, 24, 24, INK);
                                }},
                      Primitive{
                          "draw_rounded_rectangle",
                          [](RenderContext& c) {
                              draw_rounded_rectangle(c, Rect{10, 10, 390, 60}, 24, 24, INK, 1.0f);
                          }},
                      Primitive{"fill_ellipse",
                                [](RenderContext& c) {
                                    fill_ellipse(c, Point{50, 50}, 20, 10, INK);
                                }},
                      Primitive{"draw_ellipse",
                                [](RenderContext& c) {
                                    draw_ellipse(c, Point{50, 50}, 20, 10, INK, 2.0f);
                                }},
                      Primitive{"draw_text",
                                [](RenderContext& c) {
                                    draw_text(c, "Zeplar 12", 10, 10, 200, 40, 12.0f, INK, true,
                                              true);
                                }}),
    primitive_name);

// Primitives that build a path geometry in the call; a geometry holds a reference on the
// factory that made it for as long as it lives.
class GeometryPrimitive : public ::testing::TestWithParam<Primitive> {};

TEST_P(GeometryPrimitive, ReleasesEveryGeometry) {
    ID2D1Factory* factory = target().context.d2d_factory;
    ASSERT_NE(factory, nullptr);
    // The count answers: a live geometry shows in it.
    const ULONG before = references(factory);
    ID2D1PathGeometry* held = nullptr;
    ASSERT_TRUE(SUCCEEDED(factory->CreatePathGeometry(&held)));
    ASSERT_EQ(references(factory), before + 1);
    held->Release();

    const long long growth = growth_kib(GetParam(), 25); // 2,000 calls
    EXPECT_EQ(references(factory), before) << GetParam().name;
    // Wine's own remainder is about 95 KiB here; a leaked geometry costs far more than the
    // 200 bytes a call this allows.
    EXPECT_LE(growth, 2000 * 200 / 1024) << GetParam().name << " grew " << growth << " KiB";
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, GeometryPrimitive,
    ::testing::Values(
        Primitive{"fill_geometry", [](RenderContext& c) { fill_geometry(c, figure_path(), INK); }},
        Primitive{
            "draw_geometry",
            [](RenderContext& c) { draw_geometry(c, figure_path(), INK, 2.0f, Stroke::round); }},
        Primitive{"draw_lines",
                  [](RenderContext& c) { draw_lines(c, ZIGZAG, INK, 3.0f, Stroke::round); }},
        Primitive{"fill_polygon", [](RenderContext& c) { fill_polygon(c, ZIGZAG, INK); }},
        Primitive{"draw_quadratic_curve",
                  [](RenderContext& c) {
                      draw_quadratic_curve(c, Point{10, 60}, Point{50, 0}, Point{90, 60}, INK, 2.0f,
                                           Stroke::plain);
                  }},
        Primitive{"draw_line",
                  [](RenderContext& c) {
                      draw_line(c, Point{10, 10}, Point{90, 60}, INK, 2.0f, Stroke::round);
                  }}),
    primitive_name);

// The whole toolbar, glyphs and labels: every geometry it builds is released.
TEST(ToolbarMemory, ReleasesEveryGeometry) {
    ID2D1Factory* factory = target().context.d2d_factory;
    ASSERT_NE(factory, nullptr);
    UiState ui;
    ui.toolbar_x = 0.0f;
    ui.toolbar_y = 0.0f;
    const auto toolbar = [&ui](RenderContext& c) { draw_toolbar(ui, c); };
    frames(toolbar, 1);
    const ULONG before = references(factory);
    frames(toolbar, 3);
    EXPECT_EQ(references(factory), before);
}

} // namespace
} // namespace zeplar
