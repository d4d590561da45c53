/*
 * Implements the canvas functions without drawing: each drawing call becomes a DrawCall that
 * record passes to the one global RECORDER, which also holds the fake bitmaps, the misuse counters
 * and the switches that make calls fail. Bitmap handles are the addresses of entries in
 * RECORDER.bitmaps. RECORDER.device numbers the current render target; every successful
 * make_render_target raises it, so a bitmap carrying an older number counts as stale. Since the
 * state is global, a test has to call reset_canvas to start from nothing.
 */
#include "fakes/canvas_recorder.h"

#include <cstdlib>

namespace zeplar {

namespace {

fake::CanvasRecorder RECORDER;

// Stand-ins for the render objects: never dereferenced, only tested for presence.
unsigned char FACTORY_STAND_IN;
unsigned char WRITE_FACTORY_STAND_IN;
// A recreated target gets this same address again, so comparing pointers can't reveal a
// recreation; RECORDER.device does.
unsigned char TARGET_STAND_IN;
unsigned char BRUSH_STAND_IN;
unsigned char STROKE_STAND_IN;

// The count rises even when keep_calls is off, so a test can count calls without storing them;
// calls is then shorter than call_count.
void record(fake::DrawCall call) {
    ++RECORDER.call_count;
    if (RECORDER.keep_calls) {
        RECORDER.calls.push_back(std::move(call));
    }
}

fake::DrawCall coloured(fake::CallKind kind, ColourF colour) {
    fake::DrawCall call;
    call.kind = kind;
    call.colour = colour;
    // Lets a test tell a call that was given a colour from one such as push_clip, whose colour
    // field was never set.
    call.has_colour = true;
    return call;
}

} // namespace

fake::CanvasRecorder& fake::canvas() {
    return RECORDER;
}

void fake::reset_canvas() {
    // This drops the bitmaps along with the calls and counters, so handles made before a reset
    // must not be used after it.
    RECORDER = CanvasRecorder{};
}

// Released bitmaps are found too, because release_bitmap only marks the entry. The result refers
// into RECORDER and lasts no longer than the next reset.
const fake::FakeBitmap& fake::fake_bitmap(BitmapHandle bitmap) {
    for (const FakeBitmap& b : RECORDER.bitmaps) {
        if (reinterpret_cast<const void*>(&b) == reinterpret_cast<const void*>(bitmap)) {
            return b;
        }
    }
    std::abort(); // not one of ours: the test itself is wrong
}

// Returns copies in the order the calls were made, and nothing when keep_calls was off while
// drawing.
std::vector<fake::DrawCall> fake::calls_of(CallKind kind) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : RECORDER.calls) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

const char* fake::call_name(CallKind kind) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added kind; the "?" below is reached only by a value outside the listed ones.
    switch (kind) {
    case CallKind::begin_draw:
        return "begin_draw";
    case CallKind::end_draw:
        return "end_draw";
    case CallKind::clear:
        return "clear";
    case CallKind::fill_rectangle:
        return "fill_rectangle";
    case CallKind::draw_rectangle:
        return "draw_rectangle";
    case CallKind::fill_rounded_rectangle:
        return "fill_rounded_rectangle";
    case CallKind::draw_rounded_rectangle:
        return "draw_rounded_rectangle";
    case CallKind::fill_ellipse:
        return "fill_ellipse";
    case CallKind::draw_ellipse:
        return "draw_ellipse";
    case CallKind::draw_line:
        return "draw_line";
    case CallKind::draw_geometry:
        return "draw_geometry";
    case CallKind::fill_geometry:
        return "fill_geometry";
    case CallKind::draw_bitmap:
        return "draw_bitmap";
    case CallKind::draw_text:
        return "draw_text";
    case CallKind::set_transform:
        return "set_transform";
    case CallKind::push_clip:
        return "push_clip";
    case CallKind::pop_clip:
        return "pop_clip";
    case CallKind::dim_around:
        return "dim_around";
    case CallKind::draw_bitmap_geometry:
        return "draw_bitmap_geometry";
    case CallKind::begin_offscreen:
        return "begin_offscreen";
    case CallKind::end_offscreen:
        return "end_offscreen";
    }
    return "?";
}

