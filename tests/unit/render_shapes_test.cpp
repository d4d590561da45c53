/*
 * Checks how finished shapes, shapes still being dragged, typed text and the brush cursor turn
 * into canvas calls. Each test puts its input into a shape or into the overlay state, calls a
 * drawing function and reads back what a shared recorder kept: the kind of each call, its
 * geometry, colour and width. The order of the calls counts as well, because later ones are
 * painted over earlier ones. Rules with a threshold, such as arrow heads, badge sizes and cursor
 * styles, run from tables with rows on both sides of the limit.
 */
#include "canvas/strokes.h"
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "overlay/shape_geometry.h"
#include "render/shapes.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

constexpr Rgb RED{255, 59, 48};

// Lists the recorded calls in drawing order. Comparing the whole list also proves that nothing
// else was drawn.
std::vector<CallKind> kinds() {
    std::vector<CallKind> out;
    for (const DrawCall& c : fake::canvas().calls) {
        out.push_back(c.kind);
    }
    return out;
}

Shape shape_of(ShapeData data, Rgb colour = RED) {
    return Shape{colour, std::move(data)};
}

// Every byte has the same value, since the tests only look at which bitmap is drawn and where.
// Widening w to size_t first keeps the byte count from being computed in 32 bits.
BitmapHandle some_bitmap(RenderContext& context, uint32_t w = 4, uint32_t h = 4) {
    return create_bitmap(context, PixelBuffer(size_t{w} * h * 4, 0x80), w, h);
}

class ShapeDrawing : public ::testing::Test {
protected:
    OverlayState state = fake::drawing_state();
    // Refers into state, so it must stay declared after it: members are initialised in the order
    // of declaration.
    RenderContext& context = state.render;
};

// Freehand

TEST_F(ShapeDrawing, FreehandWithoutPointsDrawsNothing) {
    // The values are stroke width, opacity and points.
    draw_shape(context, shape_of(FreehandShape{4.0f, 1.0f, {}}));
    EXPECT_TRUE(fake::canvas().calls.empty());
}

TEST_F(ShapeDrawing, FreehandWithOnePointIsADotAsWideAsTheStroke) {
    draw_shape(context, shape_of(FreehandShape{6.0f, 0.5f, {{10, 20}}}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::fill_ellipse});
    const DrawCall& dot = fake::canvas().calls[0];
    EXPECT_EQ(dot.centre, (Point{10, 20}));
    // The stroke width is the dot's diameter, so a width of 6 means a radius of 3.
    EXPECT_FLOAT_EQ(dot.radius_x * 2, 6.0f);
    EXPECT_FLOAT_EQ(dot.radius_y * 2, 6.0f);
    EXPECT_TRUE(near(dot.colour, to_colour_f(RED, 0.5f)));
}

TEST_F(ShapeDrawing, FreehandJoinsEveryRecordedPointInOrderWithRoundStroke) {
    // The second and third points are equal on purpose, to show that duplicates are kept.
    const std::vector<Point> points{{1, 1}, {5, 2}, {5, 2}, {9, 7}};
    draw_shape(context, shape_of(FreehandShape{3.0f, 0.7f, points}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_geometry});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.stroke, Stroke::round);
    EXPECT_FLOAT_EQ(c.width, 3.0f);
    EXPECT_TRUE(near(c.colour, to_colour_f(RED, 0.7f)));
    ASSERT_EQ(c.path.figures.size(), 1u);
    const PathFigure& f = c.path.figures[0];
    EXPECT_FALSE(f.filled);
    // A closed figure would add a line from the last point back to the first.
    EXPECT_FALSE(f.closed);
    EXPECT_EQ(f.start, points[0]);
    // No thinning: the repeated point stays.
    ASSERT_EQ(f.segments.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.segments[i].kind, SegmentKind::line);
        // The first point is the start of the figure, so segment i ends at point i + 1 and four
        // points give three segments.
        EXPECT_EQ(f.segments[i].p1, points[i + 1]);
    }
}

TEST_F(ShapeDrawing, FreehandPointsReachTheCanvasWhereTheShapeStoresThem) {
    // A long stroke is drawn every frame: its points go to the canvas as stored, not copied
    // into a path first.
    const Shape stroke = shape_of(FreehandShape{2.0f, 1.0f, std::vector<Point>(5000, {3, 4})});
    // The shape is a named object that outlives the call, so the address of its points can still
    // be compared afterwards.
    draw_shape(context, stroke);
    ASSERT_EQ(fake::canvas().calls.size(), 1u);
    const DrawCall& c = fake::canvas().calls[0];
    const auto& points = std::get<FreehandShape>(stroke.data).points;
    // Equal addresses prove that no copy was made; equal contents would not.
    EXPECT_EQ(c.lines_data, points.data());
    EXPECT_EQ(c.lines_size, points.size());
    // 5000 points give 4999 segments, the first point being the start.
    EXPECT_EQ(c.path.figures.at(0).segments.size(), points.size() - 1);
}

// Simple kinds

