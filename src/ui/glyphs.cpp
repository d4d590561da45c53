/*
 * Draws small vector icons by stroking and filling fixed offsets around a caller's centre, and a
 * larger emblem by scaling paths from design units into a caller's box. Each icon function sets up
 * a Pen, which adds the centre to its offsets and passes the colour on to the canvas calls.
 * glyph_tool and glyph_switch choose a picture by enum value, and glyph_tool hands three tools on
 * to icons that can also be called directly. The emblem uses MarkSpace and FigureBuilder instead,
 * because its size follows the box. Nothing is kept between calls, and later shapes cover earlier
 * ones.
 */
#include "ui/glyphs.h"

#include "canvas/canvas.h"
#include "canvas/strokes.h"
#include "overlay/state.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace zeplar {

namespace {

// Offsets from the glyph's centre.
struct Pen {
    // Borrowed, not owned: a pen lives on the stack of one drawing call and must not outlive the
    // context.
    RenderContext& context;
    float cx;
    float cy;
    ColourF colour;

    // Turns an offset into a canvas point; positive dy is downwards. With the centre at (100, 50),
    // at(-6, 5) gives (94, 55).
    Point at(float dx, float dy) const { return Point{cx + dx, cy + dy}; }
    // The round ends matter: icons are made of separate strokes that share end points, and the
    // caps fill the notch that would otherwise show where two of them meet at an angle.
    void line(float x1, float y1, float x2, float y2, float w) const {
        draw_line(context, at(x1, y1), at(x2, y2), colour, w, Stroke::round);
    }
    void ring(float r, float w) const { draw_ellipse(context, at(0, 0), r, r, colour, w); }
    void dot(float dx, float dy, float r) const { fill_ellipse(context, at(dx, dy), r, r, colour); }
    // The points are start, control and end, in that order. The control point in the middle only
    // bends the curve, so the end of one call can be the start of the next.
    void curve(Point a, Point c, Point b, float w) const {
        draw_curve(context, at(a.x, a.y), at(c.x, c.y), at(b.x, b.y), colour, w);
    }
    Rect box(float l, float t, float r, float b) const {
        return Rect{cx + l, cy + t, cx + r, cy + b};
    }
};

} // namespace

// Two crossing corner brackets. The last two strokes are the first two with every offset negated,
// a half turn about the centre, so a change to one bracket needs the same change in the other.
void glyph_crop(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    pen.line(-6.0f, -2.5f, 3.5f, -2.5f, w);
    pen.line(-2.5f, -6.0f, -2.5f, 3.5f, w);
    pen.line(-3.5f, 2.5f, 6.0f, 2.5f, w);
    pen.line(2.5f, -3.5f, 2.5f, 6.0f, w);
}

void glyph_gear(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    pen.ring(3.2f, w);
    // Six teeth, 60 degrees apart, each a spoke from radius 4 to 6.5, outside the ring at 3.2. For
    // i = 1 the cosine is 0.5 and the sine about 0.87, so the tooth runs from (2, 3.46) to (3.25,
    // 5.63).
    for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        pen.line(4.0f * c, 4.0f * s, 6.5f * c, 6.5f * s, 1.2f * w);
    }
}

void glyph_info(RenderContext& context, float cx, float cy, ColourF colour) {
    const Pen pen{context, cx, cy, colour};
    pen.ring(6.0f, 1.6f);
    pen.dot(0.0f, -2.8f, 1.1f);
    pen.line(0.0f, -1.0f, 0.0f, 2.8f, 1.44f);
    pen.line(-1.2f, -1.0f, 0.0f, -1.0f, 1.44f);
    pen.line(-1.2f, 2.8f, 1.2f, 2.8f, 1.44f);
}

void glyph_disk(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    draw_rounded_rectangle(context, pen.box(-5.5f, -5.5f, 5.5f, 5.5f), 1.5f, 1.5f, colour, w);
    // The shutter has only three strokes of its own: its sides start at -5.5, on the top edge of
    // the outline, which closes it.
    pen.line(-3.0f, -5.5f, -3.0f, -2.0f, w);
    pen.line(2.0f, -5.5f, 2.0f, -2.0f, w);
    pen.line(-3.0f, -2.0f, 2.0f, -2.0f, w);
    pen.line(-3.5f, 1.5f, 3.5f, 1.5f, w);
    pen.line(-3.5f, 4.0f, 3.5f, 4.0f, w);
}

