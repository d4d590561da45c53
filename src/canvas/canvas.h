#pragma once
// Seam: the drawing primitives. Each call is one Direct2D call on the overlay's render
// target and takes its own colour, so the single brush is set before every fill, stroke and
// text. Windows draws them with Direct2D; the tests record them.
#include "base/colour.h"
#include "base/geometry.h"
#include "canvas/render_context.h"
#include "capture/screen.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zeplar {

// Lines and outlines take the context's round_stroke, its chisel_stroke (flat ends, round
// joins: a marker's) or no stroke style at all.
enum class Stroke : uint8_t { plain = 0, round = 1, chisel = 2 };

enum class SegmentKind : uint8_t { line = 0, quadratic = 1, cubic = 2 };

// line: to p1. quadratic: control p1, to p2. cubic: controls p1 and p2, to p3.
struct PathSegment {
    SegmentKind kind = SegmentKind::line;
    Point p1;
    Point p2;
    Point p3;
};

// One figure of a path geometry: begun filled or hollow, ended closed or open.
struct PathFigure {
    Point start;
    bool filled = false;
    bool closed = false;
    std::vector<PathSegment> segments;
};

// A path geometry, built and released inside the one call that draws it.
struct Path {
    std::vector<PathFigure> figures;
};

// How a frame ended. target_lost: the device is gone, and the render target with everything
// made on it (the brush, the bitmaps) has to be made again before anything shows.
enum class FrameEnd : uint8_t { drawn = 0, failed = 1, target_lost = 2 };

// Frame brackets. A failed end is the caller's to ignore; a lost target is not.
void begin_draw(RenderContext& context);
FrameEnd end_draw(RenderContext& context);

// Shows the frame just drawn on a layered window; a window target shows its frames itself.
void present_frame(RenderContext& context);
// The last frame drawn into a layered target, width x height x 4 bytes of premultiplied blue,
// green, red and alpha, rows top to bottom; false, out untouched, for a window target.
bool read_frame(const RenderContext& context, PixelBuffer& out);

void clear_canvas(RenderContext& context, ColourF colour);
void fill_rectangle(RenderContext& context, const Rect& rect, ColourF colour);
void draw_rectangle(RenderContext& context, const Rect& rect, ColourF colour, float width);
void fill_rounded_rectangle(RenderContext& context, const Rect& rect, float radius_x,
                            float radius_y, ColourF colour);
void draw_rounded_rectangle(RenderContext& context, const Rect& rect, float radius_x,
                            float radius_y, ColourF colour, float width);
void fill_ellipse(RenderContext& context, Point centre, float radius_x, float radius_y,
                  ColourF colour);
void draw_ellipse(RenderContext& context, Point centre, float radius_x, float radius_y,
                  ColourF colour, float width);
void draw_line(RenderContext& context, Point start, Point end, ColourF colour, float width,
               Stroke stroke);
// A path that cannot be created or opened draws nothing.
void draw_geometry(RenderContext& context, const Path& path, ColourF colour, float width,
                   Stroke stroke);
void fill_geometry(RenderContext& context, const Path& path, ColourF colour);
// One open, hollow figure of straight lines through the points in order, stroked like
// draw_geometry. The geometry is built from the points where they are stored, so a long pen
// stroke costs no copy per frame. Fewer than two points draw nothing.
void draw_lines(RenderContext& context, std::span<const Point> points, ColourF colour, float width,
                Stroke stroke);
// draw_lines painted with a bitmap instead of a colour: the bitmap lies on the drawing's
// coordinates, its pixel (x, y) at (x, y), and every pixel the stroke covers takes the
// bitmap's pixel there. An opaque bitmap paints each pixel once, so a stroke that crosses
// itself looks at the crossing as it does anywhere else. A bitmap whose brush cannot be made
// draws nothing.
void draw_lines_from_bitmap(RenderContext& context, std::span<const Point> points,
                            BitmapHandle bitmap, float width, Stroke stroke);
