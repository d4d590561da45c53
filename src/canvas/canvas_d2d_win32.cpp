// The drawing primitives on Direct2D: each sets the one brush's colour, then makes its call.
#include "canvas/canvas.h"

#include "base/text_win32.h"
#include "canvas/layered_surface_win32.h"
#include "canvas/render_context.h"

#include <d2d1.h>
#include <dwrite.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace zeplar {

// What the portable core holds as a BitmapHandle.
struct DeviceBitmap {
    // Filled before the struct exists: create_bitmap and end_offscreen make a DeviceBitmap only
    // once they hold a bitmap, so code given a non-null handle uses this without a check of its
    // own.
    ComOwner<ID2D1Bitmap> bitmap;
    // The brush refers to this bitmap rather than to a copy of its pixels, so pixels written later
    // by copy_into_bitmap show in the next stroke and the brush need not be made again.
    ComOwner<ID2D1BitmapBrush> brush; // made the first time the bitmap paints a stroke
};

namespace {

D2D1_POINT_2F point(Point p) {
    return D2D1::Point2F(p.x, p.y);
}
// The points go to Direct2D as they are stored.
static_assert(sizeof(Point) == sizeof(D2D1_POINT_2F) && alignof(Point) == alignof(D2D1_POINT_2F));
// Size and alignment alone would let x and y change places. lines_geometry reinterprets the stored
// array, so the offsets of both fields have to agree as well.
static_assert(offsetof(Point, x) == offsetof(D2D1_POINT_2F, x) &&
              offsetof(Point, y) == offsetof(D2D1_POINT_2F, y));

D2D1_RECT_F rect_f(const Rect& r) {
    return D2D1::RectF(r.left, r.top, r.right, r.bottom);
}

// Brush rule: no colour is trusted to survive from an earlier call.
ID2D1SolidColorBrush* brush(RenderContext& context, ColourF c) {
    // There is one brush object for the whole context, so the pointer returned carries this colour
    // only until the next call here. Fetch it for one drawing call at a time.
    context.brush->SetColor(D2D1::ColorF(c.r, c.g, c.b, c.a));
    return context.brush;
}

ID2D1StrokeStyle* style(RenderContext& context, Stroke stroke) {
    switch (stroke) {
    case Stroke::round:
        return context.round_stroke;
    case Stroke::chisel:
        return context.chisel_stroke;
    case Stroke::plain:
        break;
    }
    // Direct2D takes a null style as its default: a solid line with flat ends and mitred joins.
    return nullptr;
}

using Geometry = ComOwner<ID2D1PathGeometry>;
using Sink = ComOwner<ID2D1GeometrySink>;

// A fresh geometry with its sink open, or none when either cannot be made.
Geometry open_geometry(RenderContext& context, Sink& sink) {
    Geometry geometry;
    // The geometry has to exist before it can be opened, and the second test runs only when the
    // first call succeeded. On success the caller owns an open sink: it adds its figures and then
    // calls close_sink, since a geometry cannot be drawn while its sink is open.
    if (FAILED(context.d2d_factory->CreatePathGeometry(geometry.put())) ||
        FAILED(geometry.handle->Open(sink.put()))) {
        return Geometry{};
    }
    return geometry;
}

// A failed close still leaves a geometry worth drawing.
void close_sink(Sink& sink) {
    (void)sink.handle->Close();
    (void)sink.close();
}

// The path as a fresh geometry, or none when it cannot be made.
Geometry build_geometry(RenderContext& context, const Path& path) {
    Sink sink;
    Geometry geometry = open_geometry(context, sink);
    if (!geometry) {
        return geometry;
    }
    for (const PathFigure& figure : path.figures) {
        // Filled or hollow matters only to fill_geometry, where a hollow figure contributes no
        // area. draw_geometry strokes the outline of either kind.
        sink.handle->BeginFigure(point(figure.start), figure.filled ? D2D1_FIGURE_BEGIN_FILLED
                                                                    : D2D1_FIGURE_BEGIN_HOLLOW);
        for (const PathSegment& s : figure.segments) {
            // Each segment starts where the one before it ended, the first at figure.start, so
            // only the points after that are passed on. Points a kind does not use (p2 and p3 of a
            // line, p3 of a quadratic) are ignored.
            switch (s.kind) {
            case SegmentKind::line:
                sink.handle->AddLine(point(s.p1));
                break;
            case SegmentKind::quadratic:
                sink.handle->AddQuadraticBezier(
                    D2D1::QuadraticBezierSegment(point(s.p1), point(s.p2)));
                break;
            case SegmentKind::cubic:
                sink.handle->AddBezier(D2D1::BezierSegment(point(s.p1), point(s.p2), point(s.p3)));
                break;
            }
        }
        // A closed end adds the straight line back to the start and joins the corner there; an
        // open one leaves two ends, which get the caps of the stroke style.
        sink.handle->EndFigure(figure.closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN);
    }
    close_sink(sink);
    return geometry;
}

} // namespace