void glyph_document(RenderContext& context, float cx, float cy, ColourF colour) {
    const Pen pen{context, cx, cy, colour};
    // The top edge stops at x = 1.5 and the right edge starts at y = -2.5, which leaves the corner
    // free for the diagonal and the two fold strokes drawn after the sides.
    pen.line(-4.5f, -5.5f, 1.5f, -5.5f, 1.5f);
    pen.line(4.5f, -2.5f, 4.5f, 6.0f, 1.5f);
    pen.line(-4.5f, 6.0f, 4.5f, 6.0f, 1.5f);
    pen.line(-4.5f, -5.5f, -4.5f, 6.0f, 1.5f);
    pen.line(1.5f, -5.5f, 4.5f, -2.5f, 1.5f);
    pen.line(1.5f, -5.5f, 1.5f, -2.5f, 1.5f);
    pen.line(1.5f, -2.5f, 4.5f, -2.5f, 1.5f);
    pen.line(-2.5f, 1.0f, 2.5f, 1.0f, 1.35f);
    pen.line(-2.5f, 3.5f, 2.5f, 3.5f, 1.35f);
}

void glyph_folder(RenderContext& context, float cx, float cy, ColourF colour) {
    const Pen pen{context, cx, cy, colour};
    // A tabbed back, and the open front leaning out of it.
    pen.line(-6.0f, -4.5f, -2.0f, -4.5f, 1.5f);
    pen.line(-2.0f, -4.5f, -0.5f, -3.0f, 1.5f);
    pen.line(-0.5f, -3.0f, 4.5f, -3.0f, 1.5f);
    // The back's right edge ends at y = -0.5, the height of the front's top edge, so no line of
    // the back shows through the open front.
    pen.line(4.5f, -3.0f, 4.5f, -0.5f, 1.5f);
    pen.line(-6.0f, -4.5f, -6.0f, 5.0f, 1.5f);
    pen.line(-6.0f, 5.0f, 4.0f, 5.0f, 1.5f);
    pen.line(-6.0f, 5.0f, -3.5f, -0.5f, 1.5f);
    pen.line(-3.5f, -0.5f, 6.5f, -0.5f, 1.5f);
    pen.line(6.5f, -0.5f, 4.0f, 5.0f, 1.5f);
}

void glyph_eyedropper(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    // Two parallel sides make the tube. The next two strokes start at their lower ends and meet in
    // one tip at (-5.5, 5.5).
    pen.line(-2.0f, 4.0f, 3.0f, -1.0f, w);
    pen.line(-4.0f, 2.0f, 1.0f, -3.0f, w);
    pen.line(-4.0f, 2.0f, -5.5f, 5.5f, w);
    pen.line(-2.0f, 4.0f, -5.5f, 5.5f, w);
    pen.dot(3.5f, -3.5f, 2.2f);
}

void glyph_refresh(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    // Three curves laid end to end form one open loop, each starting where the last one ended. The
    // gap is between (-3, -4) and (-4.5, -2), and the two straight strokes at the end put an
    // arrowhead on (-3, -4).
    pen.curve({-4.5f, -2.0f}, {-5.5f, 5.0f}, {1.0f, 5.0f}, w);
    pen.curve({1.0f, 5.0f}, {5.5f, 4.5f}, {4.5f, -1.0f}, w);
    pen.curve({4.5f, -1.0f}, {3.0f, -5.0f}, {-3.0f, -4.0f}, w);
    pen.line(-3.0f, -4.0f, -0.5f, -5.5f, w);
    pen.line(-3.0f, -4.0f, -1.5f, -1.5f, w);
}

void glyph_drop(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    // The outline is a single path rather than three pen curves, so its segments are joined as one
    // closed figure. A path takes finished canvas points, which is why each one goes through
    // pen.at first.
    Path path;
    PathFigure& figure = path.figures.emplace_back();
    figure.start = pen.at(0.0f, -6.0f);
    figure.closed = true;
    // Each quadratic segment lists its control point, then its end, and leaves the third point
    // empty. The last one ends on the starting point at the top, so closing the figure adds no
    // visible edge.
    figure.segments = {
        {SegmentKind::quadratic, pen.at(5.5f, -0.5f), pen.at(4.5f, 3.0f), {}},
        {SegmentKind::quadratic, pen.at(0.0f, 7.0f), pen.at(-4.5f, 3.0f), {}},
        {SegmentKind::quadratic, pen.at(-5.5f, -0.5f), pen.at(0.0f, -6.0f), {}},
    };
    draw_geometry(context, path, colour, w, Stroke::round);
    pen.curve({-2.0f, -1.5f}, {-2.8f, 2.0f}, {-1.0f, 3.8f}, 0.7f * w);
}

