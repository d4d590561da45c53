/*
 * Measures, moves, resizes and restyles shapes of every kind. Moving and box resizing both go
 * through for_each_point, which hands out the points that place a shape; a resize takes the box of
 * those points, maps its two axes separately and writes the points back. Text scales its font
 * instead, and the point handles of lines, arrows and curves shift a single point. Resizing
 * returns a changed copy and leaves its input alone, so the delta counts from the shape passed in,
 * while moving and the style setters change the shape in place.
 */
#include "overlay/shape_edit.h"

#include "overlay/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

namespace {

Rect grow_to(Rect r, Point p) {
    return Rect{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x),
                std::max(r.bottom, p.y)};
}

// The box starts from the first point rather than from an empty Rect, which would pull the origin
// in: (5,5) and (9,7) give 5,5,9,7. No points give the zero Rect.
Rect extent_of(const std::vector<Point>& points) {
    if (points.empty()) {
        return Rect{};
    }
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point p : points) {
        r = grow_to(r, p);
    }
    return r;
}

// The pointer counts only when the target lies more than 4 beyond the disc's edge: with a radius
// of 12, a distance of 16 is still a plain disc. The extent and the resize both ask here, so they
// agree on which badges have a pointer.
bool badge_points_at_target(const BadgeShape& s) {
    return std::hypot(s.target.x - s.centre.x, s.target.y - s.centre.y) >
           badge_radius(s.width) + 4.0f;
}

// Calls f on every point that places the shape. corner says whether the point is a corner
// of a box (0 the start corner, 1 the opposite one) or any other point (0.5).
template <class F>
void for_each_point(Shape& shape, F&& f) {
    // The points go out by reference, so f may read or overwrite them. There is no default case: a
    // kind without its own would be skipped silently, and would then neither move nor resize.
    switch (shape_kind(shape)) {
    case ShapeKind::freehand:
        for (Point& p : std::get<FreehandShape>(shape.data).points) {
            f(p, 0.5f);
        }
        return;
    case ShapeKind::highlighter:
        for (Point& p : std::get<HighlighterShape>(shape.data).points) {
            f(p, 0.5f);
        }
        return;
    case ShapeKind::line: {
        auto& s = std::get<LineShape>(shape.data);
        f(s.start, 0.5f);
        f(s.end, 0.5f);
        return;
    }
    case ShapeKind::rectangle: {
        auto& s = std::get<RectangleShape>(shape.data);
        f(s.start, 0.0f);
        f(s.end, 1.0f);
        return;
    }
    case ShapeKind::ellipse: {
        auto& s = std::get<EllipseShape>(shape.data);
        f(s.start, 0.0f);
        f(s.end, 1.0f);
        return;
    }
    case ShapeKind::arrow: {
        auto& s = std::get<ArrowShape>(shape.data);
        f(s.tail, 0.5f);
        f(s.tip, 0.5f);
        return;
    }
    case ShapeKind::badge: {
        auto& s = std::get<BadgeShape>(shape.data);
        f(s.centre, 0.5f);
        // The target is handed out even when it is too near to be pointed at, so a moved badge
        // keeps its offset to it.
        f(s.target, 0.5f);
        return;
    }
    case ShapeKind::curve: {
        auto& s = std::get<CurveShape>(shape.data);
        f(s.start, 0.5f);
        f(s.control, 0.5f);
        f(s.end, 0.5f);
        return;
    }
    case ShapeKind::text:
        f(std::get<TextShape>(shape.data).anchor, 0.0f);
        return;
    case ShapeKind::blur: {
        auto& s = std::get<BlurShape>(shape.data);
        f(s.start, 0.0f);
        f(s.end, 1.0f);
        return;
    }
    }
}

// One direction of a box resize: the extent lo..hi becomes new_lo..new_hi, where new_lo is
// where lo goes (so new_lo > new_hi is a box turned over).
struct AxisResize {
    float lo = 0.0f;
    float hi = 0.0f;
    float new_lo = 0.0f;
    float new_hi = 0.0f;