TEST_F(ShapeDrawing, LineIsOneRoundCappedLineInTheShapeColour) {
    draw_shape(context, shape_of(LineShape{5.0f, 0.25f, {1, 2}, {30, 40}}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_line});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.start, (Point{1, 2}));
    EXPECT_EQ(c.end, (Point{30, 40}));
    EXPECT_EQ(c.stroke, Stroke::round);
    EXPECT_FLOAT_EQ(c.width, 5.0f);
    EXPECT_TRUE(near(c.colour, to_colour_f(RED, 0.25f)));
}

TEST_F(ShapeDrawing, RectangleOutlineHasNoStrokeStyleAndTheShapeWidth) {
    draw_shape(context, shape_of(RectangleShape{false, {10, 10}, {50, 30}, 7.0f, 0.9f}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_rectangle});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.rect, (Rect{10, 10, 50, 30}));
    EXPECT_FLOAT_EQ(c.width, 7.0f);
    EXPECT_TRUE(near(c.colour, to_colour_f(RED, 0.9f)));
}

TEST_F(ShapeDrawing, FinishedMaskIsAFillWithoutOutline) {
    draw_shape(context, shape_of(RectangleShape{true, {10, 10}, {50, 30}, 7.0f, 0.4f}));
    // The shape carries a width of 7, but a finished mask must not use it: the single fill is the
    // whole drawing.
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::fill_rectangle});
    EXPECT_TRUE(near(fake::canvas().calls[0].colour, to_colour_f(RED, 0.4f)));
}

TEST_F(ShapeDrawing, EllipseIsInscribedInTheDragBox) {
    draw_shape(context, shape_of(EllipseShape{2.0f, 1.0f, {10, 20}, {50, 80}}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_ellipse});
    const DrawCall& c = fake::canvas().calls[0];
    // The centre is the middle of the box, (10 + 50) / 2 = 30 and (20 + 80) / 2 = 50, and the
    // radii are half its sides, 20 and 30.
    EXPECT_EQ(c.centre, (Point{30, 50}));
    EXPECT_FLOAT_EQ(c.radius_x, 20.0f);
    EXPECT_FLOAT_EQ(c.radius_y, 30.0f);
    EXPECT_FLOAT_EQ(c.width, 2.0f);
}

TEST_F(ShapeDrawing, CurveIsOneQuadraticBezierThroughItsControlPoint) {
    draw_shape(context, shape_of(CurveShape{4.0f, 0.8f, {0, 0}, {50, 100}, {100, 0}}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_geometry});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.stroke, Stroke::round);
    ASSERT_EQ(c.path.figures.size(), 1u);
    const PathFigure& f = c.path.figures[0];
    EXPECT_EQ(f.start, (Point{0, 0}));
    EXPECT_FALSE(f.closed);
    ASSERT_EQ(f.segments.size(), 1u);
    EXPECT_EQ(f.segments[0].kind, SegmentKind::quadratic);
    // The stored control point is passed on unchanged. The curve is only pulled towards it:
    // halfway along it is at (50, 50), not at (50, 100).
    EXPECT_EQ(f.segments[0].p1, (Point{50, 100}));
    EXPECT_EQ(f.segments[0].p2, (Point{100, 0}));
}

TEST_F(ShapeDrawing, TextIsBoldOpaqueLeadingInAWideBox) {
    Shape text = shape_of(TextShape{28.0f, {40, 60}, "Hello"}, Rgb{0, 128, 255});
    draw_shape(context, text);
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_text});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.text, "Hello");
    // The box starts at the anchor and is 1200 wide and 38 high for a font size of 28. The width
    // leaves room for long text on one line.
    EXPECT_EQ(c.rect, (Rect{40, 60, 1240, 98}));
    EXPECT_FLOAT_EQ(c.size, 28.0f);
    EXPECT_TRUE(c.bold);
    EXPECT_FALSE(c.centred);
    // A text shape has no opacity of its own, so its colour is drawn with alpha 1.
    EXPECT_TRUE(near(c.colour, to_colour_f(Rgb{0, 128, 255}, 1.0f)));
}

// Reverse drags

struct ReverseCase {
    const char* name;
    // Both hold the same two corners, swapped in the second.
    ShapeData forward;
    ShapeData backward;
};