void begin_draw(RenderContext& context) {
    // The drawing calls on the target return no result of their own. An error in one of them is
    // kept by the target and comes out of EndDraw, which is why the primitives here report
    // nothing.
    context.render_target->BeginDraw();
}

FrameEnd end_draw(RenderContext& context) {
    const HRESULT result = context.render_target->EndDraw(nullptr, nullptr);
    // Tested before the general outcome because this code is a failure too: SUCCEEDED alone would
    // report it as failed, which callers may ignore, and the target would never be made again.
    if (result == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
        return FrameEnd::target_lost;
    }
    return SUCCEEDED(result) ? FrameEnd::drawn : FrameEnd::failed;
}

void present_frame(RenderContext& context) {
    // A surface is present only for a layered target. A window target has already shown its frame
    // in EndDraw, so there is nothing left to do.
    const LayeredSurface* surface = context.surface;
    if (!surface) {
        return;
    }
    // The picture replaces what the window showed; its alpha says how much of the desktop
    // shows through each pixel. The window keeps its place.
    SIZE size{static_cast<LONG>(surface->width), static_cast<LONG>(surface->height)};
    // The null position in the call below keeps the window where it is; this point is the corner
    // of the source picture to copy from. The constant alpha of 255 adds no fading, so each
    // pixel's own alpha decides alone, and AC_SRC_ALPHA requires colours already multiplied by it.
    POINT from{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // GDI may hold drawing calls back in a batch. They have to reach the surface before its
    // picture is handed to the window.
    GdiFlush();
    UpdateLayeredWindow(surface->window, nullptr, nullptr, &size, surface->dc, &from, 0, &blend,
                        ULW_ALPHA);
}

bool read_frame(const RenderContext& context, PixelBuffer& out) {
    const LayeredSurface* surface = context.surface;
    if (!surface) {
        return false;
    }
    // The bytes are read straight from memory here, not through GDI, so calls still batched would
    // be missing from the copy without this flush.
    GdiFlush();
    // Widened to size_t before multiplying, so the product is not cut to 32 bits where size_t is
    // wider. A surface of 1920 x 1080 gives 8,294,400 bytes, with no padding between rows.
    const size_t size = size_t{surface->width} * surface->height * 4;
    out.assign(surface->bits, surface->bits + size);
    return true;
}

void clear_canvas(RenderContext& context, ColourF c) {
    // Clear replaces pixels instead of blending over them, so a colour with alpha 0 really empties
    // the target. It uses no brush, but it does stay within a pushed clip.
    context.render_target->Clear(D2D1::ColorF(c.r, c.g, c.b, c.a));
}

void fill_rectangle(RenderContext& context, const Rect& rect, ColourF colour) {
    context.render_target->FillRectangle(rect_f(rect), brush(context, colour));
}

void draw_rectangle(RenderContext& context, const Rect& rect, ColourF colour, float width) {
    // The stroke is centred on the rectangle's edge: with a width of 4, two units fall outside it
    // and two inside. The other outlines here behave the same way.
    context.render_target->DrawRectangle(rect_f(rect), brush(context, colour), width, nullptr);
}

void fill_rounded_rectangle(RenderContext& context, const Rect& rect, float radius_x,
                            float radius_y, ColourF colour) {
    context.render_target->FillRoundedRectangle(D2D1::RoundedRect(rect_f(rect), radius_x, radius_y),
                                                brush(context, colour));
}

void draw_rounded_rectangle(RenderContext& context, const Rect& rect, float radius_x,
                            float radius_y, ColourF colour, float width) {
    context.render_target->DrawRoundedRectangle(D2D1::RoundedRect(rect_f(rect), radius_x, radius_y),
                                                brush(context, colour), width, nullptr);
}

void fill_ellipse(RenderContext& context, Point centre, float radius_x, float radius_y,
                  ColourF colour) {
    context.render_target->FillEllipse(D2D1::Ellipse(point(centre), radius_x, radius_y),
                                       brush(context, colour));
}

void draw_ellipse(RenderContext& context, Point centre, float radius_x, float radius_y,
                  ColourF colour, float width) {
    context.render_target->DrawEllipse(D2D1::Ellipse(point(centre), radius_x, radius_y),
                                       brush(context, colour), width, nullptr);
}

void draw_line(RenderContext& context, Point start, Point end, ColourF colour, float width,
               Stroke stroke) {
    context.render_target->DrawLine(point(start), point(end), brush(context, colour), width,
                                    style(context, stroke));
}

void draw_geometry(RenderContext& context, const Path& path, ColourF colour, float width,
                   Stroke stroke) {
    const Geometry geometry = build_geometry(context, path);
    if (!geometry) {
        return;
    }
    context.render_target->DrawGeometry(geometry.handle, brush(context, colour), width,
                                        style(context, stroke));
}

void fill_geometry(RenderContext& context, const Path& path, ColourF colour) {
    const Geometry geometry = build_geometry(context, path);
    if (!geometry) {
        return;
    }
    context.render_target->FillGeometry(geometry.handle, brush(context, colour), nullptr);
}

// One figure through the points, begun and ended as asked; none when the geometry cannot be
// made.
Geometry lines_geometry(RenderContext& context, std::span<const Point> points,
                        D2D1_FIGURE_BEGIN begin, D2D1_FIGURE_END end) {
    // AddLines takes a 32-bit count, so a longer list is refused rather than cut short by the cast
    // below. The callers make sure there are at least two points, since front() and data() + 1
    // need a first one.
    if (points.size() - 1 > UINT32_MAX) {
        return Geometry{};
    }
    Sink sink;
    Geometry geometry = open_geometry(context, sink);
    if (!geometry) {
        return geometry;
    }
    // The first point opens the figure and the others are line ends. For three points a, b and c
    // this adds two lines, a to b and b to c; a closed end adds the third, c to a.
    sink.handle->BeginFigure(point(points.front()), begin);
    sink.handle->AddLines(reinterpret_cast<const D2D1_POINT_2F*>(points.data() + 1),
                          static_cast<UINT32>(points.size() - 1));
    sink.handle->EndFigure(end);
    close_sink(sink);
    return geometry;
}

void draw_lines(RenderContext& context, std::span<const Point> points, ColourF colour, float width,
                Stroke stroke) {
    if (points.size() < 2) {
        return;
    }
    const Geometry geometry =
        lines_geometry(context, points, D2D1_FIGURE_BEGIN_HOLLOW, D2D1_FIGURE_END_OPEN);
    if (!geometry) {
        return;
    }
    context.render_target->DrawGeometry(geometry.handle, brush(context, colour), width,
                                        style(context, stroke));
}

void draw_lines_from_bitmap(RenderContext& context, std::span<const Point> points,
                            BitmapHandle bitmap, float width, Stroke stroke) {
    if (points.size() < 2 || !bitmap) {
        return;
    }
    // Nearest pixels: at 1x the bitmap meets the target pixel for pixel, and zoomed it shows
    // squares as the zoomed capture beneath does.
    if (!bitmap->brush &&
        FAILED(context.render_target->CreateBitmapBrush(
            bitmap->bitmap.handle,
            D2D1::BitmapBrushProperties(D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                        D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR),
            bitmap->brush.put()))) {
        // Nothing is kept from the failed attempt, so the next stroke with this bitmap tries
        // again. Once made, the brush stays with the bitmap and later strokes skip this step.
        return;
    }
    const Geometry geometry =
        lines_geometry(context, points, D2D1_FIGURE_BEGIN_HOLLOW, D2D1_FIGURE_END_OPEN);
    if (!geometry) {
        return;
    }
    // The brush has no transform of its own, so it follows the target's: under set_transform the
    // stroke and the bitmap's pixels scale and move together. Outside the bitmap, the clamp mode
    // repeats its edge pixels.
    context.render_target->DrawGeometry(geometry.handle, bitmap->brush.handle, width,
                                        style(context, stroke));
}

void fill_polygon(RenderContext& context, std::span<const Point> corners, ColourF colour) {
    if (corners.size() < 3) {
        return;
    }
    // The figure must begin filled, or the fill would cover nothing. Where the outline crosses
    // itself, the default alternate rule leaves areas enclosed twice empty.
    const Geometry geometry =
        lines_geometry(context, corners, D2D1_FIGURE_BEGIN_FILLED, D2D1_FIGURE_END_CLOSED);
    if (!geometry) {
        return;
    }
    context.render_target->FillGeometry(geometry.handle, brush(context, colour), nullptr);
}

void draw_quadratic_curve(RenderContext& context, Point start, Point control, Point end,
                          ColourF colour, float width, Stroke stroke) {
    // Written straight into a sink, so that one curve does not need a Path with its two vectors.
    Sink sink;
    const Geometry geometry = open_geometry(context, sink);
    if (!geometry) {
        return;
    }
    sink.handle->BeginFigure(point(start), D2D1_FIGURE_BEGIN_HOLLOW);
    sink.handle->AddQuadraticBezier(D2D1::QuadraticBezierSegment(point(control), point(end)));
    sink.handle->EndFigure(D2D1_FIGURE_END_OPEN);
    close_sink(sink);
    context.render_target->DrawGeometry(geometry.handle, brush(context, colour), width,
                                        style(context, stroke));
}

namespace {

// The area with a round hole, as one path filled by the alternate rule: four cubic arcs make
// the circle.
Geometry area_with_hole(RenderContext& context, const Rect& area, Point c, float r) {
    Sink sink;
    Geometry geometry = open_geometry(context, sink);
    if (!geometry) {
        return geometry;
    }
    // The rectangle is the first figure and the circle the second. A point inside the circle is
    // enclosed by both, an even number, so the alternate rule, a new geometry's default, leaves it
    // unpainted.
    sink.handle->BeginFigure(D2D1::Point2F(area.left, area.top), D2D1_FIGURE_BEGIN_FILLED);
    sink.handle->AddLine(D2D1::Point2F(area.right, area.top));
    sink.handle->AddLine(D2D1::Point2F(area.right, area.bottom));
    sink.handle->AddLine(D2D1::Point2F(area.left, area.bottom));
    sink.handle->EndFigure(D2D1_FIGURE_END_CLOSED);
    constexpr float K = 0.5522847f; // the control distance of a quarter circle
    // For a quarter circle the distance is 4/3 x (square root of 2 - 1) of the radius: with r =
    // 100 the control points lie about 55.2 along the tangents. The four arcs start at the
    // rightmost point and run through the bottom, left and top back to it.
    const float k = K * r;
    sink.handle->BeginFigure(D2D1::Point2F(c.x + r, c.y), D2D1_FIGURE_BEGIN_FILLED);
    sink.handle->AddBezier(D2D1::BezierSegment(D2D1::Point2F(c.x + r, c.y + k),
                                               D2D1::Point2F(c.x + k, c.y + r),
                                               D2D1::Point2F(c.x, c.y + r)));
    sink.handle->AddBezier(D2D1::BezierSegment(D2D1::Point2F(c.x - k, c.y + r),
                                               D2D1::Point2F(c.x - r, c.y + k),
                                               D2D1::Point2F(c.x - r, c.y)));
    sink.handle->AddBezier(D2D1::BezierSegment(D2D1::Point2F(c.x - r, c.y - k),
                                               D2D1::Point2F(c.x - k, c.y - r),
                                               D2D1::Point2F(c.x, c.y - r)));
    sink.handle->AddBezier(D2D1::BezierSegment(D2D1::Point2F(c.x + k, c.y - r),
                                               D2D1::Point2F(c.x + r, c.y - k),
                                               D2D1::Point2F(c.x + r, c.y)));
    sink.handle->EndFigure(D2D1_FIGURE_END_CLOSED);
    close_sink(sink);
    return geometry;
}

} // namespace

void dim_around(RenderContext& context, const Rect& area, Point centre, float clear_radius,
                float edge, ColourF colour) {
    const float outer = clear_radius + edge;
    // With no radius at all there is no circle to keep clear, so the whole area takes the colour.
    // This also keeps the division by outer below away from zero.
    if (outer <= 0.0f) {
        context.render_target->FillRectangle(rect_f(area), brush(context, colour));
        return;
    }
    // The gradient runs from the centre to the outer radius and holds its last colour beyond.
    const D2D1_GRADIENT_STOP stops[2] = {
        {clear_radius / outer, D2D1::ColorF(colour.r, colour.g, colour.b, 0.0f)},
        {1.0f, D2D1::ColorF(colour.r, colour.g, colour.b, colour.a)},
    };
    ComOwner<ID2D1GradientStopCollection> collection;
    ComOwner<ID2D1RadialGradientBrush> radial;
    // With a clear radius of 90 and an edge of 30, outer is 120 and the first stop sits at 0.75.
    // Up to there the first stop's alpha of 0 holds, then the alpha rises to the full value at
    // 120. Both stops share the same red, green and blue, so only the strength changes. The second
    // creation needs the collection and is tried only when that exists.
    if (SUCCEEDED(context.render_target->CreateGradientStopCollection(
            stops, 2, D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP, collection.put())) &&
        SUCCEEDED(context.render_target->CreateRadialGradientBrush(
            D2D1::RadialGradientBrushProperties(point(centre), D2D1::Point2F(0.0f, 0.0f), outer,
                                                outer),
            collection.handle, radial.put()))) {
        context.render_target->FillRectangle(rect_f(area), radial.handle);
        return;
    }
    // Reached only when the gradient or its brush could not be made. In the example of 90 and 30
    // the sharp edge lies at 105, the middle of the missing slope.
    const Geometry hole = area_with_hole(context, area, centre, clear_radius + edge * 0.5f);
    if (hole) {
        context.render_target->FillGeometry(hole.handle, brush(context, colour), nullptr);
    }
}

void draw_bitmap(RenderContext& context, BitmapHandle bitmap, const Rect& destination,
                 float opacity, const Rect& source, Sampling sampling) {
    const D2D1_RECT_F from = rect_f(source);
    context.render_target->DrawBitmap(
        bitmap ? bitmap->bitmap.handle : nullptr, rect_f(destination), opacity,
        sampling == Sampling::nearest ? D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR
                                      : D2D1_BITMAP_INTERPOLATION_MODE_LINEAR,
        &from);
}

void set_transform(RenderContext& context, float scale, Point offset) {
    // This replaces the earlier transform, it does not add to it. With scale 2 and offset (10,
    // 20), the point (5, 5) lands at (20, 30).
    context.render_target->SetTransform(
        D2D1::Matrix3x2F(scale, 0.0f, 0.0f, scale, offset.x, offset.y));
}

void push_clip(RenderContext& context, const Rect& rect) {
    // The transform in force at the push is applied to the rectangle, and later changes do not
    // move it. For plain target coordinates the clip therefore has to be pushed while the plain
    // transform is set.
    context.render_target->PushAxisAlignedClip(rect_f(rect), D2D1_ANTIALIAS_MODE_ALIASED);
}

void pop_clip(RenderContext& context) {
    // Pushes and pops that do not pair make EndDraw fail, so the mistake shows up as the frame's
    // result and not here.
    context.render_target->PopAxisAlignedClip();
}

void draw_text(RenderContext& context, std::string_view text, float left, float top, float right,
               float bottom, float size, ColourF colour, bool bold, bool centred) {
    ID2D1SolidColorBrush* b = brush(context, colour);
    ComOwner<IDWriteTextFormat> format;
    if (FAILED(context.dwrite_factory->CreateTextFormat(
            L"Segoe UI", nullptr, bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
            DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, size, L"hu-HU", format.put()))) {
        return;
    }
    (void)format.handle->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    (void)format.handle->SetTextAlignment(centred ? DWRITE_TEXT_ALIGNMENT_CENTER
                                                  : DWRITE_TEXT_ALIGNMENT_LEADING);
    // DirectWrite wants UTF-16, and the length passed below counts its units, not characters: one
    // beyond the Basic Multilingual Plane counts as two.
    const std::wstring wide = to_wide(text);
    const D2D1_RECT_F layout = D2D1::RectF(left, top, right, bottom);
    // No clipping option is given, so text too large for the layout rectangle runs past it. With
    // the colour font option, glyphs that bring their own colours, such as emoji, keep them and
    // ignore the brush's.
    context.render_target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), format.handle,
                                    &layout, b, D2D1_DRAW_TEXT_OPTIONS_ENABLE_COLOR_FONT,
                                    DWRITE_MEASURING_MODE_NATURAL);
}