// Hands out a ready target without counting a recreation or raising the device number, and ignores
// the window.
RenderContext create_render_context(WindowHandle, uint32_t width, uint32_t height) {
    RenderContext context;
    context.d2d_factory = reinterpret_cast<ID2D1Factory*>(&FACTORY_STAND_IN);
    context.dwrite_factory = reinterpret_cast<IDWriteFactory*>(&WRITE_FACTORY_STAND_IN);
    context.render_target = reinterpret_cast<ID2D1RenderTarget*>(&TARGET_STAND_IN);
    context.brush = reinterpret_cast<ID2D1SolidColorBrush*>(&BRUSH_STAND_IN);
    context.round_stroke = reinterpret_cast<ID2D1StrokeStyle*>(&STROKE_STAND_IN);
    context.chisel_stroke = reinterpret_cast<ID2D1StrokeStyle*>(&STROKE_STAND_IN);
    context.target_width = width;
    context.target_height = height;
    return context;
}

bool make_render_target(RenderContext& context, WindowHandle) {
    // Counts attempts, not successes: with failing_recreations at 2, three calls give false,
    // false, true, and leave recreations up by 3 but device up by 1.
    ++RECORDER.recreations;
    if (context.layered) {
        ++RECORDER.layered_recreations;
    }
    // Released before the failure check, so a failed recreation leaves the context with neither
    // target nor brush, and a following begin_draw or create_bitmap counts as a misuse.
    release_render_target(context);
    if (RECORDER.failing_recreations > 0) {
        --RECORDER.failing_recreations;
        return false;
    }
    // From here on every bitmap made earlier belongs to an older device and counts as stale when
    // drawn.
    ++RECORDER.device;
    context.render_target = reinterpret_cast<ID2D1RenderTarget*>(&TARGET_STAND_IN);
    context.brush = reinterpret_cast<ID2D1SolidColorBrush*>(&BRUSH_STAND_IN);
    return true;
}

void release_render_target(RenderContext& context) {
    context.render_target = nullptr;
    context.brush = nullptr;
}

void begin_draw(RenderContext& context) {
    // A missing target is counted, but the call is still recorded, so the log keeps its begin and
    // end pairs.
    if (!context.render_target) {
        ++RECORDER.misuses;
    }
    fake::DrawCall call;
    call.kind = fake::CallKind::begin_draw;
    record(std::move(call));
}

FrameEnd end_draw(RenderContext&) {
    fake::DrawCall call;
    call.kind = fake::CallKind::end_draw;
    record(std::move(call));
    // A lost target wins over fail_end_draw: with lose_target_frames at 1 and fail_end_draw set,
    // the first frame gives target_lost and the next one failed. The context keeps its target
    // either way; releasing it is left to the caller.
    if (RECORDER.lose_target_frames > 0) {
        --RECORDER.lose_target_frames;
        return FrameEnd::target_lost;
    }
    return RECORDER.fail_end_draw ? FrameEnd::failed : FrameEnd::drawn;
}

void present_frame(RenderContext& context) {
    // Notes for each presented frame whether the context was layered at that moment.
    RECORDER.presents.push_back(context.layered);
}

bool read_frame(const RenderContext& context, PixelBuffer& out) {
    // Only a layered context can be read back; otherwise out is left untouched.
    if (!context.layered) {
        return false;
    }
    out = RECORDER.layered_frame;
    return true;
}

void clear_canvas(RenderContext&, ColourF colour) {
    record(coloured(fake::CallKind::clear, colour));
}

void fill_rectangle(RenderContext&, const Rect& rect, ColourF colour) {
    fake::DrawCall call = coloured(fake::CallKind::fill_rectangle, colour);
    call.rect = rect;
    record(std::move(call));
}

void draw_rectangle(RenderContext&, const Rect& rect, ColourF colour, float width) {
    fake::DrawCall call = coloured(fake::CallKind::draw_rectangle, colour);
    call.rect = rect;
    call.width = width;
    record(std::move(call));
}

void fill_rounded_rectangle(RenderContext&, const Rect& rect, float radius_x, float radius_y,
                            ColourF colour) {
    fake::DrawCall call = coloured(fake::CallKind::fill_rounded_rectangle, colour);
    call.rect = rect;
    call.radius_x = radius_x;
    call.radius_y = radius_y;
    record(std::move(call));
}

