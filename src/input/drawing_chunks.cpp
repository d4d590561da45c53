/*
 * Gathers what a PNG needs to keep the drawing over a region editable. region_chunks takes the
 * shapes from region_drawing and the picture beneath them from its caller or region_under, then
 * passes both to drawing_chunks with the visible picture. Shapes and pixels are shifted by the
 * same top-left corner, so they line up.
 */
#include "input/drawing_chunks.h"

#include "capture/image_export.h"
#include "overlay/drawing_writer.h"
#include "overlay/shape_edit.h"
#include "overlay/state.h"
#include "render/background.h"
#include "settings/settings.h"

#include <algorithm>
#include <new>

namespace zeplar {

namespace {

// A crop of a picture of the overlay's size at a region that may start left of or above it.
PixelBuffer crop_region(const PixelBuffer& pixels, const OverlayState& state,
                        const CanvasRegion& region) {
    // Filled with 255 in all four bytes, so whatever the copy below skips stays opaque white.
    PixelBuffer out(size_t{region.width} * region.height * 4, 255);
    for (uint32_t y = 0; y < region.height; ++y) {
        const int64_t sy = region.y + y;
        if (sy < 0 || sy >= int64_t{state.height}) {
            continue;
        }
        // Clips the row to the overlay. With region.x = -10, a width of 100 and an overlay 1920
        // wide, first is 0 and end is 90: 90 pixels are copied, starting at column 10 of the
        // output.
        const int64_t first = std::max<int64_t>(region.x, 0);
        const int64_t end = std::min<int64_t>(region.x + region.width, state.width);
        if (first >= end || pixels.size() < size_t{state.width} * state.height * 4) {
            continue;
        }
        std::copy_n(pixels.data() + (size_t(sy) * state.width + size_t(first)) * 4,
                    size_t(end - first) * 4,
                    out.data() + (size_t{y} * region.width + size_t(first - region.x)) * 4);
    }
    return out;
}

} // namespace

DrawingRecord region_drawing(const OverlayState& state, const CanvasRegion& region) {
    DrawingRecord drawing;
    drawing.next_badge = state.history.next_badge;
    const Rect area{static_cast<float>(region.x), static_cast<float>(region.y),
                    static_cast<float>(region.x + region.width),
                    static_cast<float>(region.y + region.height)};
    for (const Shape& shape : state.history.shapes) {
        const Rect e = shape_extent(shape);
        const float reach = shape_reach(shape);
        // The extent is widened by the reach on every side. A shape ending at 95 with a reach of 6
        // gets to 101, so it is kept for a region starting at 100.
        if (e.right + reach < area.left || e.left - reach > area.right ||
            e.bottom + reach < area.top || e.top - reach > area.bottom) {
            continue;
        }
        // A copy is moved, so the shapes in the history keep their overlay coordinates. In a
        // region starting at x = 300, a point at 350 becomes 50.
        Shape moved = shape;
        move_shape(moved, Point{-area.left, -area.top});
        drawing.shapes.push_back(std::move(moved));
    }
    return drawing;
}

PixelBuffer region_under(const OverlayState& state, const CanvasRegion& region) {
    PixelBuffer bgra;
    if (const std::optional<Rgb> board = board_pixel(state.ui.canvas_mode)) {
        bgra.resize(size_t{region.width} * region.height * 4);
        // Written blue first like the screen pictures of the other branch, because red_first
        // converts the result of both at the end.
        for (size_t i = 0; i < bgra.size(); i += 4) {
            bgra[i] = board->b;
            bgra[i + 1] = board->g;
            bgra[i + 2] = board->r;
            bgra[i + 3] = 255;
        }
    } else {
        const PixelBuffer& source = state.ui.canvas_mode == CanvasMode::blurred_screen
                                        ? state.blurred_pixels.pixels()
                                        : state.screen_pixels;
        bgra = crop_region(source, state, region);
    }
    return red_first(bgra);
}

std::vector<PngChunk> region_chunks(const OverlayState& state, const CanvasRegion& region,
                                    const PixelBuffer& visible, const PixelBuffer* under_given) {
    if (!current_settings().editable_png || region.width == 0 || region.height == 0) {
        return {};
    }
    try {
        const DrawingRecord drawing = region_drawing(state, region);
        // Tested before the canvas is cropped, so a region without shapes costs no picture copy.
        if (drawing.shapes.empty()) {
            return {};
        }
        const PixelBuffer under = under_given ? *under_given : region_under(state, region);
        const PictureView under_view = picture_view(under, region.width, region.height);
        return drawing_chunks(picture_view(visible, region.width, region.height), drawing,
                              &under_view)
            .value_or(std::vector<PngChunk>{});
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace zeplar
