#include "canvas/strokes.h"

#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

void draw_polyline(RenderContext& context, const std::vector<Point>& points, ColourF colour,
                   float width) {
    if (points.empty()) {
        return;
    }
    if (points.size() == 1) {
        fill_ellipse(context, points.front(), width * 0.5f, width * 0.5f, colour);
        return;
    }
    draw_lines(context, points, colour, width, Stroke::round);
}

void draw_arrow(RenderContext& context, Point start, Point end, ColourF colour, float width) {
    const Point d = end - start;
    const float length = std::hypot(d.x, d.y);
    if (length < 4.0f) {
        draw_line(context, start, end, colour, width, Stroke::round);
        return;
    }
    const Point u = d * (1.0f / length);
    const float head = std::min(1.8f * width + 8.0f, std::max(0.75f * length, 6.0f));
    const Point base = end - u * head;
    // The shaft stops short of the head's base so its round cap does not poke out. On a short,
    // thick arrow that end would fall behind the tail and the shaft would run backwards past
    // it: such an arrow is its head alone.
    const float shaft = length - head - 0.35f * width;
    if (length > 1.0f + head && shaft > 0.0f) {
        draw_line(context, start, start + u * shaft, colour, width, Stroke::round);
    }
    const float half = std::min(width + 3.0f, 0.95f * head);
    const Point p{-u.y, u.x};
    const Point head_corners[3] = {end, base + p * half, base - p * half};
    fill_polygon(context, head_corners, colour);
}

void draw_curve(RenderContext& context, Point start, Point control, Point end, ColourF colour,
                float width) {
    draw_quadratic_curve(context, start, control, end, colour, width, Stroke::round);
}

} // namespace zeplar