    float size() const { return hi - lo; }
    float new_size() const { return new_hi - new_lo; }
    // A flat extent cannot be stretched: its points go to the new box's start, end or middle.
    float map(float v, float flat_at) const {
        if (size() <= 0.0f) {
            return new_lo + new_size() * flat_at;
        }
        // With 10..30 becoming 10..50, 20 goes to 30. Turned over, with 10..30 becoming 10..-20,
        // 30 goes to -20 and 20 to -5; the negative new size does the mirroring.
        return new_lo + (v - lo) * new_size() / size();
    }
};

// side: -1 the low side moves, 1 the high side, 0 neither.
AxisResize resize_axis(float lo, float hi, int side, float d) {
    // The moving side may pass the fixed one: 10..30 with the high side dragged by -50 becomes
    // 10..-20, a size of -30 and so a factor of -1.5.
    AxisResize a{lo, hi, lo, hi};
    if (side < 0) {
        a.new_lo = lo + d;
    } else if (side > 0) {
        a.new_hi = hi + d;
    }
    return a;
}

// The factor an axis was stretched by, none for a flat one.
std::optional<float> factor(const AxisResize& a) {
    if (a.size() <= 0.0f) {
        return std::nullopt;
    }
    return a.new_size() / a.size();
}

// Gives the axis the factor k, its fixed side staying; an axis that no handle moves grows
// about its middle.
void set_factor(AxisResize& a, int side, float k) {
    // A negative k turns the axis over about its fixed side: 10..30 with side 1 and k -1.5 gives
    // 10..-20. With side 0 and k 2 the middle 20 stays, giving 0..40.
    const float size = a.size() * k;
    if (side > 0) {
        a.new_hi = a.new_lo + size;
    } else if (side < 0) {
        a.new_lo = a.new_hi - size;
    } else {
        const float middle = (a.lo + a.hi) / 2.0f;
        a.new_lo = middle - size / 2.0f;
        a.new_hi = middle + size / 2.0f;
    }
}

// Which side of each axis a handle moves, in the terms of resize_axis: -1 is left or top, 1 is
// right or bottom, 0 leaves that axis alone.
struct HandleSides {
    int x = 0;
    int y = 0;
};

HandleSides sides_of(SelectionHandle handle) {
    switch (handle) {
    case SelectionHandle::top_left:
        return {-1, -1};
    case SelectionHandle::top:
        return {0, -1};
    case SelectionHandle::top_right:
        return {1, -1};
    case SelectionHandle::right:
        return {1, 0};
    case SelectionHandle::bottom_right:
        return {1, 1};
    case SelectionHandle::bottom:
        return {0, 1};
    case SelectionHandle::bottom_left:
        return {-1, 1};
    case SelectionHandle::left:
        return {-1, 0};
    // The point handles move no side of a box; resized_shape sends them to moved_point before it
    // asks for sides.
    default:
        return {0, 0};
    }
}

// Keeping proportions, the direction stretched most sets the factor of both; each keeps its
// own turn-over. A side handle stretches the other direction by as much, unturned.
void keep_aspect(AxisResize& x, AxisResize& y, HandleSides sides) {
    // Both factors are read before either axis is changed, since set_factor alters what factor
    // would return.
    const std::optional<float> kx = factor(x);
    const std::optional<float> ky = factor(y);
    if (sides.x != 0 && sides.y != 0) {
        // A corner drag of a flat box has no proportion to keep, so it stays a free resize.
        if (!kx || !ky) {
            return;
        }
        // Factors of 2 and -1.5 become 2 and -2: the larger size wins, and copysign keeps the
        // second axis turned over.
        const float k = std::max(std::abs(*kx), std::abs(*ky));
        set_factor(x, sides.x, std::copysign(k, *kx));
        set_factor(y, sides.y, std::copysign(k, *ky));
    } else if (sides.x != 0 && kx && factor(y)) {
        // A right handle that stretches x by 1.5 takes y from 0..20 to -5..25, grown about its
        // middle. The absolute value keeps y upright when x turns over.
        set_factor(y, 0, std::abs(*kx));
    } else if (sides.y != 0 && ky && factor(x)) {
        set_factor(x, 0, std::abs(*ky));
    }
}