void glyph_clipboard(RenderContext& context, float cx, float cy, ColourF colour) {
    const Pen pen{context, cx, cy, colour};
    draw_rounded_rectangle(context, pen.box(-4.5f, -3.5f, 4.5f, 6.0f), 1.5f, 1.5f, colour, 1.5f);
    // The clip's bottom edge at -3 lies below the board's top edge at -3.5, so the two outlines
    // overlap instead of leaving a gap.
    draw_rounded_rectangle(context, pen.box(-2.2f, -5.5f, 2.2f, -3.0f), 1.0f, 1.0f, colour, 1.5f);
    pen.line(-2.5f, -0.5f, 2.5f, -0.5f, 1.35f);
    pen.line(-2.5f, 1.7f, 2.5f, 1.7f, 1.35f);
}

void glyph_help(RenderContext& context, float cx, float cy, ColourF colour) {
    const Pen pen{context, cx, cy, colour};
    pen.ring(6.0f, 1.6f);
    // The two curves meet at (1.5, -2.5) and the stem continues from (0, -0.2), so the hook reads
    // as one stroke above the dot.
    pen.curve({-1.8f, -2.5f}, {0.0f, -4.2f}, {1.5f, -2.5f}, 1.44f);
    pen.curve({1.5f, -2.5f}, {1.5f, -1.0f}, {0.0f, -0.2f}, 1.44f);
    pen.line(0.0f, -0.2f, 0.0f, 1.2f, 1.44f);
    pen.dot(0.0f, 2.8f, 1.0f);
}

void glyph_pin(RenderContext& context, float cx, float cy, ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    pen.line(-3.5f, -6.0f, 3.5f, -6.0f, w);
    pen.line(-2.0f, -6.0f, -2.0f, -1.5f, w);
    pen.line(2.0f, -6.0f, 2.0f, -1.5f, w);
    pen.line(-5.0f, -1.5f, 5.0f, -1.5f, w);
    pen.line(0.0f, -1.5f, 0.0f, 6.0f, w);
}

