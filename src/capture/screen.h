#pragma once
// Screen captures and the display list.
#include "capture/blurred_pixels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeplar {

struct MonitorInfo {
    std::string label; // always Hungarian; menus title a display with display_title
    uint64_t index = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool primary = false;
};

struct DesktopCapture {
    std::vector<MonitorInfo> monitors;
    PixelBuffer screen_pixels;
    BlurredPixels blurred_pixels; // made when first read
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The first display holding the virtual-desktop point (right and bottom edges belong to the
// next display), else the first display, else none.
const MonitorInfo* display_at(const std::vector<MonitorInfo>& monitors, int32_t x, int32_t y);

// Sets the fourth byte of count pixels to 255: a screen copy leaves it undefined.
void make_opaque(uint8_t* pixels, size_t count);

// "N. Kijelző (W×H)", with " [Főképernyő]" after "Kijelző" for the primary display: the
// display's title in Hungarian.
std::string monitor_label(uint64_t index, int32_t width, int32_t height, bool primary);

// The virtual desktop's place and size and its displays, as capture_desktop reads them; the
// pictures are left as they are.
void read_desktop_layout(DesktopCapture& capture);

// The whole virtual desktop, its displays and the blurred copy (made when first read). Never
// fails: a failed copy leaves black pixels.
DesktopCapture capture_desktop();
// The same into capture, whose buffers are refilled in place while the desktop keeps its size.
void capture_desktop(DesktopCapture& capture);
// A width x height piece of a picture; whatever the source does not cover is opaque white.
PixelBuffer crop_pixels(const PixelBuffer& pixels, uint32_t source_width, uint32_t source_height,
                        uint32_t x, uint32_t y, uint32_t width, uint32_t height);

} // namespace zeplar