void draw_rounded_rectangle(RenderContext&, const Rect& rect, float radius_x, float radius_y,
                            ColourF colour, float width) {
    fake::DrawCall call = coloured(fake::CallKind::draw_rounded_rectangle, colour);
    call.rect = rect;
    call.radius_x = radius_x;
    call.radius_y = radius_y;
    call.width = width;
    record(std::move(call));
}

void fill_ellipse(RenderContext&, Point centre, float radius_x, float radius_y, ColourF colour) {
    fake::DrawCall call = coloured(fake::CallKind::fill_ellipse, colour);
    call.centre = centre;
    call.radius_x = radius_x;
    call.radius_y = radius_y;
    record(std::move(call));
}

void draw_ellipse(RenderContext&, Point centre, float radius_x, float radius_y, ColourF colour,
                  float width) {
    fake::DrawCall call = coloured(fake::CallKind::draw_ellipse, colour);
    call.centre = centre;
    call.radius_x = radius_x;
    call.radius_y = radius_y;
    call.width = width;
    record(std::move(call));
}

// Has no fields of its own in DrawCall: the clear radius goes into both radii and the edge into
// width.
void dim_around(RenderContext&, const Rect& area, Point centre, float clear_radius, float edge,
                ColourF colour) {
    fake::DrawCall call = coloured(fake::CallKind::dim_around, colour);
    call.rect = area;
    call.centre = centre;
    call.radius_x = clear_radius;
    call.radius_y = clear_radius;
    call.width = edge;
    record(std::move(call));
}

void draw_line(RenderContext&, Point start, Point end, ColourF colour, float width, Stroke stroke) {
    fake::DrawCall call = coloured(fake::CallKind::draw_line, colour);
    call.start = start;
    call.end = end;
    call.width = width;
    call.stroke = stroke;
    record(std::move(call));
}

void draw_geometry(RenderContext&, const Path& path, ColourF colour, float width, Stroke stroke) {
    fake::DrawCall call = coloured(fake::CallKind::draw_geometry, colour);
    // Copying a path is wasted work when record would drop the call, so it is skipped then.
    if (RECORDER.keep_calls) {
        call.path = path;
    }
    call.width = width;
    call.stroke = stroke;
    record(std::move(call));
}

void fill_geometry(RenderContext&, const Path& path, ColourF colour) {
    fake::DrawCall call = coloured(fake::CallKind::fill_geometry, colour);
    if (RECORDER.keep_calls) {
        call.path = path;
    }
    record(std::move(call));
}

// The figure draw_lines and fill_polygon describe, as the path draw_geometry would take.
Path lines_path(std::span<const Point> points, bool filled) {
    // Needs at least one point: on an empty span front() is undefined and size() - 1 wraps around.
    // The callers here turn away anything under two points first.
    Path path;
    PathFigure& figure = path.figures.emplace_back();
    figure.start = points.front();
    figure.filled = filled;
    // A filled figure is closed by this flag and not by an extra segment: four corners give a
    // start and three line segments, the fourth edge being implied.
    figure.closed = filled;
    figure.segments.reserve(points.size() - 1);
    for (const Point& p : points.subspan(1)) {
        figure.segments.push_back(PathSegment{SegmentKind::line, p, {}, {}});
    }
    return path;
}

void draw_lines(RenderContext&, std::span<const Point> points, ColourF colour, float width,
                Stroke stroke) {
    // A single point makes no line, so nothing is recorded or counted.
    if (points.size() < 2) {
        return;
    }
    // Recorded under the same kind as draw_geometry, so a test looks for one kind whichever
    // function drew the line.
    fake::DrawCall call = coloured(fake::CallKind::draw_geometry, colour);
    if (RECORDER.keep_calls) {
        call.path = lines_path(points, false);
    }
    // Only the address and length of the caller's points are kept, even with keep_calls off. They
    // can show that the same buffer was passed again, but must not be read once the caller's
    // points are gone.
    call.lines_data = points.data();
    call.lines_size = points.size();
    call.width = width;
    call.stroke = stroke;
    record(std::move(call));
}

