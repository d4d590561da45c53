/*
 * Plays the desktop for the capture code: a test puts a picture, its rectangle and the failures it
 * wants into one shared Screen, and the functions answer from it while noting their calls there in
 * order. A copy runs on_copy before it looks at the failure flags and on_copied once the pixels
 * are filled, so a test can step in on either side. A failed copy skips on_copied.
 */
#include "capture/screen_seam.h"
#include "fake_screen.h"

#include <algorithm>

namespace zeplar {

fake::Screen& fake::screen() {
    static Screen s;
    return s;
}

void fake::reset_screen() {
    screen() = Screen{};
}

ScreenRect virtual_screen_rect() {
    fake::screen().calls.push_back("rect");
    return fake::screen().rect;
}

bool copy_screen_into(int32_t x, int32_t y, uint32_t width, uint32_t height, uint8_t* pixels) {
    fake::Screen& s = fake::screen();
    s.calls.push_back("copy " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(width) + " " + std::to_string(height));
    s.copy_targets.push_back(pixels);
    if (s.on_copy) {
        s.on_copy();
    }
    const size_t size = size_t{width} * height * 4;
    // A failed copy still fills the whole buffer, so a caller that uses the pixels in spite of the
    // false shows failed_fill in its result.
    if (s.copy_fails) {
        std::fill(pixels, pixels + size, s.failed_fill);
        return false;
    }
    if (s.copy_all_zero || s.picture.empty()) {
        std::fill(pixels, pixels + size, uint8_t{0});
        if (s.on_copied) {
            s.on_copied();
        }
        return true;
    }
    // Pixels outside the desktop are black, as a screen copy leaves them.
    for (uint32_t r = 0; r < height; ++r) {
        for (uint32_t c = 0; c < width; ++c) {
            // Signed and 64 bits wide, so a point left of the desktop comes out negative instead
            // of wrapping. With rect.left -100, x -120 and c 5, sx is -15 and the pixel is black.
            const int64_t sx = int64_t{x} + c - s.rect.left;
            const int64_t sy = int64_t{y} + r - s.rect.top;
            const size_t to = (size_t{r} * width + c) * 4;
            // Outside the desktop this may wrap to a meaningless number; it is used as an index
            // only when inside holds, which also covers a picture shorter than its rectangle.
            const size_t from = (static_cast<size_t>(sy) * s.rect.width + sx) * 4;
            const bool inside = sx >= 0 && sy >= 0 && sx < s.rect.width && sy < s.rect.height &&
                                from + 4 <= s.picture.size();
            for (int k = 0; k < 4; ++k) {
                pixels[to + k] = inside ? s.picture[from + k] : 0;
            }
        }
    }
    if (s.on_copied) {
        s.on_copied();
    }
    return true;
}

std::vector<DisplayEntry> enumerate_displays() {
    fake::screen().calls.push_back("displays");
    return fake::screen().displays;
}

void wait_for_composition() {
    fake::Screen& s = fake::screen();
    s.calls.push_back("wait_for_composition");
    if (s.on_composed) {
        s.on_composed();
    }
}

void update_window_now(WindowHandle window) {
    fake::Screen& s = fake::screen();
    s.calls.push_back("update_window");
    s.updated_windows.push_back(window);
    if (s.on_update_window) {
        s.on_update_window();
    }
}

} // namespace zeplar