// There is no default branch: a tool without a case draws nothing. Details that should look finer
// or heavier than the main strokes take a multiple of w, so they keep their proportion when the
// caller changes the width.
void glyph_tool(RenderContext& context, ToolKind tool, float cx, float cy, ColourF colour,
                float w) {
    const Pen pen{context, cx, cy, colour};
    switch (tool) {
    case ToolKind::freehand:
        pen.line(-3.0f, 4.5f, 4.0f, -2.5f, w);
        pen.line(-4.5f, 3.0f, 2.5f, -4.0f, w);
        pen.line(2.5f, -4.0f, 4.0f, -2.5f, w);
        pen.line(-4.0f, 2.5f, -2.5f, 4.0f, 0.85f * w);
        pen.line(-4.5f, 3.0f, -6.0f, 6.0f, w);
        pen.line(-3.0f, 4.5f, -6.0f, 6.0f, w);
        pen.dot(-5.5f, 5.5f, 1.2f);
        break;
    case ToolKind::line:
        pen.line(-6.0f, 5.0f, 6.0f, -5.0f, w);
        pen.dot(-6.0f, 5.0f, 1.6f);
        pen.dot(6.0f, -5.0f, 1.6f);
        break;
    case ToolKind::rectangle:
        draw_rounded_rectangle(context, pen.box(-6.0f, -5.0f, 6.0f, 5.0f), 2.0f, 2.0f, colour, w);
        break;
    case ToolKind::filled_rectangle: {
        // The edge stays visible even when the colour itself is transparent.
        const Rect box = pen.box(-6.0f, -5.0f, 6.0f, 5.0f);
        fill_rounded_rectangle(context, box, 2.0f, 2.0f, colour);
        // Only the alpha is raised, by 0.35 and at most to 1: a fill at 0.2 gets an edge at 0.55,
        // and one at 0.8 a fully opaque edge.
        const ColourF edge{colour.r, colour.g, colour.b, std::min(colour.a + 0.35f, 1.0f)};
        draw_rounded_rectangle(context, box, 2.0f, 2.0f, edge, 1.0f);
        break;
    }
    case ToolKind::circle:
        pen.ring(6.0f, w);
        break;
    case ToolKind::arrow:
        pen.line(-5.5f, 5.5f, 4.5f, -4.5f, w);
        pen.line(4.5f, -4.5f, 0.0f, -4.5f, w);
        pen.line(4.5f, -4.5f, 4.5f, 0.0f, w);
        break;
    case ToolKind::badge:
        pen.ring(6.2f, w);
        pen.line(0.2f, -3.2f, 0.2f, 3.2f, 0.9f * w);
        pen.line(-1.6f, -1.6f, 0.2f, -3.2f, 0.9f * w);
        pen.line(-1.6f, 3.2f, 2.0f, 3.2f, 0.9f * w);
        break;
    case ToolKind::curve:
        pen.curve({-6.0f, 3.0f}, {0.0f, -6.0f}, {6.0f, 3.0f}, w);
        pen.dot(-6.0f, 3.0f, 1.5f);
        pen.dot(6.0f, 3.0f, 1.5f);
        break;
    case ToolKind::text:
        pen.line(-5.5f, -5.0f, 5.5f, -5.0f, w);
        pen.line(0.0f, -5.0f, 0.0f, 5.5f, w);
        pen.line(-2.5f, 5.5f, 2.5f, 5.5f, w);
        break;
    case ToolKind::blur:
        glyph_drop(context, cx, cy, colour, w);
        break;
    case ToolKind::snip:
        glyph_crop(context, cx, cy, colour, w);
        break;
    case ToolKind::pipette:
        glyph_eyedropper(context, cx, cy, colour, w);
        break;
    case ToolKind::laser:
        // A pointer pen and the spot it throws.
        pen.line(-6.0f, 6.0f, -0.5f, 0.5f, 1.6f * w);
        pen.dot(4.0f, -4.0f, 2.2f);
        pen.line(4.0f, -7.5f, 4.0f, -6.8f, w);
        pen.line(7.5f, -4.0f, 6.8f, -4.0f, w);
        break;
    case ToolKind::highlighter:
        // A marker's slanted body, its chisel tip, and the broad band it leaves.
        pen.line(-1.5f, 1.5f, 4.5f, -4.5f, 2.6f * w);
        pen.line(-3.5f, 3.5f, -1.5f, 1.5f, 1.2f * w);
        // Calls draw_line directly because the pen's own line always has round ends, and this band
        // needs plain ones.
        draw_line(context, pen.at(-7.0f, 6.5f), pen.at(1.0f, 6.5f), colour, 1.4f * w,
                  Stroke::plain);
        break;
    }
}

void glyph_switch(RenderContext& context, PointerSwitch pointer_switch, float cx, float cy,
                  ColourF colour, float w) {
    const Pen pen{context, cx, cy, colour};
    switch (pointer_switch) {
    case PointerSwitch::spotlight:
        // A lit circle and the rays around it.
        pen.ring(3.5f, w);
        for (int i = 0; i < 8; ++i) {
            // Eight rays, 45 degrees apart, from radius 5.5 to 7; with the ring at 3.5 this leaves
            // a clear gap around it. The ray for i = 1 runs from about (3.9, 3.9) to (4.9, 4.9).
            const float angle = static_cast<float>(i) * 45.0f * 3.14159265f / 180.0f;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            pen.line(5.5f * c, 5.5f * s, 7.0f * c, 7.0f * s, w);
        }
        break;
    case PointerSwitch::cursor_highlight:
        // An arrow cursor in its ring.
        pen.ring(6.5f, w);
        pen.line(-2.0f, -3.5f, -2.0f, 3.0f, w);
        pen.line(-2.0f, -3.5f, 3.0f, 1.5f, w);
        pen.line(-2.0f, 3.0f, 3.0f, 1.5f, w);
        break;
    }
}

