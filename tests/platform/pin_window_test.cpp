// The pinned picture's window on the screen: its pixels where the picture was placed, its
// frame, no focus taken, and its scale label drawn by GDI.
#include "capture/screen_seam.h"
#include "ui/pin.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace zeplar {
namespace {

// Lets the window system map and paint what was asked of it.
void settle(DWORD ms = 600) {
    const ULONGLONG until = GetTickCount64() + ms;
    while (GetTickCount64() < until) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// Asymmetric, every channel its own, opaque.
PinPicture picture(uint32_t w, uint32_t h) {
    PinPicture p{w, h, PixelBuffer(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = p.pixels.data() + (size_t{y} * w + x) * 4;
            q[0] = static_cast<uint8_t>(x * 5);
            q[1] = static_cast<uint8_t>(y * 7 + 30);
            q[2] = static_cast<uint8_t>(200 - x - y);
            q[3] = 255;
        }
    }
    return p;
}

TEST(PinWindow, ShowsThePictureExactlyWhereItWasPlacedAndLeavesTheFocus) {
    HWND before = GetForegroundWindow();
    PinList list;
    const PinPicture shown = picture(40, 30);
    Pin* pin = open_pin(list, shown, 200, 120);
    ASSERT_NE(pin, nullptr);
    HWND window = pin->window;
    settle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(GetForegroundWindow(), window);
    EXPECT_EQ(GetForegroundWindow(), before);
    const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 200 - PIN_MARGIN);
    EXPECT_EQ(r.top, 120 - PIN_MARGIN);
    EXPECT_EQ(r.right - r.left, 40 + 2 * PIN_MARGIN);
    EXPECT_EQ(r.bottom - r.top, 30 + 2 * PIN_MARGIN);

    // one pixel of frame around the picture, read back from the screen
    const ScreenCopy copy = copy_screen(199, 119, 42, 32);
    ASSERT_TRUE(copy.copied);
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 42; ++x) {
            const uint8_t* got = copy.pixels.data() + (size_t{y} * 42 + x) * 4;
            const bool frame = x == 0 || y == 0 || x == 41 || y == 31;
            const uint8_t* want = frame ? PIN_FRAME_BGR.data()
                                        : shown.pixels.data() + (size_t{y - 1} * 40 + x - 1) * 4;
            EXPECT_TRUE(std::equal(want, want + 3, got)) << x << "," << y;
        }
    }
    close_pin(list, *pin);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(list.pins.empty());
}

TEST(PinWindow, TheLabelIsOpaqueLightTextOnItsDarkBox) {
    const PinPicture label = draw_pin_label("150 %");
    ASSERT_GT(label.width, 20u);
    ASSERT_GT(label.height, 10u);
    ASSERT_EQ(label.pixels.size(), size_t{label.width} * label.height * 4);
    size_t light = 0;
    for (size_t i = 0; i < label.pixels.size(); i += 4) {
        EXPECT_EQ(label.pixels[i + 3], 255);
        light += label.pixels[i] > 200 && label.pixels[i + 1] > 200 && label.pixels[i + 2] > 200;
    }
    EXPECT_GT(light, 10u); // the text
    const uint8_t* corner = label.pixels.data();
    EXPECT_EQ(corner[0], 38); // the box: RGB(28, 31, 38), blue first
    EXPECT_EQ(corner[1], 31);
    EXPECT_EQ(corner[2], 28);
}

} // namespace
} // namespace zeplar
