#pragma once
// A made-up virtual desktop behind the screen seam: its picture, its displays, and a log of
// the calls in the order they came.
#include "capture/screen_seam.h"

#include <functional>
#include <string>
#include <vector>

namespace zeplar::fake {

struct Screen {
    ScreenRect rect{0, 0, 64, 32};
    // The desktop's picture, rect.width x rect.height x 4 bytes with the fourth byte 0 as GDI
    // gives it; copies are cut out of it. Empty means a black desktop.
    PixelBuffer picture;
    bool copy_fails = false;    // copy_screen_into reports a failure
    uint8_t failed_fill = 0x5A; // what a failed copy leaves in its bytes
    bool copy_all_zero = false; // copy_screen_into succeeds but gives only zero bytes
    std::vector<DisplayEntry> displays;

    std::vector<std::string> calls; // "copy x y w h", "update_window", "displays", "rect"
    std::vector<WindowHandle> updated_windows;
    std::vector<const uint8_t*> copy_targets; // the buffer of every copy, in order
    std::function<void()> on_update_window;   // runs inside update_window_now
    std::function<void()> on_copy;            // runs as copy_screen_into starts
    std::function<void()> on_copied;          // runs as a successful copy_screen_into ends
    std::function<void()> on_composed;        // runs inside wait_for_composition
};

Screen& screen();
void reset_screen();

} // namespace zeplar::fake
