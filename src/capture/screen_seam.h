#pragma once
// Seam: the screen. The virtual desktop's rectangle, a copy of some of its pixels, the list of
// displays, and pushing the overlay's pending paint onto the screen.
#include "base/handles.h"
#include "capture/screen.h"

#include <cstdint>
#include <vector>

namespace zeplar {

// The virtual desktop as the system reports it; sizes may be 0 when it cannot say.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

ScreenRect virtual_screen_rect();

// Copies the screen rectangle whose top-left corner is (x, y) in virtual-desktop coordinates,
// layered windows included, into pixels: width x height x 4 bytes, rows top to bottom, blue,
// green, red and a fourth byte the screen leaves undefined (usually 0). The bytes are written
// over as they are, so a buffer kept from the last copy can be used again. False when the
// system reported that the copy failed; what pixels holds then is undefined.
bool copy_screen_into(int32_t x, int32_t y, uint32_t width, uint32_t height, uint8_t* pixels);

struct ScreenCopy {
    // As copy_screen_into leaves it, in a fresh zero-filled buffer.
    PixelBuffer pixels;
    bool copied = false; // false when the system reported that the copy failed
};

// copy_screen_into a buffer of its own (portable, in screen.cpp).
ScreenCopy copy_screen(int32_t x, int32_t y, uint32_t width, uint32_t height);

// One display as enumerated; info_read is false when its rectangle could not be read.
struct DisplayEntry {
    bool info_read = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool primary = false;
};

// Every display in the system's enumeration order.
std::vector<DisplayEntry> enumerate_displays();

// Paints the window once more now, so what was just drawn is on screen.
void update_window_now(WindowHandle window);

// Returns once a layered window's picture just given has reached the screen a copy reads:
// the system composes it at its next frame (under X, a compositing program of its own does).
void wait_for_composition();

} // namespace zeplar
