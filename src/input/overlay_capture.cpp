#include "input/overlay_capture.h"

#include "canvas/canvas.h"
#include "capture/screen_seam.h"
#include "overlay/live_screen.h"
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

namespace {

// The live screen holds no picture of the desktop. One is copied with the overlay's own
// picture cleared off the screen, the drawing is drawn over it without being shown, and that
// frame is read back: the desktop with the drawing, nothing of the overlay's chrome.
PixelBuffer capture_live_overlay(OverlayState& state) {
    const size_t size = size_t{state.width} * state.height * 4;
    state.capture_in_progress = true;
    render_frame(state);
    wait_for_composition();
    ScreenCopy copy = copy_screen(state.origin_x, state.origin_y, state.width, state.height);
    if (!copy.copied) {
        std::fill(copy.pixels.begin(), copy.pixels.end(), uint8_t{0}); // black, whatever it held
    }
    make_opaque(copy.pixels.data(), copy.pixels.size() / 4);
    state.screen_pixels = std::move(copy.pixels);
    refresh_capture_bitmaps(state);

    state.live_backdrop = true;
    render_frame(state);
    state.live_backdrop = false;
    state.capture_in_progress = false;
    PixelBuffer pixels;
    if (!read_frame(state.render, pixels) || pixels.size() != size) {
        pixels = state.screen_pixels; // drawn nowhere: the desktop as it was copied
    }
    make_opaque(pixels.data(), pixels.size() / 4);

    // The copy served this picture alone; its bitmap goes with it.
    PixelBuffer().swap(state.screen_pixels);
    refresh_capture_bitmaps(state);
    render_frame(state);
    return pixels;
}

} // namespace

PixelBuffer capture_overlay(OverlayState& state) {
    if (live(state.ui)) {
        return capture_live_overlay(state);
    }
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