void fill_polygon(RenderContext&, std::span<const Point> corners, ColourF colour) {
    // Fewer than three corners enclose no area, so the call leaves no trace.
    if (corners.size() < 3) {
        return;
    }
    fake::DrawCall call = coloured(fake::CallKind::fill_geometry, colour);
    if (RECORDER.keep_calls) {
        call.path = lines_path(corners, true);
    }
    call.lines_data = corners.data();
    call.lines_size = corners.size();
    record(std::move(call));
}

void draw_quadratic_curve(RenderContext&, Point start, Point control, Point end, ColourF colour,
                          float width, Stroke stroke) {
    fake::DrawCall call = coloured(fake::CallKind::draw_geometry, colour);
    if (RECORDER.keep_calls) {
        PathFigure& figure = call.path.figures.emplace_back();
        figure.start = start;
        // A quadratic segment holds the control point first and the end second, whereas a line
        // segment holds its end first.
        figure.segments.push_back(PathSegment{SegmentKind::quadratic, control, end, {}});
    }
    call.width = width;
    call.stroke = stroke;
    record(std::move(call));
}

// Counts a draw from a bitmap that was released or made for an earlier device, once even if both
// hold. Null and unknown handles match no entry and are not counted. The caller goes on to record
// the draw.
static void count_stale(BitmapHandle bitmap) {
    for (const fake::FakeBitmap& b : RECORDER.bitmaps) {
        if (reinterpret_cast<const void*>(&b) == reinterpret_cast<const void*>(bitmap) &&
            (b.device != RECORDER.device || b.released)) {
            ++RECORDER.stale_bitmaps;
        }
    }
}

void draw_lines_from_bitmap(RenderContext&, std::span<const Point> points, BitmapHandle bitmap,
                            float width, Stroke stroke) {
    // A null bitmap is dropped silently here, while draw_bitmap records the call with the null
    // handle.
    if (points.size() < 2 || !bitmap) {
        return;
    }
    count_stale(bitmap);
    fake::DrawCall call;
    call.kind = fake::CallKind::draw_bitmap_geometry;
    if (RECORDER.keep_calls) {
        call.path = lines_path(points, false);
    }
    call.lines_data = points.data();
    call.lines_size = points.size();
    call.bitmap = bitmap;
    call.width = width;
    call.stroke = stroke;
    record(std::move(call));
}

void draw_bitmap(RenderContext&, BitmapHandle bitmap, const Rect& destination, float opacity,
                 const Rect& source, Sampling sampling) {
    count_stale(bitmap);
    fake::DrawCall call;
    call.kind = fake::CallKind::draw_bitmap;
    call.bitmap = bitmap;
    call.rect = destination;
    call.opacity = opacity;
    call.source = source;
    call.sampling = sampling;
    record(std::move(call));
}

void set_transform(RenderContext&, float scale, Point offset) {
    fake::DrawCall call;
    call.kind = fake::CallKind::set_transform;
    call.scale = scale;
    // The offset travels in start, as DrawCall is shared by all kinds.
    call.start = offset;
    record(std::move(call));
}

void push_clip(RenderContext&, const Rect& rect) {
    fake::DrawCall call;
    call.kind = fake::CallKind::push_clip;
    call.rect = rect;
    record(std::move(call));
}

void pop_clip(RenderContext&) {
    fake::DrawCall call;
    call.kind = fake::CallKind::pop_clip;
    record(std::move(call));
}

void draw_text(RenderContext&, std::string_view text, float left, float top, float right,
               float bottom, float size, ColourF colour, bool bold, bool centred) {
    fake::DrawCall call = coloured(fake::CallKind::draw_text, colour);
    // Copied because the view may point at text that is gone by the time a test looks at the call.
    call.text = std::string(text);
    call.rect = Rect{left, top, right, bottom};
    call.size = size;
    call.bold = bold;
    call.centred = centred;
    record(std::move(call));
}

BitmapHandle create_bitmap(RenderContext& context, const PixelBuffer& pixels, uint32_t width,
                           uint32_t height) {
    // Creating without a target is the caller's mistake and counts as a misuse; fail_bitmaps below
    // stages a plain failure and does not.
    if (!context.render_target) {
        ++RECORDER.misuses;
        return nullptr;
    }
    if (RECORDER.fail_bitmaps) {
        return nullptr;
    }
    // The entry's address becomes the handle, so entries must stay where they are as more are
    // added. The pixel count is not checked against the size here, as it is in copy_into_bitmap.
    fake::FakeBitmap& b = RECORDER.bitmaps.emplace_back();
    b.device = RECORDER.device;
    b.width = width;
    b.height = height;
    b.pixels = pixels;
    return reinterpret_cast<BitmapHandle>(&b);
}

