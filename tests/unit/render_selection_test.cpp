/*
 * Checks how the current selection is drawn, by reading the calls left in a recording canvas. The
 * fixture puts shapes into the history and selects one, and the tests then draw the selection, a
 * reopened text, a whole frame or a single shape from that same state. Expected handle positions
 * come from selection_layout and are fed back to the hit test, so drawing and clicking must agree.
 * The last two tests cover what a capture leaves out and where a moved blur takes its pixels from.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "overlay/selection.h"
#include "render/frame.h"
#include "render/selection_box.h"
#include "render/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;

constexpr Rgb RED{255, 59, 48};
constexpr ColourF SELECTION_BLUE{0.04f, 0.52f, 1.0f, 1.0f};

// gtest builds a new fixture for each test, so history and selection do not carry over from one to
// the next.
class SelectionDrawing : public ::testing::Test {
protected:
    OverlayState state = fake::drawing_state();
    // Refers into state, so it must be declared after it. A bitmap set through context is the one
    // that drawing through state sees.
    RenderContext& context = state.render;

    // Appends the shape and selects it. The index is taken after the push, so size() - 1 cannot
    // wrap below zero.
    void pick(Shape shape) {
        state.history.shapes.push_back(std::move(shape));
        state.selection.index = state.history.shapes.size() - 1;
    }
};

// A shape in the history is not enough; no index is set, so nothing may be drawn.
TEST_F(SelectionDrawing, NothingWithoutASelection) {
    state.history.shapes.push_back({RED, LineShape{4, 1, {0, 0}, {9, 9}}});
    draw_selection(context, state);
    EXPECT_TRUE(fake::canvas().calls.empty());
}

TEST_F(SelectionDrawing, ADashedBoxThenEachHandleWhereTheHitTestFindsIt) {
    pick({RED, RectangleShape{false, {100, 100}, {300, 200}, 4, 1}});
    draw_selection(context, state);
    const SelectionLayout layout = *selection_layout(state);
    const auto& calls = fake::canvas().calls;
    // One path for the dashed box, then a fill and an edge for each of eight handles: 17 calls.
    ASSERT_EQ(calls.size(), 1u + 2u * 8u);

    // The box: one path of short open dashes, thin, on the box's four sides.
    const DrawCall& box = calls[0];
    ASSERT_EQ(box.kind, CallKind::draw_geometry);
    EXPECT_EQ(box.colour, SELECTION_BLUE);
    EXPECT_FLOAT_EQ(box.width, 1.0f);
    const Rect& b = layout.box; // 212 x 112
    // For 212 x 112 this is 648, and five eighths of it is 405. The limits below allow one dash
    // length of slack for each side.
    const float perimeter = 2 * (b.right - b.left) + 2 * (b.bottom - b.top);
    float inked = 0.0f;
    for (const PathFigure& dash : box.path.figures) {
        // Asserted because segments[0] is read below.
        ASSERT_EQ(dash.segments.size(), 1u);
        EXPECT_FALSE(dash.filled);
        EXPECT_FALSE(dash.closed);
        const Point end = dash.segments[0].p1;
        const float length = fake::distance(dash.start, end);
        EXPECT_LE(length, SELECTION_DASH + 1e-3f);
        inked += length;
        // The comparison is exact, so a dash must carry the box's own coordinate for the side it
        // lies on, not a recomputed one that is merely close.
        const auto on_side = [&](Point p) {
            return p.x == b.left || p.x == b.right || p.y == b.top || p.y == b.bottom;
        };
        EXPECT_TRUE(on_side(dash.start) && on_side(end));
    }
    // Dashes take five of every eight pixels, with a part dash at each side's end.
    EXPECT_GT(inked, perimeter * 5.0f / 8.0f - 4 * SELECTION_DASH);
    EXPECT_LT(inked, perimeter * 5.0f / 8.0f + 4 * SELECTION_DASH);

    // Handles: white squares with a blue edge, at the layout's squares.
    for (size_t i = 0; i < 8; ++i) {
        // Handle i owns calls 1 + 2i and 2 + 2i, so the last, i = 7, uses 15 and 16. The fill
        // comes first, as it would otherwise paint over the inner part of the edge.
        const DrawCall& fill = calls[1 + 2 * i];
        const DrawCall& edge = calls[2 + 2 * i];
        EXPECT_EQ(fill.kind, CallKind::fill_rectangle);
        EXPECT_EQ(fill.colour, (ColourF{1, 1, 1, 1}));
        EXPECT_EQ(fill.rect, layout.handles[i].rect);
        EXPECT_EQ(edge.kind, CallKind::draw_rectangle);
        EXPECT_EQ(edge.colour, SELECTION_BLUE);
        EXPECT_EQ(edge.rect, layout.handles[i].rect);
        const Point middle{(edge.rect.left + edge.rect.right) / 2,
                           (edge.rect.top + edge.rect.bottom) / 2};
        // A point in the middle of the drawn square must hit the same handle, which ties the
        // picture to the hit test.
        EXPECT_EQ(selection_handle_at(layout, middle), layout.handles[i].handle);
    }
}

// The order matters too: the first handle holds the line's start and the second its end.
TEST_F(SelectionDrawing, ALineShowsTwoHandlesAtItsEnds) {
    pick({RED, LineShape{4, 1, {10, 20}, {200, 80}}});
    draw_selection(context, state);
    const auto fills = fake::calls_of(CallKind::fill_rectangle);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(contains(fills[0].rect, {10, 20}));
    EXPECT_TRUE(contains(fills[1].rect, {200, 80}));
}

TEST_F(SelectionDrawing, ATextBeingTypedAgainShowsNoBox) {
    pick({RED, TextShape{28, {10, 10}, "note"}});
    // Index 0 is the text just picked. It stays out of the box drawing while it is being edited.
    ASSERT_TRUE(reopen_text(state, 0));
    draw_selection(context, state);
    EXPECT_TRUE(fake::canvas().calls.empty());
}

// The toolbar state is set to a different width and colour, so a size of 63 and pure green can
// only come from the text itself. The bar after "note" is the caret.
TEST_F(SelectionDrawing, ATextBeingTypedAgainKeepsItsOwnSizeAndColour) {
    state.ui.stroke_width = 4;
    state.ui.colour = Rgb{0, 0, 0};
    pick({Rgb{0, 255, 0}, TextShape{63, {10, 10}, "note"}});
    ASSERT_TRUE(reopen_text(state, 0));
    draw_typed_text(context, state);
    const auto texts = fake::calls_of(CallKind::draw_text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "note|");
    EXPECT_FLOAT_EQ(texts[0].size, 63.0f);
    EXPECT_EQ(texts[0].colour, (ColourF{0, 1, 0, 1}));
}

// Recognises the selection by a path in exactly the selection blue. Handle edges share the colour
// but are recorded as draw_rectangle, so they do not count.
bool draws_selection(const std::vector<DrawCall>& calls) {
    return std::any_of(calls.begin(), calls.end(), [](const DrawCall& c) {
        return c.kind == CallKind::draw_geometry && c.colour == SELECTION_BLUE;
    });
}

TEST_F(SelectionDrawing, TheFrameShowsItOverTheShapesButNoCaptureHoldsIt) {
    state.history.shapes.push_back({RED, RectangleShape{true, {300, 300}, {400, 400}, 4, 1}});
    pick({RED, RectangleShape{false, {100, 100}, {300, 200}, 4, 1}});
    render_frame(state);
    // Copied because the recorder is cleared before the second render.
    const std::vector<DrawCall> frame = fake::canvas().calls;
    ASSERT_TRUE(draws_selection(frame));
    // After both shapes: the outline is the last shape drawn.
    const auto outline = std::find_if(frame.begin(), frame.end(), [](const DrawCall& c) {
        return c.kind == CallKind::draw_rectangle && c.rect == Rect{100, 100, 300, 200};
    });
    const auto box = std::find_if(frame.begin(), frame.end(), [](const DrawCall& c) {
        return c.kind == CallKind::draw_geometry && c.colour == SELECTION_BLUE;
    });
    // If the outline were missing, its iterator would be end() and this would fail as well.
    EXPECT_LT(outline, box);

    fake::canvas().calls.clear();
    // The same state is rendered again with only this flag changed. Handles would add eight more
    // filled rectangles to the single one expected below.
    state.capture_in_progress = true;
    render_frame(state);
    EXPECT_FALSE(draws_selection(fake::canvas().calls));
    EXPECT_EQ(fake::calls_of(CallKind::fill_rectangle).size(), 1u); // the mask, no handle
}

// The blur region draws the blurred capture from where it lies: moved, it shows what lies
// under its new place, never what it covered before.
TEST_F(SelectionDrawing, AMovedBlurShowsTheBlurredCaptureOfItsNewPlace) {
    // Four bytes for each pixel of an 800 x 600 image. All bytes are equal, as the test compares
    // rectangles and not pixels.
    context.blurred_bitmap = create_bitmap(context, PixelBuffer(800 * 600 * 4, 0x80), 800, 600);
    pick({Rgb{}, BlurShape{{100, 100}, {200, 150}}});
    // The drag has to start inside the blur, which spans 100 to 200 across and 100 to 150 down.
    const Point from{150, 120};
    ASSERT_TRUE(begin_selection_drag(state, from));
    ASSERT_TRUE(finish_selection_drag(state, {from.x + 250, from.y + 200}, false));
    fake::canvas().calls.clear();
    draw_shape(context, state.history.shapes[0]);
    const auto bitmaps = fake::calls_of(CallKind::draw_bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].bitmap, context.blurred_bitmap);
    // Moving by (250, 200) takes (100, 100) to (350, 300) and (200, 150) to (450, 350). Source and
    // target must be equal, because the blurred capture is laid out in the same coordinates as the
    // screen.
    EXPECT_EQ(bitmaps[0].rect, (Rect{350, 300, 450, 350}));
    EXPECT_EQ(bitmaps[0].source, (Rect{350, 300, 450, 350}));
}

} // namespace
} // namespace zeplar
