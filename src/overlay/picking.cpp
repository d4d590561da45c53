/*
 * Measures how far a point is from each kind of shape and picks the shape it belongs to.
 * shape_distance reduces every kind to segments, boxes or a disc, and pick_tolerance turns the
 * zoom and the stroke width into the distance still accepted. pick_shape combines the two over the
 * whole list and then ranks the candidates by their distance from the paint. Distances are in
 * desktop pixels, so the scale affects only the tolerance.
 */
#include "overlay/picking.h"

#include "overlay/shape_edit.h"
#include "overlay/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zeplar {

namespace {

// Enough pieces that a bent outline strays from its chords by well under a pixel at the
// sizes a screen holds.
constexpr int OUTLINE_PIECES = 128;

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line through a and b and holds the foot within the segment. For a = (0,0), b
// = (10,0) and p = (13,4), t is 1.3, held to 1, and the distance is 5, measured from b.
float segment_distance(Point p, Point a, Point b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length_squared = dx * dx + dy * dy;
    // Both ends coincide, as in a click without a drag; the division below would be by zero.
    if (length_squared <= 0.0f) {
        return distance(p, a);
    }
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0f, 1.0f);
    return distance(p, Point{a.x + dx * t, a.y + dy * t});
}

// A single point counts as a dot. An empty list gives infinity, which no finite tolerance reaches,
// so such a shape is not picked.
float polyline_distance(Point p, const std::vector<Point>& points) {
    if (points.size() == 1) {
        return distance(p, points[0]);
    }
    float best = INFINITY;
    for (size_t i = 1; i < points.size(); ++i) {
        best = std::min(best, segment_distance(p, points[i - 1], points[i]));
    }
    return best;
}

// 0 inside the rectangle, else the distance to it.
float area_distance(Point p, const Rect& r) {
    // At most one of the outer terms is positive, as the rectangle is normalized; between the two
    // sides the zero wins.
    const float dx = std::max({r.left - p.x, 0.0f, p.x - r.right});
    const float dy = std::max({r.top - p.y, 0.0f, p.y - r.bottom});
    return std::hypot(dx, dy);
}

// Inside, the nearest side counts: in a box from (0,0) to (100,50) the point (10,20) is 10 away.
// The middle of a large unfilled rectangle therefore does not pick it.
float outline_distance(Point p, const Rect& r) {
    if (!contains(r, p)) {
        return area_distance(p, r);
    }
    return std::min({p.x - r.left, r.right - p.x, p.y - r.top, r.bottom - p.y});
}

// Walks the outline as chords, from the rightmost point round to it again. A box without width or
// height flattens the ellipse to a line or a dot, which segment_distance copes with.
float ellipse_distance(Point p, Point a, Point b) {
    const Point centre{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    const float rx = std::abs(b.x - a.x) / 2.0f;
    const float ry = std::abs(b.y - a.y) / 2.0f;
    float best = INFINITY;
    Point previous{centre.x + rx, centre.y};
    for (int i = 1; i <= OUTLINE_PIECES; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                            static_cast<float>(OUTLINE_PIECES);
        const Point next{centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)};
        best = std::min(best, segment_distance(p, previous, next));
        previous = next;
    }
    return best;
}

// Follows the quadratic Bézier curve in chords. The curve bends towards the control point but does
// not generally pass through it, so a point near the control point may still be far from the
// curve.
float curve_distance(Point p, const CurveShape& s) {
    float best = INFINITY;
    Point previous = s.start;
    for (int i = 1; i <= OUTLINE_PIECES; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(OUTLINE_PIECES);
        const float u = 1.0f - t;
        const Point next{u * u * s.start.x + 2.0f * u * t * s.control.x + t * t * s.end.x,
                         u * u * s.start.y + 2.0f * u * t * s.control.y + t * t * s.end.y};
        best = std::min(best, segment_distance(p, previous, next));
        previous = next;
    }
    return best;
}

float badge_distance(Point p, const BadgeShape& s) {
    const float r = badge_radius(s.width);
    const float disc = std::max(distance(p, s.centre) - r, 0.0f);
    // A target within 4 pixels of the disc's edge adds no line to aim at; otherwise the line from
    // the centre to the target picks the badge too.
    if (distance(s.target, s.centre) <= r + 4.0f) {
        return disc;
    }
    return std::min(disc, segment_distance(p, s.centre, s.target));
}

} // namespace

float shape_distance(const Shape& shape, Point p) {
    switch (shape_kind(shape)) {
    case ShapeKind::freehand:
        return polyline_distance(p, std::get<FreehandShape>(shape.data).points);
    case ShapeKind::highlighter:
        return polyline_distance(p, std::get<HighlighterShape>(shape.data).points);
    case ShapeKind::line: {
        const auto& s = std::get<LineShape>(shape.data);
        return segment_distance(p, s.start, s.end);
    }
    case ShapeKind::rectangle: {
        const auto& s = std::get<RectangleShape>(shape.data);
        const Rect r = normalized_rect(s.start, s.end);
        return s.filled ? area_distance(p, r) : outline_distance(p, r);
    }
    case ShapeKind::ellipse: {
        const auto& s = std::get<EllipseShape>(shape.data);
        return ellipse_distance(p, s.start, s.end);
    }
    case ShapeKind::arrow: {
        const auto& s = std::get<ArrowShape>(shape.data);
        return segment_distance(p, s.tail, s.tip);
    }
    case ShapeKind::badge:
        return badge_distance(p, std::get<BadgeShape>(shape.data));
    case ShapeKind::curve:
        return curve_distance(p, std::get<CurveShape>(shape.data));
    case ShapeKind::text:
        return area_distance(p, text_paint_box(std::get<TextShape>(shape.data)));
    case ShapeKind::blur: {
        const auto& s = std::get<BlurShape>(shape.data);
        return area_distance(p, normalized_rect(s.start, s.end));
    }
    }
    return INFINITY;
}

// At scale 2 a stroke of width 10 takes max(2, 5 + 1) = 6 desktop pixels; at scale 1 a stroke of
// width 2 takes the floor, max(4, 1 + 2) = 4. Kinds other than text and blur must have a width,
// since it is read without a test.
float pick_tolerance(const Shape& shape, float scale) {
    const float floor = 4.0f / scale;
    const ShapeKind kind = shape_kind(shape);
    if (kind == ShapeKind::text || kind == ShapeKind::blur) {
        return floor;
    }
    return std::max(floor, *shape_width(shape) / 2.0f + 2.0f / scale);
}

bool shape_at(const Shape& shape, Point point, float scale) {
    return shape_distance(shape, point) <= pick_tolerance(shape, scale);
}

std::optional<size_t> pick_shape(const std::vector<Shape>& shapes, Point point, float scale) {
    std::optional<size_t> nearest;
    float nearest_gap = INFINITY;
    // Runs from the topmost shape down; the test before the decrement keeps the unsigned index
    // from wrapping, also for an empty list.
    for (size_t i = shapes.size(); i-- > 0;) {
        const float distance = shape_distance(shapes[i], point);
        if (distance > pick_tolerance(shapes[i], scale)) {
            continue;
        }
        // How far the point is from the paint itself, so a wide stroke counts from its edge.
        const float gap = std::max(0.0f, distance - shape_reach(shapes[i]));
        // Only a strictly smaller gap replaces the choice, so the upper shape wins a tie. A stroke
        // with reach 10 at distance 8 has gap 0 and beats one with reach 1 at distance 3, whose
        // gap is 2.
        if (gap < nearest_gap) {
            nearest = i;
            nearest_gap = gap;
        }
    }
    return nearest;
}

} // namespace zeplar
