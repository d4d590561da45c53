/*
 * Draws finished shapes, the shape still being made, the text being typed and the brush cursor.
 * Finished shapes carry their own colour, width and opacity, while previews take them from the
 * current settings; both go through the same helpers, so a preview resembles what it becomes.
 * Previews use the pointer's desktop position, whereas the brush cursor sits at the raw mouse
 * position and scales its width by the zoom. The overlay state is only read here.
 */
#include "render/shapes.h"

#include "canvas/canvas.h"
#include "canvas/strokes.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/shape_geometry.h"
#include "overlay/state.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zeplar {

namespace {

constexpr ColourF MARKER_WHITE{1.0f, 1.0f, 1.0f, 0.8f};
constexpr ColourF POINTER_BLUE{0.04f, 0.52f, 1.0f, 0.9f};
constexpr ColourF BLUR_FRAME_BLUE{0.04f, 0.52f, 1.0f, 0.7f};
constexpr ColourF BLUR_CURSOR{0.2f, 0.7f, 1.0f, 1.0f};
constexpr ColourF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// A text's plates: 85 % opaque, so the picture beneath still shows as a hint.
constexpr ColourF DARK_PLATE{0.07f, 0.08f, 0.10f, 0.85f};
constexpr ColourF LIGHT_PLATE{0.98f, 0.98f, 0.97f, 0.85f};

// Replaces the alpha rather than scaling it, so a colour at low opacity can still give a solid
// badge or a clear cursor edge.
ColourF with_alpha(ColourF c, float alpha) {
    return ColourF{c.r, c.g, c.b, alpha};
}

// The ellipse inscribed in the box of two opposite corners, whichever way it was dragged.
void draw_box_ellipse(RenderContext& context, Point a, Point b, ColourF colour, float width) {
    // The centre is the same for either order of the corners, and the absolute values below keep
    // the radii from going negative when the drag runs left or up.
    const Point centre{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    draw_ellipse(context, centre, std::abs(b.x - a.x) / 2.0f, std::abs(b.y - a.y) / 2.0f, colour,
                 width);
}

void draw_blur_region(RenderContext& context, Point a, Point b) {
    // Without a blurred bitmap the region is left undrawn; the preview's frame still appears,
    // since draw_preview draws it separately.
    const BitmapHandle blurred = blurred_bitmap(context);
    if (!blurred) {
        return;
    }
    // The same rectangle serves as source and destination, so the blurred pixels land exactly over
    // the sharp ones they replace. That holds only while the bitmap and the shapes share one
    // coordinate space.
    const Rect region = normalized_rect(a, b);
    draw_bitmap(context, blurred, region, 1.0f, region);
}

// The arrow runs from the badge to its target and the badge is painted over its tail.
void draw_badge_with_pointer(RenderContext& context, Point centre, Point target, uint64_t number,
                             ColourF colour, float width) {
    const float radius = badge_radius(width);
    // A target inside the badge, or within 4 units of its edge, gets no arrow, as hardly any of it
    // would show. With a radius of 12, the arrow appears once the target is more than 16 away, so
    // a click without a drag leaves a plain badge.
    if (std::hypot(target.x - centre.x, target.y - centre.y) > radius + 4.0f) {
        draw_arrow(context, centre, target, colour, width);
    }
    draw_badge(context, centre, number, colour, width);
}

// The plate behind a text, when it has one.
void draw_plate(RenderContext& context, const TextShape& text) {
    if (text.backdrop == TextBackdrop::none) {
        return;
    }
    const float r = plate_radius(text.font_size);
    fill_rounded_rectangle(context, text_plate_box(text), r, r,
                           text.backdrop == TextBackdrop::dark ? DARK_PLATE : LIGHT_PLATE);
}

ColourF current_colour(const OverlayState& state) {
    return to_colour_f(state.ui.colour, state.ui.opacity);
}

} // namespace

// Paints from the bottom up: a shadow one unit lower, the disc, its white rim, then the number.
// The disc is made opaque whatever alpha the colour has, because an arrow's tail may lie beneath
// it and would show through.
void draw_badge(RenderContext& context, Point centre, uint64_t number, ColourF colour,
                float width) {
    const float r = badge_radius(width);
    fill_ellipse(context, Point{centre.x, centre.y + 1.0f}, r + 0.5f, r + 0.5f,
                 ColourF{0.0f, 0.0f, 0.0f, 0.25f});
    fill_ellipse(context, centre, r, r, with_alpha(colour, 1.0f));
    // The rim grows with the stroke width within limits: width 1 gives 1.15, raised to 1.2; width
    // 4 gives 1.6; width 7 gives 2.05, cut to 2.
    draw_ellipse(context, centre, r, r, ColourF{1.0f, 1.0f, 1.0f, 0.95f},
                 std::clamp(0.15f * width + 1.0f, 1.2f, 2.0f));
    // Numbers of two or more digits get a smaller font to fit the same disc: with a radius of 10,
    // 9 is drawn at 10.8 and 10 at 9.2.
    const float size = number < 10 ? r * 1.08f : r * 0.92f;
    draw_text(context, std::to_string(number), centre.x - r, centre.y - r, centre.x + r,
              centre.y + r, size, WHITE, true, true);
}

// Each case takes its alternative out of the variant with std::get, which throws if shape_kind and
// the stored data disagree. A new kind therefore needs both its place in shape_kind and a case
// here.
void draw_shape(RenderContext& context, const Shape& shape) {
    const Rgb rgb = shape.colour;
    switch (shape_kind(shape)) {
    case ShapeKind::freehand: {
        const auto& s = std::get<FreehandShape>(shape.data);
        draw_polyline(context, s.points, to_colour_f(rgb, s.opacity), s.width);
        break;
    }
    case ShapeKind::line: {
        const auto& s = std::get<LineShape>(shape.data);
        draw_line(context, s.start, s.end, to_colour_f(rgb, s.opacity), s.width, Stroke::round);
        break;
    }
    case ShapeKind::rectangle: {
        const auto& s = std::get<RectangleShape>(shape.data);
        // The stored corners keep the direction of the drag, so they are put in order before
        // drawing.
        const Rect rect = normalized_rect(s.start, s.end);
        if (s.filled) {
            fill_rectangle(context, rect, to_colour_f(rgb, s.opacity));
        } else {
            draw_rectangle(context, rect, to_colour_f(rgb, s.opacity), s.width);
        }
        break;
    }
    case ShapeKind::ellipse: {
        const auto& s = std::get<EllipseShape>(shape.data);
        draw_box_ellipse(context, s.start, s.end, to_colour_f(rgb, s.opacity), s.width);
        break;
    }
    case ShapeKind::arrow: {
        const auto& s = std::get<ArrowShape>(shape.data);
        draw_arrow(context, s.tail, s.tip, to_colour_f(rgb, s.opacity), s.width);
        break;
    }
    case ShapeKind::badge: {
        const auto& s = std::get<BadgeShape>(shape.data);
        draw_badge_with_pointer(context, s.centre, s.target, s.number, to_colour_f(rgb, s.opacity),
                                s.width);
        break;
    }
    case ShapeKind::curve: {
        const auto& s = std::get<CurveShape>(shape.data);
        draw_curve(context, s.start, s.control, s.end, to_colour_f(rgb, s.opacity), s.width);
        break;
    }
    case ShapeKind::text: {
        // Text is always opaque and bold, whatever the opacity setting was.
        const auto& s = std::get<TextShape>(shape.data);
        // The plate goes first, or it would cover the letters.
        draw_plate(context, s);
        const Rect box = text_layout_box(s);
        draw_text(context, s.text, box.left, box.top, box.right, box.bottom, s.font_size,
                  to_colour_f(rgb, 1.0f), true, false);
        break;
    }
    case ShapeKind::blur: {
        const auto& s = std::get<BlurShape>(shape.data);
        draw_blur_region(context, s.start, s.end);
        break;
    }
    case ShapeKind::highlighter:
        break; // it tints the canvas beneath: draw_highlighters
    }
}

// Shows what the current drag would leave, from drag_start to the pointer. The switch has no
// default, so a compiler that warns about unhandled enumerators points here when a tool is added.
void draw_preview(RenderContext& context, const OverlayState& state) {
    const Point s = state.drag_start;
    const Point m = desktop_pointer(state);
    const float w = state.ui.stroke_width;
    const ColourF cp = current_colour(state);
    switch (state.ui.tool) {
    case ToolKind::freehand:
        draw_polyline(context, state.stroke_points, cp, w);
        break;
    case ToolKind::line:
        draw_line(context, s, m, cp, w, Stroke::round);
        break;
    case ToolKind::rectangle:
        draw_rectangle(context, normalized_rect(s, m), cp, w);
        break;
    case ToolKind::filled_rectangle: {
        // A thin, slightly stronger edge shows where a faint mask will land.
        const Rect rect = normalized_rect(s, m);
        fill_rectangle(context, rect, cp);
        // The edge adds 0.2 to the opacity, up to full: 0.3 gives 0.5, and 0.9 gives 1.
        draw_rectangle(context, rect, with_alpha(cp, std::min(state.ui.opacity + 0.2f, 1.0f)),
                       1.0f);
        break;
    }
    case ToolKind::circle:
        draw_box_ellipse(context, s, m, cp, w);
        break;
    case ToolKind::arrow:
        draw_arrow(context, s, m, cp, w);
        break;
    case ToolKind::badge:
        // The number is only read, not used up, so it stays the same in every frame of the drag.
        draw_badge_with_pointer(context, s, m, state.history.next_badge, cp, w);
        break;
    case ToolKind::curve:
        // During the drag only the two ends are known, so the curve is shown straight;
        // draw_pending_curve bends it once they are fixed.
        draw_line(context, s, m, cp, w, Stroke::round);
        fill_ellipse(context, s, 4.0f, 4.0f, MARKER_WHITE);
        fill_ellipse(context, m, 4.0f, 4.0f, MARKER_WHITE);
        break;
    case ToolKind::blur:
        draw_blur_region(context, s, m);
        draw_rectangle(context, normalized_rect(s, m), BLUR_FRAME_BLUE, 1.5f);
        break;
    case ToolKind::text:
    case ToolKind::snip:
    case ToolKind::pipette:
    case ToolKind::laser:
    case ToolKind::highlighter: // drawn with the finished highlighters, beneath the shapes
        break;
    }
}

void draw_pending_curve(RenderContext& context, const OverlayState& state) {
    const Point a = state.curve_start;
    const Point b = state.curve_end;
    const Point m = desktop_pointer(state);
    // This control point makes the curve pass through the pointer at its midpoint.
    const Point control = m * 2.0f - (a + b) * 0.5f;
    draw_curve(context, a, control, b, current_colour(state), state.ui.stroke_width);
    fill_ellipse(context, a, 4.0f, 4.0f, MARKER_WHITE);
    fill_ellipse(context, b, 4.0f, 4.0f, MARKER_WHITE);
    fill_ellipse(context, m, 3.0f, 3.0f, POINTER_BLUE);
}

void draw_typed_text(RenderContext& context, const OverlayState& state) {
    float size = text_font_size(state.ui.stroke_width);
    // These are the values for a new text; an edited one replaces both below.
    Rgb colour = state.ui.colour;
    // A text opened again is typed in its own size and colour, which it keeps.
    if (const std::optional<size_t> edited = hidden_shape(state)) {
        // The index must name a text: std::get throws for another kind of shape.
        const Shape& shape = state.history.shapes[*edited];
        size = std::get<TextShape>(shape.data).font_size;
        colour = shape.colour;
    }
    const Point at = state.text_anchor;
    // The plate is measured with the caret included, so it reaches beneath the bar too. Its
    // backdrop comes from the state even for a text opened again, unlike the size and the colour.
    draw_plate(context, TextShape{size, at, state.text_buffer + "|", state.typed_backdrop});
    // The caret is a plain bar after the text; it does not blink.
    draw_text(context, state.text_buffer + "|", at.x, at.y, at.x + 800.0f, at.y + size + 10.0f,
              size, to_colour_f(colour, 1.0f), true, false);
}

void draw_brush_cursor(RenderContext& context, const OverlayState& state) {
    const Point p = state.mouse;
    // Widths are desktop pixels: the cursor shows the size the line will have on the screen.
    const float w = state.ui.stroke_width * zoom_at(state.view, p);
    // The blur tool gets a fixed colour, since its result does not depend on the chosen one.
    const ColourF k =
        state.ui.tool == ToolKind::blur ? BLUR_CURSOR : to_colour_f(state.ui.colour, 1.0f);
    // A ring this small would be hard to see, so thin lines get a cross whose arms are longer than
    // the line is wide. Width 2 gives arms of 7 and a thickness of 1.5; width 5 reaches the limits
    // of 11 and 2.4.
    if (w <= 5.0f) {
        const float arm = std::clamp(1.5f * w + 4.0f, 6.0f, 11.0f);
        const float t = std::clamp(0.75f * w, 1.2f, 2.4f);
        const Point left{p.x - arm, p.y};
        const Point right{p.x + arm, p.y};
        const Point top{p.x, p.y - arm};
        const Point bottom{p.x, p.y + arm};
        const ColourF halo{0.0f, 0.0f, 0.0f, 0.5f};
        // Both halo lines come before both coloured ones; otherwise the second halo would darken
        // the first coloured arm where they cross.
        draw_line(context, left, right, halo, t + 1.2f, Stroke::round);
        draw_line(context, top, bottom, halo, t + 1.2f, Stroke::round);
        draw_line(context, left, right, with_alpha(k, 0.95f), t, Stroke::round);
        draw_line(context, top, bottom, with_alpha(k, 0.95f), t, Stroke::round);
        const float dot = std::clamp(w * 0.5f, 1.2f, 2.5f);
        fill_ellipse(context, p, dot, dot, ColourF{1.0f, 1.0f, 1.0f, 0.95f});
        return;
    }
    // From here the disc has the true size of the stroke: its diameter is the zoomed width.
    const float r = w * 0.5f;
    fill_ellipse(context, p, r, r, with_alpha(k, 0.35f));
    // The dark ring lies just outside the coloured one, so the edge stays visible on a background
    // of the same colour.
    draw_ellipse(context, p, r + 0.8f, r + 0.8f, ColourF{0.0f, 0.0f, 0.0f, 0.45f}, 1.0f);
    draw_ellipse(context, p, r, r, with_alpha(k, 0.95f), 1.5f);
    // Only widths above 10 leave room for a white ring inside the edge; at 20 the radius is 10 and
    // the ring lies at 8.8.
    if (r > 5.0f) {
        const float inner = std::max(r - 1.2f, 1.0f);
        draw_ellipse(context, p, inner, inner, ColourF{1.0f, 1.0f, 1.0f, 0.7f}, 0.8f);
    }
    // The centre mark comes last, so the translucent disc does not tint it.
    fill_ellipse(context, p, 1.5f, 1.5f, ColourF{1.0f, 1.0f, 1.0f, 0.95f});
    draw_ellipse(context, p, 1.5f, 1.5f, ColourF{0.0f, 0.0f, 0.0f, 0.6f}, 0.8f);
}

} // namespace zeplar