BitmapHandle create_bitmap(RenderContext& context, const PixelBuffer& pixels, uint32_t width,
                           uint32_t height) {
    // Direct2D reads height rows of width x 4 bytes from the pointer without knowing where the
    // buffer ends, so the exact size is checked first.
    if (width == 0 || height == 0 || pixels.size() != size_t{width} * height * 4) {
        return nullptr;
    }
    // At 96 DPI one unit of the bitmap is one pixel, which is what lets draw_bitmap take its
    // source rectangle in pixels.
    const D2D1_BITMAP_PROPERTIES properties = D2D1::BitmapProperties(
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96.0f, 96.0f);
    ComOwner<ID2D1Bitmap> bitmap;
    if (FAILED(context.render_target->CreateBitmap(D2D1::SizeU(width, height), pixels.data(),
                                                   width * 4, properties, bitmap.put()))) {
        return nullptr;
    }
    // When the allocation fails the initialiser does not run, so the bitmap stays with the local
    // owner and the caller gets none.
    return new (std::nothrow) DeviceBitmap{std::move(bitmap), {}};
}

bool copy_into_bitmap(BitmapHandle bitmap, const PixelBuffer& pixels, uint32_t width,
                      uint32_t height) {
    if (!bitmap || pixels.size() != size_t{width} * height * 4) {
        return false;
    }
    // Compared in pixels, because the copy below, given no rectangle, covers the whole bitmap and
    // would read the rows wrongly for another size.
    const D2D1_SIZE_U size = bitmap->bitmap.handle->GetPixelSize();
    if (size.width != width || size.height != height) {
        return false;
    }
    return SUCCEEDED(bitmap->bitmap.handle->CopyFromMemory(nullptr, pixels.data(), width * 4));
}

