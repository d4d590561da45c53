#pragma once
// The memory picture behind a layered window: a top-down 32-bit picture with an alpha
// channel, selected into a memory device context that Direct2D draws into and
// UpdateLayeredWindow shows from.
#include "canvas/render_context.h"

#include <windows.h>

#include <cstdint>

namespace zeplar {

struct LayeredSurface {
    HWND window = nullptr;
    HDC dc = nullptr;
    HBITMAP picture = nullptr;
    HGDIOBJ previous = nullptr; // what the device context held before the picture
    uint8_t* bits = nullptr;    // width x height x 4 bytes, premultiplied blue, green, red, alpha
    uint32_t width = 0;
    uint32_t height = 0;
};

// None when the device context or the picture cannot be had.
LayeredSurface* make_layered_surface(HWND window, uint32_t width, uint32_t height);
void release_layered_surface(LayeredSurface* surface);

} // namespace zeplar
