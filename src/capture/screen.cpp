#include "capture/screen.h"

#include "base/parallel.h"
#include "capture/blur.h"
#include "capture/export_texts.h"
#include "capture/screen_seam.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zeplar {

namespace {

// Taken when the system cannot say how large the virtual desktop is.
constexpr uint32_t FALLBACK_WIDTH = 1920;
constexpr uint32_t FALLBACK_HEIGHT = 1080;

// A buffer of exactly size bytes whatever it held; a change of size lets the old storage go
// before the new is made, so two pictures never overlap in memory for it.
void fit(PixelBuffer& pixels, size_t size) {
    if (pixels.size() != size) {
        PixelBuffer().swap(pixels);
        pixels.resize(size);
    }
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

void make_opaque(uint8_t* pixels, size_t count) {
    // Whole pixels at a time, which the compiler turns into wide ORs.
    constexpr uint32_t ALPHA = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + i * 4, 4);
        pixel |= ALPHA;
        std::memcpy(pixels + i * 4, &pixel, 4);
    }
}

std::string monitor_label(uint64_t index, int32_t width, int32_t height, bool primary) {
    return display_title(index, width, height, primary, Language::Hungarian);
}

void read_desktop_layout(DesktopCapture& capture) {
    const ScreenRect screen = virtual_screen_rect();
    capture.origin_x = screen.left;
    capture.origin_y = screen.top;
    capture.width = screen.width < 1 ? FALLBACK_WIDTH : static_cast<uint32_t>(screen.width);
    capture.height = screen.height < 1 ? FALLBACK_HEIGHT : static_cast<uint32_t>(screen.height);

    // Displays whose rectangle cannot be read are left out; the others are numbered without
    // gaps.
    capture.monitors.clear();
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
}

void capture_desktop(DesktopCapture& capture) {
    read_desktop_layout(capture);
    const size_t size = size_t{capture.width} * capture.height * 4;

    PixelBuffer& pixels = capture.screen_pixels;
    fit(pixels, size);
    // The workers of the pass below wake while the screen is copied.
    get_ready_for_parallel_work(keep_blur_threads(capture.width, capture.height));
    if (!copy_screen_into(capture.origin_x, capture.origin_y, capture.width, capture.height,
                          pixels.data())) {
        std::fill(pixels.begin(), pixels.end(), uint8_t{0}); // a failed copy is black
    }

    // The alpha bytes are set in the same pass that keeps what the blur is made from; the
    // blurred copy itself is made when something first reads it.
    make_opaque_and_keep_blur(pixels, capture.width, capture.height, capture.blurred_pixels);
}

DesktopCapture capture_desktop() {
    DesktopCapture capture;
    capture_desktop(capture);
    return capture;
}

ScreenCopy copy_screen(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    ScreenCopy copy;
    copy.pixels.assign(size_t{width} * height * 4, 0);
    copy.copied = copy_screen_into(x, y, width, height, copy.pixels.data());
    return copy;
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