class ReverseDrag : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseDrag, DrawsTheSameAsTheForwardDrag) {
    OverlayState state = fake::drawing_state();
    // Needed by the blur case alone, which draws nothing without a blurred bitmap and would then
    // fail the count of one call.
    state.render.blurred_bitmap = some_bitmap(state.render, 800, 600);
    draw_shape(state.render, shape_of(GetParam().forward));
    // A copy, because the recorder is cleared before the second drawing.
    const std::vector<DrawCall> forward = fake::canvas().calls;
    fake::canvas().calls.clear();
    draw_shape(state.render, shape_of(GetParam().backward));
    const std::vector<DrawCall>& backward = fake::canvas().calls;
    ASSERT_EQ(forward.size(), 1u);
    ASSERT_EQ(backward.size(), 1u);
    EXPECT_EQ(forward[0].kind, backward[0].kind);
    // One list of checks serves all the kinds, so it also compares fields that a given kind does
    // not use.
    EXPECT_EQ(forward[0].rect, backward[0].rect);
    EXPECT_EQ(forward[0].source, backward[0].source);
    EXPECT_EQ(forward[0].centre, backward[0].centre);
    EXPECT_FLOAT_EQ(forward[0].radius_x, backward[0].radius_x);
    EXPECT_FLOAT_EQ(forward[0].radius_y, backward[0].radius_y);
    // Two equal results could still both be inverted. The mask's forward drag already runs
    // upwards, from 70 to 20, so the box has to be put in order for both directions.
    EXPECT_GE(backward[0].rect.right, backward[0].rect.left);
    EXPECT_GE(backward[0].rect.bottom, backward[0].rect.top);
    EXPECT_GE(backward[0].radius_x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReverseDrag,
    ::testing::Values(ReverseCase{"rectangle", RectangleShape{false, {10, 20}, {110, 70}, 3, 1},
                                  RectangleShape{false, {110, 70}, {10, 20}, 3, 1}},
                      ReverseCase{"mask", RectangleShape{true, {10, 70}, {110, 20}, 3, 1},
                                  RectangleShape{true, {110, 20}, {10, 70}, 3, 1}},
                      ReverseCase{"ellipse", EllipseShape{3, 1, {10, 20}, {110, 70}},
                                  EllipseShape{3, 1, {110, 70}, {10, 20}}},
                      ReverseCase{"blur", BlurShape{{10, 20}, {110, 70}},
                                  BlurShape{{110, 70}, {10, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Blur

TEST_F(ShapeDrawing, BlurRegionShowsTheBlurredCaptureAtTheSamePlace) {
    const BitmapHandle blurred = some_bitmap(context, 800, 600);
    context.blurred_bitmap = blurred;
    // Dragged from the bottom right to the top left, so the box below also shows that the corners
    // are sorted.
    draw_shape(context, shape_of(BlurShape{{300, 200}, {100, 50}}));
    ASSERT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_bitmap});
    const DrawCall& c = fake::canvas().calls[0];
    EXPECT_EQ(c.bitmap, blurred);
    EXPECT_EQ(c.rect, (Rect{100, 50, 300, 200}));
    // Source and target are the same rectangle, so the blurred pixels are neither moved nor scaled
    // and line up with the capture beneath them.
    EXPECT_EQ(c.source, c.rect);
    EXPECT_FLOAT_EQ(c.opacity, 1.0f);
}

// A missing bitmap is a normal state here: the region is skipped and nothing else takes its place.
TEST_F(ShapeDrawing, BlurRegionWithoutBlurredBitmapDrawsNothing) {
    draw_shape(context, shape_of(BlurShape{{300, 200}, {100, 50}}));
    EXPECT_TRUE(fake::canvas().calls.empty());
}

// Arrows

struct ArrowCase {
    const char* name;
    float length;
    float width;
    bool head;
    // A head without a shaft is possible, but a row without a head is a plain line and leaves this
    // false.
    bool shaft;
    float head_length; // checked when there is a head
    // The full width of the base, twice the half width worked out in the table's comments.
    float head_width;
};

class ArrowRules : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowRules, HeadAndShaftFollowTheLength) {
    const ArrowCase& a = GetParam();
    OverlayState state = fake::drawing_state();
    // A diagonal arrow, so a swapped axis or a lost sign shows.
    const Point start{100, 200};
    // A unit vector, 0.36 + 0.64 = 1, so the tip lies exactly a.length away from the start.
    const Point dir{0.6f, -0.8f};
    const Point tip{start.x + dir.x * a.length, start.y + dir.y * a.length};
    draw_arrow(state.render, start, tip, to_colour_f(RED, 0.5f), a.width);

    const auto lines = fake::calls_of(CallKind::draw_line);
    const auto heads = fake::calls_of(CallKind::fill_geometry);
    // Too short for a head: the line then runs all the way to the tip, and there are no head sizes
    // to check.
    if (!a.head) {
        ASSERT_EQ(heads.size(), 0u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].start, start);
        EXPECT_EQ(lines[0].end, tip);
        EXPECT_EQ(lines[0].stroke, Stroke::round);
        return;
    }
    ASSERT_EQ(heads.size(), 1u);
    const PathFigure& f = heads[0].path.figures.at(0);
    EXPECT_TRUE(f.filled);
    EXPECT_TRUE(f.closed);
    // The triangle starts at the tip and has two segments, one to each corner of the base; closing
    // the figure draws the last side.
    EXPECT_TRUE(near(f.start, tip));
    ASSERT_EQ(f.segments.size(), 2u);
    const Point left = f.segments[0].p1;
    const Point right = f.segments[1].p1;
    const Point base{(left.x + right.x) / 2, (left.y + right.y) / 2};
    EXPECT_NEAR(fake::distance(base, tip), a.head_length, 1e-3f);
    EXPECT_NEAR(fake::distance(left, right), a.head_width, 1e-3f);
    // The base is square to the shaft.
    EXPECT_NEAR((left.x - right.x) * dir.x + (left.y - right.y) * dir.y, 0.0f, 1e-3f);
    EXPECT_TRUE(near(heads[0].colour, to_colour_f(RED, 0.5f)));

    // The count is checked for rows without a shaft too, so a stray line under a lone head fails.
    ASSERT_EQ(lines.size(), a.shaft ? 1u : 0u);
    if (a.shaft) {
        EXPECT_EQ(lines[0].start, start);
        EXPECT_EQ(lines[0].stroke, Stroke::round);
        EXPECT_FLOAT_EQ(lines[0].width, a.width);
        // The shaft stops 0.35 x width short of the head's base.
        EXPECT_NEAR(fake::distance(lines[0].end, base), 0.35f * a.width, 1e-3f);
        // Measured along the arrow, so a shaft shorter than its cap offset shows too.
        const float along = (lines[0].end.x - start.x) * dir.x + (lines[0].end.y - start.y) * dir.y;
        // The three parts add up to the whole arrow. For length 100 and width 4 the shaft's end is
        // at 83.4, and 83.4 + 1.4 + 15.2 = 100.
        EXPECT_NEAR(along + 0.35f * a.width + a.head_length, a.length, 1e-3f);
    }
}

// The rows fit a head length of min(8 + 1.8 x width, max(0.75 x length, 6)) and a half width of
// min(width + 3, 0.95 x head). The shaft needs a length above 1 + head and an end that is still
// ahead of the tail. At width 32, length 44 leaves 44 - 33 - 11.2 = -0.2 and no shaft, while
// length 46 leaves 46 - 34.5 - 11.2 = 0.3 and a shaft.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArrowRules,
    ::testing::Values(
        ArrowCase{"shorter_than_4_is_a_line", 3.9f, 4.0f, false, false, 0, 0},
        ArrowCase{"zero_length_is_a_line", 0.0f, 4.0f, false, false, 0, 0},
        // head = min(15.2, max(75, 6)) = 15.2; half width = min(7, 14.44) = 7.
        ArrowCase{"long_width_4", 100.0f, 4.0f, true, true, 15.2f, 14.0f},
        // head = max(0.75 x 4.5, 6) = 6 and 4.5 <= 1 + 6: head only; half width 0.95 x 6.
        ArrowCase{"short_is_head_only", 4.5f, 4.0f, true, false, 6.0f, 11.4f},
        ArrowCase{"just_below_one_plus_head", 6.9f, 4.0f, true, false, 6.0f, 11.4f},
        // Past 1 + head, but the shaft's end 0.35 x 4 short of the base lies 0.2 behind the
        // tail: head only. A little longer and the shaft is there.
        ArrowCase{"past_one_plus_head_end_behind_tail", 7.2f, 4.0f, true, false, 6.0f, 11.4f},
        ArrowCase{"past_one_plus_head_end_ahead_of_tail", 7.5f, 4.0f, true, true, 6.0f, 11.4f},
        // Width 32: the shaft comes back only once 0.25 x length passes 11.2.
        ArrowCase{"thick_very_short", 10.0f, 32.0f, true, false, 7.5f, 14.25f},
        ArrowCase{"thick_short_end_behind_tail", 44.0f, 32.0f, true, false, 33.0f, 62.7f},
        ArrowCase{"thick_short_end_ahead_of_tail", 46.0f, 32.0f, true, true, 34.5f, 65.55f},
        // head = min(65.6, 150) = 65.6; half width = min(35, 62.32) = 35.
        ArrowCase{"thick", 200.0f, 32.0f, true, true, 65.6f, 70.0f},
        // head = min(9.8, 7.5) = 7.5; half width = min(4, 7.125) = 4.
        ArrowCase{"thin_short", 10.0f, 1.0f, true, true, 7.5f, 8.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the width and length, every line of an arrow runs from its tail towards its tip and
// no further: nothing is drawn behind the tail but the round cap of a shaft that starts there.
TEST(ArrowSweep, NoLineReachesBehindTheTailOrPastTheTip) {
    const Point start{300, 300};
    // Another unit vector, pointing left and down this time, so the signs differ from those in the
    // table test.
    const Point dir{-0.8f, 0.6f};
    for (int width = 1; width <= 32; ++width) {
        for (int step = 0; step <= 400; ++step) {
            // Lengths go from 0 to 200 in half pixels, which crosses each change between line,
            // lone head and head with shaft for thin and thick arrows.
            const float length = step * 0.5f;
            // Each round relies on this leaving the recorder empty. A line kept from length 200
            // would break the upper bound as soon as the next width starts at length 0.
            OverlayState state = fake::drawing_state();
            const Point tip{start.x + dir.x * length, start.y + dir.y * length};
            draw_arrow(state.render, start, tip, to_colour_f(RED, 1.0f), float(width));
            for (const DrawCall& line : fake::calls_of(CallKind::draw_line)) {
                for (const Point end : {line.start, line.end}) {
                    // Projects the point onto the arrow's direction: 0 is the tail, length is the
                    // tip, and a negative value lies behind the tail.
                    const float along = (end.x - start.x) * dir.x + (end.y - start.y) * dir.y;
                    // Stops at the first bad combination and names it, instead of repeating the
                    // failure over thousands of rounds.
                    ASSERT_GE(along, -1e-3f) << "width " << width << ", length " << length;
                    ASSERT_LE(along, length + 1e-3f) << "width " << width << ", length " << length;
                }
            }
        }
    }
}

// Badges

struct RadiusCase {
    float width;
    float radius;
};

class BadgeRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(BadgeRadius, ClampsBetween9And18) {
    EXPECT_FLOAT_EQ(badge_radius(GetParam().width), GetParam().radius);
}

// The rows fit 7.5 + 0.75 x width, held between 9 and 18. Widths 2 and 14 land exactly on the
// limits; width 1 would give 8.25 and is raised to 9, width 32 would give 31.5 and is cut to 18.
INSTANTIATE_TEST_SUITE_P(Widths, BadgeRadius,
                         ::testing::Values(RadiusCase{1.0f, 9.0f}, RadiusCase{2.0f, 9.0f},
                                           RadiusCase{4.0f, 10.5f}, RadiusCase{8.0f, 13.5f},
                                           RadiusCase{14.0f, 18.0f}, RadiusCase{32.0f, 18.0f}));

struct NumberCase {
    uint64_t number;
    const char* digits;
    // Font size as a multiple of the badge radius.
    float factor;
};

class BadgeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(BadgeNumber, FontShrinksFromTwoDigitsOn) {
    OverlayState state = fake::drawing_state();
    // The colour comes in with alpha 0.3, yet the digits are expected in solid white below.
    draw_badge(state.render, {50, 60}, GetParam().number, to_colour_f(RED, 0.3f), 4.0f);
    const auto texts = fake::calls_of(CallKind::draw_text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, GetParam().digits);
    // Width 4 gives a radius of 10.5, so one digit is set at 11.34 and longer numbers at 9.66. The
    // size does not shrink further with more digits.
    EXPECT_FLOAT_EQ(texts[0].size, 10.5f * GetParam().factor);
    // A square of two radii a side around the centre (50, 60), in which the text is centred.
    EXPECT_EQ(texts[0].rect, (Rect{39.5f, 49.5f, 60.5f, 70.5f}));
    EXPECT_TRUE(texts[0].bold);
    EXPECT_TRUE(texts[0].centred);
    EXPECT_TRUE(near(texts[0].colour, ColourF{1, 1, 1, 1}));
}

// 9 and 10 sit on either side of the change in size, and the last row is the largest 64-bit
// number, which must come out in full.
INSTANTIATE_TEST_SUITE_P(Numbers, BadgeNumber,
                         ::testing::Values(NumberCase{1, "1", 1.08f}, NumberCase{9, "9", 1.08f},
                                           NumberCase{10, "10", 0.92f},
                                           NumberCase{18446744073709551615u, "18446744073709551615",
                                                      0.92f}));

TEST_F(ShapeDrawing, BadgeDiscIsOpaqueWhileItsArrowKeepsTheOpacity) {
    draw_shape(context, shape_of(BadgeShape{4.0f, 0.4f, {100, 100}, {200, 100}, 3}));
    // This order is the stacking order. The arrow starts at the badge's centre, so the disc has to
    // be painted after it to hide that end.
    const std::vector<CallKind> expected{CallKind::draw_line,
                                         CallKind::fill_geometry, // arrow first, under the badge
                                         CallKind::fill_ellipse,  // shadow
                                         CallKind::fill_ellipse,  // disc
                                         CallKind::draw_ellipse,  // ring
                                         CallKind::draw_text};
    ASSERT_EQ(kinds(), expected);
    const auto& calls = fake::canvas().calls;
    EXPECT_TRUE(near(calls[0].colour, to_colour_f(RED, 0.4f)));
    EXPECT_EQ(calls[0].start, (Point{100, 100}));
    EXPECT_TRUE(near(calls[1].colour, to_colour_f(RED, 0.4f)));
    EXPECT_TRUE(near(calls[1].path.figures.at(0).start, Point{200, 100}));
    EXPECT_TRUE(near(calls[2].colour, ColourF{0, 0, 0, 0.25f}));
    // The shadow lies one pixel lower than the disc and is half a pixel larger, so a thin rim of
    // it stays visible.
    EXPECT_EQ(calls[2].centre, (Point{100, 101}));
    EXPECT_FLOAT_EQ(calls[2].radius_x, 11.0f);
    // Alpha 1 although the shape's opacity is 0.4; otherwise the arrow's start would show through
    // the disc.
    EXPECT_TRUE(near(calls[3].colour, to_colour_f(RED, 1.0f)));
    EXPECT_FLOAT_EQ(calls[3].radius_x, 10.5f);
    EXPECT_TRUE(near(calls[4].colour, ColourF{1, 1, 1, 0.95f}));
    EXPECT_FLOAT_EQ(calls[4].width, 1.6f);
    EXPECT_EQ(calls[5].text, "3");
}

struct TargetCase {
    // Measured from the badge's centre, not from its rim.
    float distance;
    bool arrow;
};

class BadgeTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(BadgeTarget, ArrowOnlyBeyondRadiusPlusFour) {
    OverlayState state = fake::drawing_state();
    // Width 4: radius 10.5, so the arrow starts past 14.5.
    const Point centre{100, 100};
    // The factors 0.8 and 0.6 form a unit vector, so the target is exactly the given distance
    // away, in a slanted direction.
    const Point target{centre.x + GetParam().distance * 0.8f,
                       centre.y + GetParam().distance * 0.6f};
    draw_shape(state.render, shape_of(BadgeShape{4.0f, 1.0f, centre, target, 1}));
    // An arrow's head is its only filled path, so counting these calls tells whether an arrow was
    // drawn.
    EXPECT_EQ(fake::calls_of(CallKind::fill_geometry).size(), GetParam().arrow ? 1u : 0u);
    // The shadow and the disc, which are there with or without the arrow.
    EXPECT_EQ(fake::calls_of(CallKind::fill_ellipse).size(), 2u);
}

// 14 and 15 lie on either side of the limit of 14.5. Distance 0 is a badge that was clicked
// without dragging, where there is no direction to draw in.
INSTANTIATE_TEST_SUITE_P(Distances, BadgeTarget,
                         ::testing::Values(TargetCase{0.0f, false}, TargetCase{14.0f, false},
                                           TargetCase{15.0f, true}, TargetCase{300.0f, true}));

// Previews

class Preview : public ::testing::Test {
protected:
    OverlayState state = fake::drawing_state();

    // Puts the state in the middle of a drag, with fixed width, opacity and colour. A test that
    // wants other values must set them after this call, or they are overwritten.
    void drag(ToolKind tool, Point from, Point to) {
        state.ui.tool = tool;
        state.drawing = true;
        state.drag_start = from;
        state.mouse = to;
        state.ui.stroke_width = 6.0f;
        state.ui.opacity = 0.5f;
        state.ui.colour = RED;
    }
};

TEST_F(Preview, MaskShowsAThinStrongerOutlineWhileDragged) {
    // A reverse drag, so the preview has to sort the corners just as a finished shape does.
    drag(ToolKind::filled_rectangle, {200, 150}, {100, 50});
    draw_preview(state.render, state);
    ASSERT_EQ(kinds(), (std::vector<CallKind>{CallKind::fill_rectangle, CallKind::draw_rectangle}));
    const auto& calls = fake::canvas().calls;
    EXPECT_EQ(calls[0].rect, (Rect{100, 50, 200, 150}));
    EXPECT_EQ(calls[1].rect, calls[0].rect);
    EXPECT_TRUE(near(calls[0].colour, to_colour_f(RED, 0.5f)));
    // The outline has the mask's own colour with a higher alpha, 0.7 over 0.5, so the edge stays
    // readable during the drag. A finished mask has no such outline.
    EXPECT_TRUE(near(calls[1].colour, to_colour_f(RED, 0.7f)));
    EXPECT_FLOAT_EQ(calls[1].width, 1.0f);
}

TEST_F(Preview, MaskOutlineAlphaStopsAtOne) {
    drag(ToolKind::filled_rectangle, {0, 0}, {10, 10});
    // Has to follow drag, which sets the opacity to 0.5.
    state.ui.opacity = 0.9f;
    draw_preview(state.render, state);
    EXPECT_FLOAT_EQ(fake::calls_of(CallKind::draw_rectangle).at(0).colour.a, 1.0f);
}

TEST_F(Preview, BlurShowsTheRegionAndABlueFrame) {
    drag(ToolKind::blur, {300, 200}, {100, 50});
    state.render.blurred_bitmap = some_bitmap(state.render, 800, 600);
    draw_preview(state.render, state);
    ASSERT_EQ(kinds(), (std::vector<CallKind>{CallKind::draw_bitmap, CallKind::draw_rectangle}));
    const auto& calls = fake::canvas().calls;
    EXPECT_EQ(calls[0].bitmap, state.render.blurred_bitmap);
    EXPECT_EQ(calls[0].rect, (Rect{100, 50, 300, 200}));
    // The frame has a fixed blue and ignores the chosen colour, which drag set to red.
    EXPECT_TRUE(near(calls[1].colour, ColourF{0.04f, 0.52f, 1.0f, 0.7f}));
    EXPECT_FLOAT_EQ(calls[1].width, 1.5f);
}

TEST_F(Preview, BlurWithoutBitmapStillShowsTheFrame) {
    drag(ToolKind::blur, {300, 200}, {100, 50});
    draw_preview(state.render, state);
    // With no bitmap the region itself is skipped, but the user still sees where it will be.
    EXPECT_EQ(kinds(), std::vector<CallKind>{CallKind::draw_rectangle});
}

TEST_F(Preview, BadgeUsesTheNextNumberAndPointsAtTheMouse) {
    drag(ToolKind::badge, {100, 100}, {300, 100});
    // The preview takes its number from the history, where it is still the next one to be given
    // out.
    state.history.next_badge = 12;
    draw_preview(state.render, state);
    EXPECT_EQ(fake::calls_of(CallKind::draw_text).at(0).text, "12");
    // The head's figure starts at its tip, so its first point must be the mouse position.
    EXPECT_TRUE(
        near(fake::calls_of(CallKind::fill_geometry).at(0).path.figures.at(0).start, {300, 100}));
}

TEST_F(Preview, CurveFirstDragIsALineWithEndMarkers) {
    drag(ToolKind::curve, {10, 10}, {90, 40});
    draw_preview(state.render, state);
    // The markers come after the line so that they lie on top of its ends.
    ASSERT_EQ(kinds(), (std::vector<CallKind>{CallKind::draw_line, CallKind::fill_ellipse,
                                              CallKind::fill_ellipse}));
    const auto& calls = fake::canvas().calls;
    EXPECT_EQ(calls[0].stroke, Stroke::round);
    EXPECT_FLOAT_EQ(calls[0].width, 6.0f);
    EXPECT_EQ(calls[1].centre, (Point{10, 10}));
    EXPECT_EQ(calls[2].centre, (Point{90, 40}));
    EXPECT_FLOAT_EQ(calls[1].radius_x, 4.0f);
    EXPECT_TRUE(near(calls[1].colour, ColourF{1, 1, 1, 0.8f}));
}

TEST_F(Preview, TextToolDrawsNoPreview) {
    drag(ToolKind::text, {10, 10}, {90, 40});
    draw_preview(state.render, state);
    EXPECT_TRUE(fake::canvas().calls.empty());
}

TEST_F(Preview, FreehandDrawsTheStrokeSoFar) {
    drag(ToolKind::freehand, {10, 10}, {90, 40});
    state.stroke_points = {{10, 10}, {20, 15}, {90, 40}};
    draw_preview(state.render, state);
    const auto paths = fake::calls_of(CallKind::draw_geometry);
    ASSERT_EQ(paths.size(), 1u);
    // Three recorded points give two segments; no extra one is added for the mouse, which is
    // already the last point.
    EXPECT_EQ(paths[0].path.figures.at(0).segments.size(), 2u);
    EXPECT_FLOAT_EQ(paths[0].width, 6.0f);
}

TEST_F(Preview, FreehandStrokeSoFarIsReadWhereItIsRecorded) {
    drag(ToolKind::freehand, {10, 10}, {90, 40});
    // The last recorded point differs from the mouse position set above, so mixing the two up
    // would show.
    state.stroke_points = {{10, 10}, {20, 15}, {90, 40}, {95, 41}};
    draw_preview(state.render, state);
    const auto paths = fake::calls_of(CallKind::draw_geometry);
    ASSERT_EQ(paths.size(), 1u);
    // As with finished strokes, the address shows that the points are read in place and not copied
    // for each frame.
    EXPECT_EQ(paths[0].lines_data, state.stroke_points.data());
    EXPECT_EQ(paths[0].lines_size, 4u);
    EXPECT_EQ(paths[0].stroke, Stroke::round);
}

TEST_F(Preview, PendingCurvePassesThroughThePointer) {
    // The curve's second phase: both ends are fixed and the mouse only bends it. It has its own
    // drawing function, so drag is not used here.
    state.curve_pending = true;
    state.curve_start = {0, 0};
    state.curve_end = {100, 20};
    state.mouse = {40, 90};
    state.ui.stroke_width = 3.0f;
    draw_pending_curve(state.render, state);
    ASSERT_EQ(kinds(), (std::vector<CallKind>{CallKind::draw_geometry, CallKind::fill_ellipse,
                                              CallKind::fill_ellipse, CallKind::fill_ellipse}));
    const auto& calls = fake::canvas().calls;
    const PathSegment& q = calls[0].path.figures.at(0).segments.at(0);
    const Point a = calls[0].path.figures[0].start;
    // Midpoint of a quadratic Bézier: (A + 2C + B) / 4.
    const Point mid{(a.x + 2 * q.p1.x + q.p2.x) / 4, (a.y + 2 * q.p1.y + q.p2.y) / 4};
    // For the curve to pass through the pointer M, the control point must be 2M - (A + B) / 2.
    // With these ends and M = (40, 90) that is (30, 170), and (0 + 340 + 20) / 4 gives back y =
    // 90.
    EXPECT_TRUE(near(mid, state.mouse));
    EXPECT_EQ(q.p2, (Point{100, 20}));
    EXPECT_FLOAT_EQ(calls[3].radius_x, 3.0f);
    // The last marker sits on the pointer itself, not on the control point, which lies further
    // out.
    EXPECT_EQ(calls[3].centre, state.mouse);
    EXPECT_TRUE(near(calls[3].colour, ColourF{0.04f, 0.52f, 1.0f, 0.9f}));
}

TEST_F(Preview, TypedTextShowsACaretAndIgnoresOpacity) {
    state.text_active = true;
    state.text_anchor = {30, 40};
    state.text_buffer = "Szia";
    state.ui.stroke_width = 4.0f;
    state.ui.opacity = 0.2f;
    state.ui.colour = Rgb{10, 20, 30};
    draw_typed_text(state.render, state);
    const auto texts = fake::calls_of(CallKind::draw_text);
    ASSERT_EQ(texts.size(), 1u);
    // The caret is a bar added to the end of the drawn text, so it follows the typed letters
    // without any measuring.
    EXPECT_EQ(texts[0].text, "Szia|");
    EXPECT_FLOAT_EQ(texts[0].size, 28.0f);
    // The same height as a finished text of this size, 38, but the box is 800 wide.
    EXPECT_EQ(texts[0].rect, (Rect{30, 40, 830, 78}));
    EXPECT_TRUE(texts[0].bold);
    EXPECT_FALSE(texts[0].centred);
    // Alpha 1 despite the opacity of 0.2, so the text looks the same while it is typed as when it
    // is finished.
    EXPECT_TRUE(near(texts[0].colour, to_colour_f(Rgb{10, 20, 30}, 1.0f)));
}

// Brush cursor

struct CursorCase {
    float width;
    bool crosshair;
    // Meaningful for rings only; the crosshair rows leave it false.
    bool inner_ring;
};

class BrushCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(BrushCursor, CrosshairUpTo5RingAboveInnerRingAbove10) {
    OverlayState state = fake::drawing_state();
    state.mouse = {200, 100};
    state.ui.stroke_width = GetParam().width;
    state.ui.colour = RED;
    draw_brush_cursor(state.render, state);
    const auto lines = fake::calls_of(CallKind::draw_line);
    const auto rings = fake::calls_of(CallKind::draw_ellipse);
    if (GetParam().crosshair) {
        // Two halo lines followed by two coloured ones, hence the indexes 0, 2 and 3 below.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(rings.size(), 0u);
        for (const DrawCall& l : lines) {
            EXPECT_EQ(l.stroke, Stroke::round);
        }
        // Dark halo first, then the coloured lines over it.
        EXPECT_TRUE(near(lines[0].colour, ColourF{0, 0, 0, 0.5f}));
        EXPECT_TRUE(near(lines[3].colour, to_colour_f(RED, 0.95f)));
        // The halo is 1.2 wider in total, which leaves 0.6 of dark edge on each side of the
        // coloured line, so it shows on bright and dark backgrounds.
        EXPECT_NEAR(lines[0].width - lines[2].width, 1.2f, 1e-5f);
        return;
    }
    EXPECT_EQ(lines.size(), 0u);
    // The ring has the stroke's own diameter, so the cursor shows how much a stroke will cover.
    const float r = GetParam().width * 0.5f;
    bool has_inner = false;
    bool has_stroke_ring = false;
    // Looks for the rings by colour and size rather than by index, so further rings may be drawn
    // without breaking the test.
    for (const DrawCall& e : rings) {
        has_inner = has_inner || near(e.colour, ColourF{1, 1, 1, 0.7f});
        has_stroke_ring = has_stroke_ring || (near(e.radius_x, r) && e.width == 1.5f);
    }
    EXPECT_TRUE(has_stroke_ring);
    // Compared both ways: the inner ring has to be there above 10 and missing up to 10.
    EXPECT_EQ(has_inner, GetParam().inner_ring);
}

// Both limits belong to the smaller style: 5 is still a crosshair and 10 still has no inner ring,
// while 5.5 and 10.5 are past them.
INSTANTIATE_TEST_SUITE_P(
    Widths, BrushCursor,
    ::testing::Values(CursorCase{1.0f, true, false}, CursorCase{5.0f, true, false},
                      CursorCase{5.5f, false, false}, CursorCase{10.0f, false, false},
                      CursorCase{10.5f, false, true}, CursorCase{32.0f, false, true}));

TEST(BrushCursorColour, BlurToolUsesItsOwnBlue) {
    OverlayState state = fake::drawing_state();
    state.ui.tool = ToolKind::blur;
    state.ui.stroke_width = 12.0f;
    // Set to red so that using the chosen colour by mistake would show.
    state.ui.colour = RED;
    draw_brush_cursor(state.render, state);
    const auto fills = fake::calls_of(CallKind::fill_ellipse);
    // Stops here when nothing was filled, because the next line reads the first entry.
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(near(fills[0].colour, ColourF{0.2f, 0.7f, 1.0f, 0.35f}));
}

TEST(BrushCursorCrosshair, ArmAndThicknessFollowTheWidth) {
    OverlayState state = fake::drawing_state();
    state.mouse = {50, 50};
    state.ui.stroke_width = 2.0f;
    draw_brush_cursor(state.render, state);
    const auto lines = fake::calls_of(CallKind::draw_line);
    ASSERT_EQ(lines.size(), 4u);
    // arm = 1.5 x 2 + 4 = 7; thickness = max(1.5, 1.2) = 1.5.
    EXPECT_EQ(lines[2].start, (Point{43, 50}));
    // The arm reaches 7 to each side of the mouse at x = 50, so the whole line runs from 43 to 57.
    // Indexes 2 and 3 are the coloured lines; the halo pair comes before them.
    EXPECT_EQ(lines[2].end, (Point{57, 50}));
    EXPECT_EQ(lines[3].start, (Point{50, 43}));
    EXPECT_FLOAT_EQ(lines[2].width, 1.5f);
    const auto dot = fake::calls_of(CallKind::fill_ellipse);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_FLOAT_EQ(dot[0].radius_x, 1.2f);
}

} // namespace
} // namespace zeplar