// A text keeps its shape: the drag gives a factor for its font, and the box of the new font
// stays against the sides the handle does not move.
Shape resized_text(const Shape& before, HandleSides sides, Point delta) {
    Shape after = before;
    auto& text = std::get<TextShape>(after.data);
    const Rect box = text_ink_box(text);
    AxisResize x = resize_axis(box.left, box.right, sides.x, delta.x);
    AxisResize y = resize_axis(box.top, box.bottom, sides.y, delta.y);
    const std::optional<float> kx = sides.x != 0 ? factor(x) : std::nullopt;
    const std::optional<float> ky = sides.y != 0 ? factor(y) : std::nullopt;
    // Only the axes the handle moves count, and the larger factor wins: 1.5 across and 1.2 down
    // scale the font by 1.5. Absolute values mean that dragging past the fixed side enlarges the
    // text again instead of mirroring it.
    float k = std::max(kx ? std::abs(*kx) : 0.0f, ky ? std::abs(*ky) : 0.0f);
    // With no factor to go by, k is 0 and would shrink the font to the minimum, so the text is
    // returned unchanged.
    if (!kx && !ky) {
        return after;
    }
    // The floor of 1 keeps the font from vanishing when the handle meets the opposite side.
    text.font_size = std::max(text.font_size * k, 1.0f);
    // The new font is measured afresh at the origin, because only the width and height are needed
    // to place the anchor.
    const Rect grown = text_ink_box(TextShape{text.font_size, Point{}, text.text});
    const float w = grown.right - grown.left;
    const float h = grown.bottom - grown.top;
    // The anchor is placed as the left edge of the ink box. For a box 100..200 and a new width of
    // 150, the left handle gives 50, so the right edge stays at 200; a top or bottom handle gives
    // 75, so the middle stays at 150.
    text.anchor.x = sides.x < 0   ? box.right - w
                    : sides.x > 0 ? box.left
                                  : (box.left + box.right - w) / 2.0f;
    text.anchor.y = sides.y < 0   ? box.bottom - h
                    : sides.y > 0 ? box.top
                                  : (box.top + box.bottom - h) / 2.0f;
    return after;
}

// Gives a pointer into the shape itself, good only while that shape lives and keeps its kind. It
// is null for a handle the kind does not have, such as control on a line.
Point* point_of(Shape& shape, SelectionHandle handle) {
    switch (shape_kind(shape)) {
    case ShapeKind::line: {
        auto& s = std::get<LineShape>(shape.data);
        return handle == SelectionHandle::start ? &s.start
               : handle == SelectionHandle::end ? &s.end
                                                : nullptr;
    }
    case ShapeKind::arrow: {
        auto& s = std::get<ArrowShape>(shape.data);
        return handle == SelectionHandle::start ? &s.tail
               : handle == SelectionHandle::end ? &s.tip
                                                : nullptr;
    }
    case ShapeKind::curve: {
        auto& s = std::get<CurveShape>(shape.data);
        return handle == SelectionHandle::start     ? &s.start
               : handle == SelectionHandle::control ? &s.control
               : handle == SelectionHandle::end     ? &s.end
                                                    : nullptr;
    }
    default:
        return nullptr;
    }
}

// Keeping proportions, an end of a line or an arrow slides along the line only.
Point along_line(Point moving, Point other, Point delta) {
    const float dx = moving.x - other.x;
    const float dy = moving.y - other.y;
    const float length_squared = dx * dx + dy * dy;
    // Start and end coincide, so there is no direction to slide along and the point moves freely.
    if (length_squared <= 0.0f) {
        return delta;
    }
    // Projects the delta onto the line: an end at (10,0) with the other at (0,0) and a delta of
    // (5,7) gives t 0.5 and a move of (5,0).
    const float t = (delta.x * dx + delta.y * dy) / length_squared;
    return Point{dx * t, dy * t};
}

