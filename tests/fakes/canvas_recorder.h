#pragma once
// The test canvas: every drawing primitive becomes a plain record a test can read back.
#include "canvas/canvas.h"
#include "canvas/render_context.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace zeplar::fake {

enum class CallKind : uint8_t {
    begin_draw,
    end_draw,
    clear,
    fill_rectangle,
    draw_rectangle,
    fill_rounded_rectangle,
    draw_rounded_rectangle,
    fill_ellipse,
    draw_ellipse,
    draw_line,
    draw_geometry,
    fill_geometry,
    draw_bitmap,
    draw_text,
    set_transform,
    push_clip,
    pop_clip,
    dim_around,
    draw_bitmap_geometry, // draw_lines_from_bitmap: the lines' path, painted with the bitmap
    begin_offscreen,      // its area in rect
    end_offscreen,        // the bitmap it gave, if any
};

const char* call_name(CallKind kind);

// Fields a primitive does not take keep their defaults.
struct DrawCall {
    CallKind kind = CallKind::begin_draw;
    ColourF colour;
    bool has_colour = false; // false for the frame brackets and bitmaps, which use no brush
    Rect rect;               // rectangles, bitmap destination, text layout, clip
    float radius_x = 0.0f;   // rounded rectangles and ellipses
    float radius_y = 0.0f;
    Point centre; // ellipses, dim_around (its clear radius in radius_x, its edge in width)
    Point start;  // lines
    Point end;
    float width = 0.0f; // stroke width
    Stroke stroke = Stroke::plain;
    Path path;
    // draw_lines and draw_quadratic_curve are the Direct2D call of draw_geometry, fill_polygon
    // that of fill_geometry, and each is recorded as that call with its path rebuilt; for
    // draw_lines and fill_polygon these say where the points were read, so a test can tell
    // that they were passed as stored rather than copied.
    const Point* lines_data = nullptr;
    size_t lines_size = 0;
    BitmapHandle bitmap = nullptr;
    float opacity = 0.0f;
    Rect source;
    Sampling sampling = Sampling::linear;
    float scale = 1.0f; // set_transform, with its offset in start
    std::string text;
    float size = 0.0f;
    bool bold = false;
    bool centred = false;
};

struct FakeBitmap {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBuffer pixels;
    bool released = false;
    int device = 0; // the render target it was made on, counted from 1
    int copies = 0; // pictures written over it in place after it was made
};

struct CanvasRecorder {
    std::vector<DrawCall> calls;
    // With keep_calls off only call_count grows, for measuring the drawing code alone.
    bool keep_calls = true;
    size_t call_count = 0;
    bool fail_end_draw = false;
    // Frames whose end reports a lost device, and recreations of the target that fail.
    int lose_target_frames = 0;
    int failing_recreations = 0;
    int recreations = 0;   // every make_render_target asked for
    int device = 1;        // the render target in use; a recreation that works adds one
    int misuses = 0;       // drawing or a bitmap asked for without a target
    int stale_bitmaps = 0; // bitmaps drawn that were made on an earlier target
    bool fail_bitmaps = false;
    // Off, begin_offscreen refuses, as a device that cannot make pictures would, and chrome is
    // drawn straight onto the frame as the tests of its drawing expect.
    bool offscreen = false;
    bool in_offscreen = false;
    bool colour_text = true; // what text_smoothed_in_colour answers
    Rect offscreen_area;
    std::deque<FakeBitmap> bitmaps; // stable addresses: a bitmap pointer points into here
    int double_releases = 0;
    int resize_count = 0;
    // Frames shown on a layered window, each with whether its target was layered; and what
    // read_frame gives for a layered target.
    std::vector<bool> presents;
    PixelBuffer layered_frame;
    int layered_recreations = 0; // make_render_target asked for a layered target
    uint32_t resized_width = 0;
    uint32_t resized_height = 0;
};

CanvasRecorder& canvas();
void reset_canvas();

// The recorder's record behind a bitmap pointer it handed out.
const FakeBitmap& fake_bitmap(BitmapHandle bitmap);

// The calls of one kind, in order.
std::vector<DrawCall> calls_of(CallKind kind);

} // namespace zeplar::fake