bool copy_into_bitmap(BitmapHandle bitmap, const PixelBuffer& pixels, uint32_t width,
                      uint32_t height) {
    for (fake::FakeBitmap& b : RECORDER.bitmaps) {
        if (reinterpret_cast<void*>(&b) != reinterpret_cast<void*>(bitmap)) {
            continue;
        }
        // Checked before the staged failure, so writing to a released or stale bitmap counts as a
        // misuse even when fail_bitmaps is set.
        if (b.released || b.device != RECORDER.device) {
            ++RECORDER.misuses;
            return false;
        }
        // The size must match exactly, at four bytes a pixel: a 10 by 4 bitmap takes 160 bytes. A
        // refused copy leaves the old pixels and the copies count alone.
        if (RECORDER.fail_bitmaps || b.width != width || b.height != height ||
            pixels.size() != size_t{width} * height * 4) {
            return false;
        }
        b.pixels = pixels;
        ++b.copies;
        return true;
    }
    // A null or unknown handle ends up here, without being counted as a misuse.
    return false;
}

bool text_smoothed_in_colour() {
    return RECORDER.colour_text;
}

bool begin_offscreen(RenderContext& context, const Rect& area) {
    if (!context.render_target) {
        ++RECORDER.misuses;
        return false;
    }
    // Offscreen drawing does not nest: a second begin before end_offscreen is refused, with no
    // record and no misuse, and the first area stays in force.
    if (!RECORDER.offscreen || RECORDER.in_offscreen) {
        return false;
    }
    RECORDER.in_offscreen = true;
    RECORDER.offscreen_area = area;
    fake::DrawCall call;
    call.kind = fake::CallKind::begin_offscreen;
    call.rect = area;
    record(std::move(call));
    return true;
}

BitmapHandle end_offscreen(RenderContext&) {
    // Also reached when begin_offscreen returned false and the caller ended anyway.
    if (!RECORDER.in_offscreen) {
        ++RECORDER.misuses;
        return nullptr;
    }
    // Cleared before the bitmap is made, so a staged bitmap failure still ends the offscreen pass
    // and a new one can begin.
    RECORDER.in_offscreen = false;
    fake::DrawCall call;
    call.kind = fake::CallKind::end_offscreen;
    const Rect area = RECORDER.offscreen_area;
    if (!RECORDER.fail_bitmaps) {
        fake::FakeBitmap& b = RECORDER.bitmaps.emplace_back();
        b.device = RECORDER.device;
        // Fractions are cut off: an area from 10.5 to 20 is 9.5 wide and gives a width of 9. No
        // pixels are stored for this bitmap.
        b.width = static_cast<uint32_t>(area.right - area.left);
        b.height = static_cast<uint32_t>(area.bottom - area.top);
        call.bitmap = reinterpret_cast<BitmapHandle>(&b);
    }
    // Read out first because record takes the call by move, after which it should not be relied
    // on.
    const BitmapHandle made = call.bitmap;
    record(std::move(call));
    return made;
}

void release_bitmap(BitmapHandle bitmap) {
    if (!bitmap) {
        return;
    }
    for (fake::FakeBitmap& b : RECORDER.bitmaps) {
        if (reinterpret_cast<void*>(&b) == reinterpret_cast<void*>(bitmap)) {
            if (b.released) {
                ++RECORDER.double_releases;
            }
            // Marked and kept in the list, so a second release, a later draw or a later copy can
            // be noticed. An unknown handle passes without a count.
            b.released = true;
            return;
        }
    }
}

void resize_target(RenderContext& context, uint32_t width, uint32_t height) {
    if (!context.render_target) {
        ++RECORDER.misuses;
    }
    // Counted even without a target. The context's own target_width and target_height stay as they
    // were, and the device number too, so existing bitmaps remain usable after a resize.
    ++RECORDER.resize_count;
    RECORDER.resized_width = width;
    RECORDER.resized_height = height;
}

} // namespace zeplar