Shape moved_point(const Shape& before, SelectionHandle handle, Point delta, bool keep_proportions) {
    Shape after = before;
    Point* p = point_of(after, handle);
    if (!p) {
        return after;
    }
    const ShapeKind kind = shape_kind(after);
    if (keep_proportions && kind != ShapeKind::curve) {
        // The other end is there without a check: a line or an arrow with a non-null p was asked
        // for its start or its end, and it has both.
        Point* other = point_of(after, handle == SelectionHandle::start ? SelectionHandle::end
                                                                        : SelectionHandle::start);
        delta = along_line(*p, *other, delta);
    }
    *p = Point{p->x + delta.x, p->y + delta.y};
    return after;
}

} // namespace

// The box of the geometry without its stroke, which shape_reach gives separately. For a text this
// is the paint box, whereas resizing works from the ink box.
Rect shape_extent(const Shape& shape) {
    switch (shape_kind(shape)) {
    case ShapeKind::freehand:
        return extent_of(std::get<FreehandShape>(shape.data).points);
    case ShapeKind::highlighter:
        return extent_of(std::get<HighlighterShape>(shape.data).points);
    case ShapeKind::text:
        return text_paint_box(std::get<TextShape>(shape.data));
    case ShapeKind::badge: {
        const auto& s = std::get<BadgeShape>(shape.data);
        const float r = badge_radius(s.width);
        const Rect disc{s.centre.x - r, s.centre.y - r, s.centre.x + r, s.centre.y + r};
        return badge_points_at_target(s) ? grow_to(disc, s.target) : disc;
    }
    default: {
        // for_each_point needs a shape it may change, hence the copy. Corners may come in any
        // order, as extent_of sorts them out. A curve's control point counts too, so the box can
        // be larger than the drawn curve.
        Shape copy = shape;
        std::vector<Point> points;
        for_each_point(copy, [&](Point& p, float) { points.push_back(p); });
        return extent_of(points);
    }
    }
}

float shape_reach(const Shape& shape) {
    const std::optional<float> width = shape_width(shape);
    // A text's width only stands for its font size and is no stroke, and a blur has none; both
    // reach 0. A stroke of 6 reaches 3 to each side.
    if (!width || shape_kind(shape) == ShapeKind::text) {
        return 0.0f;
    }
    return *width / 2.0f;
}

void move_shape(Shape& shape, Point delta) {
    for_each_point(shape, [delta](Point& p, float) { p = Point{p.x + delta.x, p.y + delta.y}; });
}

bool has_point_handles(const Shape& shape) {
    const ShapeKind kind = shape_kind(shape);
    return kind == ShapeKind::line || kind == ShapeKind::arrow || kind == ShapeKind::curve;
}

Shape resized_shape(const Shape& before, SelectionHandle handle, Point delta,
                    bool keep_proportions) {
    // Relies on the order of SelectionHandle: start and whatever follows it are point handles, and
    // the eight box handles come before.
    if (handle >= SelectionHandle::start) {
        return moved_point(before, handle, delta, keep_proportions);
    }
    const HandleSides sides = sides_of(handle);
    if (shape_kind(before) == ShapeKind::text) {
        return resized_text(before, sides, delta);
    }
    // A badge without its pointer is a disc of its width's size: there is nothing to stretch.
    if (shape_kind(before) == ShapeKind::badge &&
        !badge_points_at_target(std::get<BadgeShape>(before.data))) {
        return before;
    }
    // The box of the points themselves: a badge's disc keeps its size as its centre moves.
    Shape after = before;
    std::vector<Point> points;
    // A first pass collects the points, because the whole box must be known before any of them is
    // changed.
    for_each_point(after, [&](Point& p, float) { points.push_back(p); });
    const Rect box = extent_of(points);
    AxisResize x = resize_axis(box.left, box.right, sides.x, delta.x);
    AxisResize y = resize_axis(box.top, box.bottom, sides.y, delta.y);
    if (keep_proportions) {
        keep_aspect(x, y, sides);
    }
    // A rectangle of no width at x 10, pulled 20 by its right handle, opens to 10..30 as its
    // corners carry 0 and 1; a flat freehand stroke goes to the middle, 20. Corners are not
    // reordered, so after a turn-over the end may lie left of or above the start.
    for_each_point(after, [&](Point& p, float flat_at) {
        p = Point{x.map(p.x, flat_at), y.map(p.y, flat_at)};
    });
    return after;
}