namespace {

// The emblem in its own design units, mapped into the caller's box.
constexpr float MARK_WIDTH = 1083.33f;
// The width and height only set the scale: a box is divided by them to get pixels per design unit.
// Every coordinate in program_mark is written in these units, so changing either one resizes the
// whole emblem.
constexpr float MARK_HEIGHT = 1084.62f;

constexpr ColourF MARK_NAVY{16.0f / 255.0f, 26.0f / 255.0f, 44.0f / 255.0f, 1.0f};
constexpr ColourF MARK_BLUE{23.0f / 255.0f, 107.0f / 255.0f, 1.0f, 1.0f};
constexpr ColourF MARK_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourF MARK_PAPER{241.0f / 255.0f, 247.0f / 255.0f, 250.0f / 255.0f, 1.0f};

// Maps design units to canvas points, with a separate scale for each axis, so a box of other
// proportions stretches the drawing. In a box starting at x0 = 20 and 108.333 wide, sx is 0.1 and
// u = 55 lands at 25.5.
struct MarkSpace {
    float x0;
    float y0;
    float sx;
    float sy;

    Point at(float u, float v) const { return Point{x0 + u * sx, y0 + v * sy}; }
};

// Builds a one-figure path in place. The mark is drawn at every toolbar frame, so its paths
// are made with one allocation for the figure and one for its segments, and never copied.
struct FigureBuilder {
    // No figure of the mark has more segments.
    static constexpr size_t MOST_SEGMENTS = 8;

    // A reference, so the MarkSpace has to outlive the builder; program_mark keeps it as a local
    // for the whole drawing.
    const MarkSpace& space;
    Path built;

    // Creates the one figure that line and cubic later reach through figures.front(). Points are
    // mapped as they are added, so the finished path holds canvas coordinates and needs no further
    // transform.
    FigureBuilder(const MarkSpace& s, float u, float v, bool filled, bool closed) : space(s) {
        PathFigure& figure = built.figures.emplace_back();
        figure.start = s.at(u, v);
        figure.filled = filled;
        figure.closed = closed;
        figure.segments.reserve(MOST_SEGMENTS);
    }
    FigureBuilder& line(float u, float v) {
        built.figures.front().segments.push_back({SegmentKind::line, space.at(u, v), {}, {}});
        return *this;
    }
    FigureBuilder& cubic(float u1, float v1, float u2, float v2, float u3, float v3) {
        built.figures.front().segments.push_back(
            {SegmentKind::cubic, space.at(u1, v1), space.at(u2, v2), space.at(u3, v3)});
        return *this;
    }
    // Refers to the builder's own path, so it is valid only while the builder exists.
    const Path& path() const { return built; }
};

// The first corner becomes the start and each later one a line; the closing flag supplies the last
// edge, so four corners need three segments. The list must not be empty, because its first element
// is read unconditionally.
Path polygon(const MarkSpace& space, std::initializer_list<Point> corners) {
    auto it = corners.begin();
    FigureBuilder figure(space, it->x, it->y, true, true);
    for (++it; it != corners.end(); ++it) {
        figure.line(it->x, it->y);
    }
    // Returning a member of a local does not move it by itself, so without the explicit move the
    // path would be copied.
    return std::move(figure.built);
}

} // namespace

