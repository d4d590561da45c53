#include "capture/screen_seam.h"
#include "fake_screen.h"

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

ScreenCopy copy_screen(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    fake::Screen& s = fake::screen();
    s.calls.push_back("copy " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(width) + " " + std::to_string(height));
    if (s.on_copy) {
        s.on_copy();
    }
    ScreenCopy copy;
    copy.pixels.assign(size_t{width} * height * 4, 0);
    if (s.copy_fails) {
        copy.pixels.assign(copy.pixels.size(), s.failed_fill);
        return copy;
    }
    copy.copied = true;
    if (s.copy_all_zero || s.picture.empty()) {
        return copy;
    }
    // Pixels outside the desktop stay black, as a screen copy leaves them.
    for (uint32_t r = 0; r < height; ++r) {
        for (uint32_t c = 0; c < width; ++c) {
            const int64_t sx = int64_t{x} + c - s.rect.left;
            const int64_t sy = int64_t{y} + r - s.rect.top;
            if (sx < 0 || sy < 0 || sx >= s.rect.width || sy >= s.rect.height) {
                continue;
            }
            const size_t from = (static_cast<size_t>(sy) * s.rect.width + sx) * 4;
            const size_t to = (size_t{r} * width + c) * 4;
            if (from + 4 <= s.picture.size()) {
                for (int k = 0; k < 4; ++k) {
                    copy.pixels[to + k] = s.picture[from + k];
                }
            }
        }
    }
    return copy;
}

std::vector<DisplayEntry> enumerate_displays() {
    fake::screen().calls.push_back("displays");
    return fake::screen().displays;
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
