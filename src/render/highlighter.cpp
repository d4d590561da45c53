#include "render/highlighter.h"

#include "base/parallel.h"
#include "canvas/canvas.h"
#include "overlay/pointer.h"
#include "overlay/state.h"
#include "render/background.h"

#include <algorithm>
#include <array>
#include <new>

namespace zeplar {

namespace {

// Pixels per piece of the parallel tint: enough that a piece outweighs its dispatch.
constexpr size_t PIXELS_PER_PIECE = 64 * 1024;

// Drawn in the colour at this strength when no tinted bitmap can be had: a stroke that
// shows rather than one that silently goes missing.
constexpr float FALLBACK_ALPHA = 0.4f;

std::array<uint8_t, 256> times_table(uint8_t factor) {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>((v * factor + 127) / 255);
    }
    return table;
}

// The tinted copy of the capture for the colour, made when no kept one fits; when all places
// are taken, the one that served longest ago makes room. None when it cannot be made.
BitmapHandle tinted_bitmap(RenderContext& context, const OverlayState& state, uint8_t source,
                           Rgb colour) {
    uint64_t latest = 0;
    for (const TintedBitmap& t : context.tinted) {
        latest = std::max(latest, t.used);
    }
    for (TintedBitmap& t : context.tinted) {
        if (t.bitmap && t.source == source && t.colour == colour) {
            t.used = latest + 1;
            return t.bitmap;
        }
    }
    TintedBitmap* place = &context.tinted[0];
    for (TintedBitmap& t : context.tinted) {
        if (!t.bitmap) {
            place = &t;
            break;
        }
        if (t.used < place->used) {
            place = &t;
        }
    }
    release_bitmap(place->bitmap);
    *place = TintedBitmap{};
    const PixelBuffer& pixels = source == 2 ? state.blurred_pixels.pixels() : state.screen_pixels;
    if (pixels.size() != size_t{state.width} * state.height * 4) {
        return nullptr;
    }
    // A copy of a capture of several large displays is big; without the memory for it the
    // stroke is drawn without a tinted copy rather than ending the program.
    BitmapHandle bitmap = nullptr;
    try {
        bitmap = create_bitmap(context, tinted_pixels(pixels, colour), state.width, state.height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (bitmap) {
        *place = TintedBitmap{source, colour, latest + 1, bitmap};
    }
    return bitmap;
}

} // namespace

PixelBuffer tinted_pixels(const PixelBuffer& pixels, Rgb colour) {
    // Bytes are blue, green, red, alpha.
    const std::array<std::array<uint8_t, 256>, 3> tables = {
        times_table(colour.b), times_table(colour.g), times_table(colour.r)};
    PixelBuffer out(pixels.size());
    const size_t pixel_count = pixels.size() / 4;
    constexpr size_t PIECE = PIXELS_PER_PIECE;
    const size_t pieces = (pixel_count + PIECE - 1) / PIECE;
    const auto tint = [&](size_t piece, unsigned) {
        const size_t end = std::min(pixel_count, (piece + 1) * PIECE);
        for (size_t i = piece * PIECE; i < end; ++i) {
            const size_t at = i * 4;
            out[at] = tables[0][pixels[at]];
            out[at + 1] = tables[1][pixels[at + 1]];
            out[at + 2] = tables[2][pixels[at + 2]];
            out[at + 3] = pixels[at + 3];
        }
    };
    if (!run_parallel(pieces, MEMORY_BOUND_THREADS, tint)) {
        // Out of threads or memory for them: the same work on this thread.
        for (size_t piece = 0; piece < pieces; ++piece) {
            tint(piece, 0);
        }
    }
    return out;
}

ColourF tinted_colour(ColourF beneath, Rgb colour) {
    return ColourF{beneath.r * static_cast<float>(colour.r) / 255.0f,
                   beneath.g * static_cast<float>(colour.g) / 255.0f,
                   beneath.b * static_cast<float>(colour.b) / 255.0f, beneath.a};
}

void draw_highlighter(RenderContext& context, const OverlayState& state,
                      std::span<const Point> points, Rgb colour, float width) {
    if (points.size() < 2) {
        return;
    }
    const CanvasPaint paint = canvas_paint(context, state);
    if (paint.source == 0) {
        draw_lines(context, points, tinted_colour(paint.flat, colour), width, Stroke::chisel);
        return;
    }
    if (const BitmapHandle tinted = tinted_bitmap(context, state, paint.source, colour)) {
        draw_lines_from_bitmap(context, points, tinted, width, Stroke::chisel);
        return;
    }
    draw_lines(context, points, to_colour_f(colour, FALLBACK_ALPHA), width, Stroke::chisel);
}

void draw_highlighters(RenderContext& context, const OverlayState& state) {
    for (const Shape& shape : state.history.shapes) {
        if (const auto* h = std::get_if<HighlighterShape>(&shape.data)) {
            draw_highlighter(context, state, h->points, shape.colour, h->width);
        }
    }
    if (!state.drawing || state.ui.tool != ToolKind::highlighter) {
        return;
    }
    if (state.straight_highlight) {
        const std::array<Point, 2> line = {state.drag_start, desktop_pointer(state)};
        draw_highlighter(context, state, line, state.ui.colour, state.ui.stroke_width);
    } else {
        draw_highlighter(context, state, state.stroke_points, state.ui.colour,
                         state.ui.stroke_width);
    }
}

void drop_tinted_bitmaps(RenderContext& context) {
    for (TintedBitmap& t : context.tinted) {
        release_bitmap(t.bitmap);
        t = TintedBitmap{};
    }
}

} // namespace zeplar
