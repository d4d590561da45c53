#include "capture/screen.h"

#include "capture/screen_seam.h"
#include "overlay/state.h"
#include "render/blur.h"
#include "render/frame.h"

#include <algorithm>
#include <cstring>

namespace zeplar {

namespace {

// Taken when the system cannot say how large the virtual desktop is.
constexpr uint32_t FALLBACK_WIDTH = 1920;
constexpr uint32_t FALLBACK_HEIGHT = 1080;

bool all_zero(const PixelBuffer& pixels) {
    uint8_t any = 0;
    for (const uint8_t b : pixels) {
        any |= b;
    }
    return any == 0;
}

void make_opaque(PixelBuffer& pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
}

// The copy with exactly width x height pixels; a copy the system reported as failed is black,
// whatever the bitmap held.
PixelBuffer sized_copy(ScreenCopy copy, uint32_t width, uint32_t height) {
    const size_t size = size_t{width} * height * 4;
    if (!copy.copied) {
        copy.pixels.assign(size, 0);
    }
    copy.pixels.resize(size, 0);
    return std::move(copy.pixels);
}

} // namespace

const MonitorInfo* display_at(const std::vector<MonitorInfo>& monitors, int32_t x, int32_t y) {
    for (const MonitorInfo& m : monitors) {
        if (x >= m.left && x < m.left + m.width && y >= m.top && y < m.top + m.height) {
            return &m;
        }
    }
    return monitors.empty() ? nullptr : &monitors.front();
}

std::string monitor_label(uint64_t index, int32_t width, int32_t height, bool primary) {
    std::string label = std::to_string(index + 1);
    label += primary ? ". Kijelző [Főképernyő] (" : ". Kijelző (";
    label += std::to_string(width);
    label += "×";
    label += std::to_string(height);
    label += ")";
    return label;
}

DesktopCapture capture_desktop() {
    const ScreenRect screen = virtual_screen_rect();
    DesktopCapture capture;
    capture.origin_x = screen.left;
    capture.origin_y = screen.top;
    capture.width = screen.width < 1 ? FALLBACK_WIDTH : static_cast<uint32_t>(screen.width);
    capture.height = screen.height < 1 ? FALLBACK_HEIGHT : static_cast<uint32_t>(screen.height);

    capture.screen_pixels =
        sized_copy(copy_screen(screen.left, screen.top, capture.width, capture.height),
                   capture.width, capture.height);
    make_opaque(capture.screen_pixels);

    // Displays whose rectangle cannot be read are left out; the others are numbered without
    // gaps.
    for (const DisplayEntry& d : enumerate_displays()) {
        if (!d.info_read) {
            continue;
        }
        MonitorInfo m;
        m.index = capture.monitors.size();
        m.left = d.left;
        m.top = d.top;
        m.width = d.right - d.left;
        m.height = d.bottom - d.top;
        m.primary = d.primary;
        m.label = monitor_label(m.index, m.width, m.height, m.primary);
        capture.monitors.push_back(std::move(m));
    }

    capture.blurred_pixels = blur_capture(capture.screen_pixels, capture.width, capture.height);
    return capture;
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
        pixels = sized_copy(std::move(copy), state.width, state.height);
        make_opaque(pixels);
    }

    render_frame(state);
    return pixels;
}

PixelBuffer crop_pixels(const PixelBuffer& pixels, uint32_t source_width, uint32_t source_height,
                        uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    PixelBuffer out(size_t{width} * height * 4, 255);
    if (x >= source_width || y >= source_height || source_width == 0 || source_height == 0 ||
        width == 0 || height == 0) {
        return out;
    }
    const uint32_t rows = std::min(source_height - y, height);
    const uint32_t columns = std::min(source_width - x, width);
    const size_t source_stride = size_t{source_width} * 4;
    // A source shorter than its stated size gives white rather than a read past its end.
    const uint32_t available =
        static_cast<uint32_t>(std::min<size_t>(pixels.size() / source_stride, source_height));
    for (uint32_t r = 0; r < rows && y + r < available; ++r) {
        std::memcpy(out.data() + size_t{r} * width * 4,
                    pixels.data() + (size_t{y} + r) * source_stride + size_t{x} * 4,
                    size_t{columns} * 4);
    }
    return out;
}

} // namespace zeplar