std::optional<float> shape_width(const Shape& shape) {
    return std::visit(
        [](const auto& s) -> std::optional<float> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TextShape>) {
                // Turns text_font_size around, counting 3.5 of font size to one of width: a font 7
                // above text_font_size(0) has width 2. The two must change together.
                return (s.font_size - text_font_size(0.0f)) / 3.5f;
            } else if constexpr (std::is_same_v<T, BlurShape>) {
                return std::nullopt;
            } else {
                return s.width;
            }
        },
        shape.data);
}

// size is in the shape's own unit, the font size for a text and the stroke width otherwise, so
// apply_style can put it back without conversion. Fields a kind lacks keep their defaults.
ShapeStyle shape_style(const Shape& shape) {
    ShapeStyle style{shape.colour};
    std::visit(
        [&style](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TextShape>) {
                style.size = s.font_size;
                style.backdrop = s.backdrop;
            } else if constexpr (std::is_same_v<T, HighlighterShape>) {
                style.size = s.width;
            } else if constexpr (!std::is_same_v<T, BlurShape>) {
                style.size = s.width;
                style.opacity = s.opacity;
            }
        },
        shape.data);
    return style;
}

// The style should come from a shape of the same kind, since a stroke width would land in a text
// as its font size. Unlike the setters below, it does not say whether anything changed.
void apply_style(Shape& shape, const ShapeStyle& style) {
    shape.colour = style.colour;
    std::visit(
        [&style](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TextShape>) {
                s.font_size = style.size;
                s.backdrop = style.backdrop;
            } else if constexpr (std::is_same_v<T, HighlighterShape>) {
                s.width = style.size;
            } else if constexpr (!std::is_same_v<T, BlurShape>) {
                s.width = style.size;
                s.opacity = style.opacity;
            }
        },
        shape.data);
}

// Like the setters after it, returns false and leaves the shape alone when the value is already
// set or the kind does not take it.
bool set_shape_colour(Shape& shape, Rgb colour) {
    if (shape_kind(shape) == ShapeKind::blur || shape.colour == colour) {
        return false;
    }
    shape.colour = colour;
    return true;
}

bool set_shape_width(Shape& shape, float width) {
    return std::visit(
        [width](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TextShape>) {
                const float size = text_font_size(width);
                // Compares the converted font size, not the width, as that is what the text
                // stores.
                if (s.font_size == size) {
                    return false;
                }
                s.font_size = size;
                return true;
            } else if constexpr (std::is_same_v<T, BlurShape>) {
                return false;
            } else {
                if (s.width == width) {
                    return false;
                }
                s.width = width;
                return true;
            }
        },
        shape.data);
}

bool set_shape_opacity(Shape& shape, float opacity) {
    return std::visit(
        [opacity](auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TextShape> || std::is_same_v<T, BlurShape> ||
                          std::is_same_v<T, HighlighterShape>) {
                return false; // text is opaque, and a highlighter tints at full strength
            } else {
                if (s.opacity == opacity) {
                    return false;
                }
                s.opacity = opacity;
                return true;
            }
        },
        shape.data);
}

bool set_text_backdrop(Shape& shape, TextBackdrop backdrop) {
    // get_if gives null for the other kinds, so they are refused without a throw.
    auto* text = std::get_if<TextShape>(&shape.data);
    if (!text || text->backdrop == backdrop) {
        return false;
    }
    text->backdrop = backdrop;
    return true;
}

} // namespace zeplar
