// The live screen's layered target on Direct2D: what its frames leave in the memory picture
// the window is shown from, read back byte by byte (blue, green, red, premultiplied alpha).
#include "canvas/canvas.h"
#include "canvas/render_context.h"
#include "overlay/state.h"
#include "overlay/window.h"
#include "render/frame.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <array>
#include <cstdlib>

namespace zeplar {
namespace {

// W is also the row length that pixel() steps by, so the window, the target and each buffer read
// must share this width.
constexpr uint32_t W = 320;
constexpr uint32_t H = 240;

using Bgra = std::array<int, 4>;

// No bounds check: x must stay below W and y below H. The point (60, 60) starts at byte (60 * 320
// + 60) * 4 = 77040.
Bgra pixel(const PixelBuffer& p, int x, int y) {
    const uint8_t* px = &p[(size_t(y) * W + size_t(x)) * 4];
    return Bgra{px[0], px[1], px[2], px[3]};
}

// Alpha is compared like the colours, and a difference equal to the tolerance still passes.
bool close_to(Bgra a, Bgra b, int tolerance = 2) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

::testing::AssertionResult is(Bgra got, Bgra wanted, int tolerance = 2) {
    if (close_to(got, wanted, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "BGRA (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
           << "), wanted (" << wanted[0] << ", " << wanted[1] << ", " << wanted[2] << ", "
           << wanted[3] << ")";
}

LRESULT CALLBACK layered_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) {
        // Marks the window as painted without drawing; otherwise Windows would keep asking for a
        // paint. The pixels come from render_frame alone.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class LayeredTarget : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = layered_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZeplarLayeredTestClass";
        // From the second test on the class is already registered and this call fails, which does
        // no harm: the window is made from the first registration.
        RegisterClassExW(&wc);
        window =
            CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Layered test",
                            WS_POPUP, 0, 0, W, H, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        state.hwnd = window;
        state.width = W;
        state.height = H;
        state.render = create_render_context(window, W, H);
        ASSERT_NE(state.render.d2d_factory, nullptr);
        state.ui.screen_mode = ScreenMode::live_drawing;
        state.ui.tool = ToolKind::text;                      // no brush cursor
        state.ui.toolbar_y = static_cast<float>(H) + 100.0f; // out of the way
        // Comes after the context is made and stored, since the switch works on state.render and
        // its window.
        set_layered_rendering(state, true);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        // An opaque mask and a half-transparent one.
        state.history.shapes.push_back(
            {Rgb{0, 200, 0}, RectangleShape{true, {20, 20}, {100, 100}, 4, 1.0f}});
        state.history.shapes.push_back(
            {Rgb{255, 0, 0}, RectangleShape{true, {200, 20}, {280, 100}, 4, 0.5f}});
    }

    void TearDown() override {
        // The drawing resources go before the window they were made for.
        discard_device_resources(state.render);
        DestroyWindow(window);
    }

    HWND window = nullptr;
    // The framework builds a new fixture for each test, so the history starts empty and holds just
    // the two masks from SetUp.
    OverlayState state;
};

TEST_F(LayeredTarget, AFrameLeavesTheDesktopShowingThroughAndTheShapesPremultiplied) {
    render_frame(state);
    ASSERT_TRUE(state.render.layered);
    ASSERT_NE(state.render.surface, nullptr);
    EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    PixelBuffer frame;
    ASSERT_TRUE(read_frame(state.render, frame));
    // 320 * 240 * 4 = 307200 bytes; pixel() relies on this size, so a wrong one stops the test
    // here.
    ASSERT_EQ(frame.size(), size_t{W} * H * 4);
    // Away from the shapes, only the trace of alpha that keeps the clicks.
    EXPECT_TRUE(is(pixel(frame, 160, 200), Bgra{0, 0, 0, 1}, 0));
    // The opaque green mask in blue, green, red order; the half-transparent red one with its
    // colour multiplied by its alpha.
    EXPECT_TRUE(is(pixel(frame, 60, 60), Bgra{0, 200, 0, 255}));
    // Opacity 0.5 gives alpha 255 * 0.5, about 128, and red 255 times that alpha is 128 too;
    // unmultiplied red would read 255.
    EXPECT_TRUE(is(pixel(frame, 240, 60), Bgra{0, 0, 128, 128}, 3));
}

TEST_F(LayeredTarget, TheSavedPictureIsTheCopiedDesktopWithTheDrawingOverIt) {
    PixelBuffer desktop(size_t{W} * H * 4);
    for (size_t i = 0; i < desktop.size(); i += 4) {
        desktop[i] = 30;      // blue
        desktop[i + 1] = 60;  // green
        desktop[i + 2] = 90;  // red
        desktop[i + 3] = 255; // opaque
    }
    state.screen_pixels = desktop;
    // Must follow the assignment above, as the bitmaps are built from screen_pixels.
    refresh_capture_bitmaps(state);
    state.capture_in_progress = true;
    state.live_backdrop = true;
    render_frame(state);
    state.live_backdrop = false;
    state.capture_in_progress = false;
    PixelBuffer frame;
    ASSERT_TRUE(read_frame(state.render, frame));
    EXPECT_TRUE(is(pixel(frame, 160, 200), Bgra{30, 60, 90, 255}));
    EXPECT_TRUE(is(pixel(frame, 60, 60), Bgra{0, 200, 0, 255}));
    // Half the red over the desktop, opaque.
    EXPECT_TRUE(is(pixel(frame, 240, 60), Bgra{15, 30, 173, 255}, 3));
}

TEST_F(LayeredTarget, BackToAWindowTargetTheWindowIsPlainAndNothingIsReadBack) {
    // A layered frame is drawn first, so that the switch back has a used layered target to undo.
    render_frame(state);
    set_layered_rendering(state, false);
    state.ui.screen_mode = ScreenMode::frozen;
    render_frame(state);
    EXPECT_FALSE(state.render.layered);
    EXPECT_EQ(state.render.surface, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    PixelBuffer frame;
    EXPECT_FALSE(read_frame(state.render, frame));
}

} // namespace
} // namespace zeplar