// A screen frame being marked up: the frame runs off the tile's right edge where a pen comes
// in, the pen's stroke swings across the frame, and a numbered dot sits in its corner.
void program_mark(RenderContext& context, float x0, float y0, float x1, float y1) {
    // A side shorter than one pixel, or a reversed one, counts as one pixel, which keeps both
    // scales above zero.
    const MarkSpace space{x0, y0, std::max(x1 - x0, 1.0f) / MARK_WIDTH,
                          std::max(y1 - y0, 1.0f) / MARK_HEIGHT};
    const Point tile_a = space.at(55.0f, 55.0f);
    const Point tile_b = space.at(1028.0f, 1029.0f);
    // Both radii use the horizontal scale, so the tile's corners stay circular even when the box
    // is stretched.
    fill_rounded_rectangle(context, Rect{tile_a.x, tile_a.y, tile_b.x, tile_b.y}, 125.0f * space.sx,
                           125.0f * space.sx, MARK_NAVY);

    // Thirty-five units wide, but never under 1.5 pixels, so the lines survive at small sizes. A
    // 24 pixel box gives sx of about 0.022 and 0.78 pixels, which is raised to 1.5; the floor
    // applies below a width of about 46 pixels.
    const float outline = std::max(35.0f * space.sx, 1.5f);

    // The frame: its top edge leaves the tile on the right, its right side stays open where
    // the pen draws.
    FigureBuilder frame(space, 1028.02f, 344.94f, false, false);
    // Runs left along the top, down the left side, right along the bottom and partway up the
    // right. Each cubic rounds a corner, and its outer points lie on the straight edges beside it,
    // so the edges flow into the curve. These seven segments are the most of any figure here and
    // fit the builder's reservation.
    frame.line(262.0f, 344.94f)
        .cubic(226.0f, 344.94f, 197.0f, 374.0f, 197.0f, 410.0f)
        .line(197.0f, 818.0f)
        .cubic(197.0f, 854.0f, 226.0f, 883.0f, 262.0f, 883.0f)
        .line(822.0f, 883.0f)
        .cubic(858.0f, 883.0f, 887.0f, 854.0f, 887.0f, 818.0f)
        .line(887.0f, 640.0f);
    draw_geometry(context, frame.path(), MARK_BLUE, outline, Stroke::round);

    // The stroke the pen has just drawn, ending under its tip.
    FigureBuilder swing(space, 300.0f, 760.0f, false, false);
    swing.cubic(360.0f, 600.0f, 450.0f, 580.0f, 500.0f, 690.0f)
        .cubic(540.0f, 780.0f, 610.0f, 740.0f, 650.0f, 520.0f);
    draw_geometry(context, swing.path(), MARK_BLUE, outline, Stroke::round);

    // The pen: a white barrel, a paper-white cone and a blue nib, edged in blue.
    const Path barrel =
        polygon(space, {{881.7f, 121.1f}, {978.3f, 198.9f}, {790.1f, 432.5f}, {693.5f, 354.7f}});
    // Each part is filled before it is outlined, so the blue edge lies on top of its fill. The
    // barrel and cone share the edge from (693.5, 354.7) to (790.1, 432.5).
    fill_geometry(context, barrel, MARK_WHITE);
    draw_geometry(context, barrel, MARK_BLUE, outline, Stroke::round);
    const Path cone = polygon(space, {{693.5f, 354.7f}, {790.1f, 432.5f}, {654.0f, 502.6f}});
    fill_geometry(context, cone, MARK_PAPER);
    draw_geometry(context, cone, MARK_BLUE, outline, Stroke::round);
    // Its two upper corners lie on the cone's sides and its tip is the cone's tip, so it covers
    // the end of the cone exactly and needs no outline of its own.
    const Path nib = polygon(space, {{668.2f, 449.8f}, {702.6f, 477.6f}, {654.0f, 502.6f}});
    fill_geometry(context, nib, MARK_BLUE);

    // A numbered dot in the frame's corner, a circle of four cubic arcs.
    constexpr float cx = 330.0f;
    constexpr float cy = 478.0f;
    constexpr float r = 62.0f;
    // The usual factor for imitating a quarter circle with one cubic: the control points sit this
    // far along the tangents, here about 34.2 units for a radius of 62.
    constexpr float k = 0.5523f * r;
    FigureBuilder disc(space, cx + r, cy, true, true);
    // The arcs go from the right to the bottom, left, top and back to the right, each starting
    // where the last one ended.
    disc.cubic(cx + r, cy + k, cx + k, cy + r, cx, cy + r)
        .cubic(cx - k, cy + r, cx - r, cy + k, cx - r, cy)
        .cubic(cx - r, cy - k, cx - k, cy - r, cx, cy - r)
        .cubic(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    fill_geometry(context, disc.path(), MARK_BLUE);
    draw_geometry(context, disc.path(), MARK_WHITE, std::max(14.0f * space.sx, 1.0f),
                  Stroke::round);
    // The digit is drawn last so that it lies over the disc. It spans 440 to 516 vertically, which
    // centres it on the disc's 478.
    const Path one = polygon(space, {{318.0f, 446.0f},
                                     {340.0f, 440.0f},
                                     {340.0f, 516.0f},
                                     {322.0f, 516.0f},
                                     {322.0f, 466.0f},
                                     {308.0f, 470.0f}});
    fill_geometry(context, one, MARK_PAPER);
}

} // namespace zeplar