bool text_smoothed_in_colour() {
    BOOL smoothing = FALSE;
    UINT type = 0;
    // Each step depends on the one before: the type means something only when smoothing is on at
    // all. Greyscale smoothing, smoothing switched off and a failed query all answer false.
    return SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0) && smoothing &&
           SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0) &&
           type == FE_FONTSMOOTHINGCLEARTYPE;
}

bool begin_offscreen(RenderContext& context, const Rect& area) {
    // There is room for one outer target only, so a second call before end_offscreen is refused;
    // otherwise it would overwrite the frame's own target.
    if (context.outer_target) {
        return false;
    }
    // On the same device, so the brush, the stroke styles and the picture itself serve both.
    ID2D1BitmapRenderTarget* picture = nullptr;
    const D2D1_SIZE_F size = D2D1::SizeF(area.right - area.left, area.bottom - area.top);
    if (FAILED(context.render_target->CreateCompatibleRenderTarget(size, &picture))) {
        return false;
    }
    picture->BeginDraw();
    picture->Clear(D2D1::ColorF(0.0f, 0.0f, 0.0f, 0.0f));
    // Moves the area's corner to the picture's origin: for an area starting at (100, 50), a point
    // drawn at (130, 70) lands at (30, 20) of the picture.
    picture->SetTransform(D2D1::Matrix3x2F::Translation(-area.left, -area.top));
    // The context is changed only after everything that can fail, so a false return leaves it
    // untouched. From here render_target holds the picture's only reference, which end_offscreen
    // takes back.
    context.outer_target = context.render_target;
    context.render_target = picture;
    return true;
}