// One closed, filled figure of straight lines through the corners, filled like fill_geometry
// and built from the corners where they are stored. Fewer than three corners fill nothing.
void fill_polygon(RenderContext& context, std::span<const Point> corners, ColourF colour);
// One open, hollow figure of a single quadratic Bezier from start through the pull of control
// to end, stroked like draw_geometry.
void draw_quadratic_curve(RenderContext& context, Point start, Point control, Point end,
                          ColourF colour, float width, Stroke stroke);
// The area filled with the colour except for a clear circle around centre: clear within
// clear_radius, then the colour rising over edge pixels to its full strength, which holds
// everywhere beyond. One fill, its brush made and released inside the call; where such a
// brush cannot be had, the circle's edge is sharp at clear_radius + edge / 2.
void dim_around(RenderContext& context, const Rect& area, Point centre, float clear_radius,
                float edge, ColourF colour);
// How a bitmap drawn larger than its pixels is filled: smoothly, or each pixel a square.
enum class Sampling : uint8_t { linear = 0, nearest = 1 };

// Source is in the bitmap's pixels.
void draw_bitmap(RenderContext& context, BitmapHandle bitmap, const Rect& destination,
                 float opacity, const Rect& source, Sampling sampling = Sampling::linear);

// What follows is drawn scaled by scale about the origin, then moved by offset; scale 1 and
// no offset is the plain target. Stroke widths and text scale along.
void set_transform(RenderContext& context, float scale, Point offset);
// What follows is drawn only inside the rectangle (plain target coordinates), until the clip
// is popped; pushes and pops pair within a frame.
void push_clip(RenderContext& context, const Rect& rect);
void pop_clip(RenderContext& context);

// The one text primitive: UTF-8 text in "Segoe UI", centred vertically in the rectangle,
// centred or leading horizontally, wrapping at words. A format that cannot be made draws
// nothing.
void draw_text(RenderContext& context, std::string_view text, float left, float top, float right,
               float bottom, float size, ColourF colour, bool bold, bool centred);

// A 96-DPI premultiplied BGRA bitmap of width x height pixels from rows of width x 4 bytes,
// made on the context's render target, or none. The caller guarantees that pixels holds
// width x height x 4 bytes.
BitmapHandle create_bitmap(RenderContext& context, const PixelBuffer& pixels, uint32_t width,
                           uint32_t height);
// Writes pixels over a bitmap of exactly width x height in place, which costs the device no
// new texture; false when the bitmap is none or of another size, or the copy failed (the
// caller then makes a new one). The caller guarantees that pixels holds width x height x 4
// bytes.
bool copy_into_bitmap(BitmapHandle bitmap, const PixelBuffer& pixels, uint32_t width,
                      uint32_t height);
// Gives a bitmap back; none is nothing to do.
void release_bitmap(BitmapHandle bitmap);

// Drawing off the frame: between begin_offscreen and end_offscreen, inside a frame, every
// primitive draws into a picture of the area (whole pixels, in the frame's coordinates, so
// what is drawn there lands where it would on the frame), which starts clear. end_offscreen
// gives the picture as a bitmap on the device, or none when it failed; the frame goes on
// where it was. False from begin_offscreen leaves the frame as it was, to be drawn directly.
bool begin_offscreen(RenderContext& context, const Rect& area);
BitmapHandle end_offscreen(RenderContext& context);

// Whether the system smooths text in colour (ClearType), which a frame gives text and a
// picture with see-through parts cannot.
bool text_smoothed_in_colour();

// The blurred capture's bitmap, made now from the pixels it is pending on (portable, in
// capture_bitmaps.cpp). None when it could not be made.
BitmapHandle blurred_bitmap(RenderContext& context);

// Follows a new overlay size; a failure is ignored. A layered target cannot follow: it is made
// again at the new size.
void resize_target(RenderContext& context, uint32_t width, uint32_t height);

} // namespace zeplar
