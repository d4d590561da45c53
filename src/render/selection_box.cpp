/*
 * Draws the selection from the layout that selection_layout computes, and draws nothing when there
 * is none. The four sides are cut into dashes collected in a single path, which is stroked once,
 * and the handles are painted afterwards so that they cover the outline. When the layout carries a
 * clip, it encloses all of the drawing.
 */
#include "render/selection_box.h"

#include "canvas/canvas.h"
#include "overlay/selection.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

namespace {

constexpr ColourF SELECTION_BLUE{0.04f, 0.52f, 1.0f, 1.0f};
constexpr ColourF HANDLE_FILL{1.0f, 1.0f, 1.0f, 1.0f};

// Dashes along one side from a to b, each its own open figure.
void add_dashes(Path& path, Point a, Point b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // One of dx and dy is zero on an upright side, so the larger magnitude is its length; a
    // slanted side would come out wrong.
    const float length = std::max(std::abs(dx), std::abs(dy)); // the sides are upright
    if (length <= 0.0f) {
        return;
    }
    // Dashes start every 8 units, and the last is cut at the corner: a side of 20 gets 0 to 5, 8
    // to 13 and 16 to 20.
    for (float at = 0.0f; at < length; at += SELECTION_DASH + SELECTION_GAP) {
        const float to = std::min(at + SELECTION_DASH, length);
        PathFigure dash;
        dash.start = Point{a.x + dx * at / length, a.y + dy * at / length};
        PathSegment piece;
        piece.p1 = Point{a.x + dx * to / length, a.y + dy * to / length};
        dash.segments.push_back(piece);
        path.figures.push_back(std::move(dash));
    }
}

} // namespace

void draw_selection(RenderContext& context, const OverlayState& state) {
    const std::optional<SelectionLayout> layout = selection_layout(state);
    if (!layout) {
        return;
    }
    if (layout->clip) {
        push_clip(context, *layout->clip);
    }
    const Rect& b = layout->box;
    Path dashes;
    add_dashes(dashes, {b.left, b.top}, {b.right, b.top});
    add_dashes(dashes, {b.right, b.top}, {b.right, b.bottom});
    add_dashes(dashes, {b.right, b.bottom}, {b.left, b.bottom});
    add_dashes(dashes, {b.left, b.bottom}, {b.left, b.top});
    draw_geometry(context, dashes, SELECTION_BLUE, 1.0f, Stroke::plain);
    for (size_t i = 0; i < layout->handle_count; ++i) {
        const Rect& square = layout->handles[i].rect;
        fill_rectangle(context, square, HANDLE_FILL);
        draw_rectangle(context, square, SELECTION_BLUE, 1.0f);
    }
    // Each push needs its pop, under the same condition, or the clip would stay in force for later
    // drawing.
    if (layout->clip) {
        pop_clip(context);
    }
}

} // namespace zeplar