BitmapHandle end_offscreen(RenderContext& context) {
    if (!context.outer_target) {
        return nullptr;
    }
    // The cast holds because a set outer_target means begin_offscreen put the picture in
    // render_target. The owner gives the picture back on every way out.
    ComOwner<ID2D1BitmapRenderTarget> picture(
        static_cast<ID2D1BitmapRenderTarget*>(context.render_target));
    // The frame's target goes back before the calls that can fail, so the frame continues on it
    // even when the picture is lost.
    context.render_target = context.outer_target;
    context.outer_target = nullptr;
    ComOwner<ID2D1Bitmap> bitmap;
    // EndDraw comes first: it completes the drawing and reports its errors, so a picture that went
    // wrong is never given out. The bitmap carries a reference of its own and outlives the target
    // it came from.
    if (FAILED(picture.handle->EndDraw(nullptr, nullptr)) ||
        FAILED(picture.handle->GetBitmap(bitmap.put()))) {
        return nullptr;
    }
    return new (std::nothrow) DeviceBitmap{std::move(bitmap), {}};
}

void release_bitmap(BitmapHandle bitmap) {
    // Gives back the brush as well as the bitmap. The handles from create_bitmap and end_offscreen
    // are plain pointers, so each must be released once and not used afterwards.
    delete bitmap;
}

// The cast below needs render_target to be the window's own target, so this must not be called
// between begin_offscreen and end_offscreen, while the picture stands in its place.
void resize_target(RenderContext& context, uint32_t width, uint32_t height) {
    // Only a window target is resized in place; a layered one is made again at the new size.
    if (!context.layered) {
        (void)static_cast<ID2D1HwndRenderTarget*>(context.render_target)
            ->Resize(D2D1::SizeU(width, height));
    }
}

} // namespace zeplar
