#include "input/overlay_capture.h"

#include "capture/screen_seam.h"
#include "overlay/state.h"
#include "render/frame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zeplar {

namespace {

bool all_zero(const PixelBuffer& pixels) {
    uint8_t any = 0;
    for (const uint8_t b : pixels) {
        any |= b;
    }
    return any == 0;
}

} // namespace

void recapture_desktop(OverlayState& state) {
    DesktopCapture capture;
    capture.screen_pixels = std::move(state.screen_pixels);
    capture.blurred_pixels = std::move(state.blurred_pixels);
    capture.monitors = std::move(state.monitors);
    capture_desktop(capture);
    adopt_capture(state, std::move(capture));
}

PixelBuffer capture_overlay(OverlayState& state) {
    // One frame without the chrome, pushed to the screen before it is read back.
    state.capture_in_progress = true;
    render_frame(state);
    update_window_now(state.hwnd);
    state.capture_in_progress = false;

    ScreenCopy copy = copy_screen(state.origin_x, state.origin_y, state.width, state.height);
    // A screen that cannot be read (a failure the system reports, or nothing but zero bytes,
    // which is what a refused copy gives) is replaced by the picture frozen at show time.
    const bool unreadable = !copy.copied || all_zero(copy.pixels);
    const size_t size = size_t{state.width} * state.height * 4;
    PixelBuffer pixels;
    if (unreadable && state.screen_pixels.size() == size) {
        pixels = state.screen_pixels;
    } else {
        pixels = std::move(copy.pixels);
        if (!copy.copied) {
            std::fill(pixels.begin(), pixels.end(), uint8_t{0}); // black, whatever it held
        }
        make_opaque(pixels.data(), pixels.size() / 4);
    }

    render_frame(state);
    return pixels;
}

} // namespace zeplar
