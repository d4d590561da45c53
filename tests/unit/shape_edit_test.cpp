/*
 * Exercises the functions that resize, move, recolour and rescale drawn shapes, along with the
 * boxes measured for text. Resizing hands back a new shape, while moving and restyling change the
 * one passed in, so those tests keep a separate expected shape to compare with. Table-driven cases
 * cover the handles and the properties; single tests cover what a table would hide, such as
 * mirrored point order and font growth. Results are compared either as rectangles within a small
 * tolerance or as the text that shape_text writes.
 */
#include "overlay/shape_edit.h"
#include "overlay/shape_geometry.h"
#include "render/shapes.h"
#include "unit/case_name.h"
#include "unit/shape_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zeplar {
namespace {

using test::shape_text;

// The two colours differ in all three channels, so a recolouring that missed one of them would
// show. Setting RED on a RED shape serves as the case where nothing changes.
constexpr Rgb RED{255, 59, 48};
constexpr Rgb BLUE{10, 20, 230};

// The tolerance is absolute and inclusive, a thousandth of a pixel, enough for float rounding at
// coordinates of a few hundred. A NaN on either side makes the comparison false, so it fails a
// test rather than slipping through.
bool near(float a, float b) {
    return std::abs(a - b) <= 1e-3f;
}

bool same_rect(const Rect& a, const Rect& b) {
    return near(a.left, b.left) && near(a.top, b.top) && near(a.right, b.right) &&
           near(a.bottom, b.bottom);
}

// std::to_string writes six decimals, so a difference just over the tolerance of same_rect is
// still visible in the failure message.
std::string rect_text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// A rectangle 100 wide and 50 high, dragged from its bottom-right corner to its top-left.
Shape sample_rectangle() {
    // Start is larger than end on both axes, so code that took start for the top-left corner would
    // move the wrong sides and fail the table below.
    return Shape{RED, RectangleShape{false, {200, 150}, {100, 100}, 4, 1}};
}

// Sorts the two corners, so callers compare the area covered and not which corner the drag began
// at. The shape must hold a rectangle: std::get throws for any other kind.
Rect rect_of(const Shape& s) {
    const auto& r = std::get<RectangleShape>(s.data);
    return normalized_rect(r.start, r.end);
}

struct ResizeCase {
    const char* name;
    SelectionHandle handle;
    // How far the handle is dragged, not where it ends up.
    Point delta;
    bool shift;
    // Written with left <= right and top <= bottom even when the box has turned over, because
    // rect_of sorts the corners before the comparison.
    Rect expected;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes. It has to stay in the namespace of the type to be found.
std::ostream& operator<<(std::ostream& os, const ResizeCase& c) {
    return os << c.name;
}

class BoxResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(BoxResize, MovesTheHandlesSidesAndKeepsTheOpposite) {
    const ResizeCase& c = GetParam();
    const Shape after = resized_shape(sample_rectangle(), c.handle, c.delta, c.shift);
    EXPECT_TRUE(same_rect(rect_of(after), c.expected)) << rect_text(rect_of(after));
    // Only the geometry changes.
    const auto& r = std::get<RectangleShape>(after.data);
    // A resize must not scale the stroke: even the cases that double the box expect a width of 4.
    EXPECT_EQ(after.colour, RED);
    EXPECT_FLOAT_EQ(r.width, 4.0f);
    EXPECT_FALSE(r.filled);
}

using H = SelectionHandle;

// A side handle ignores movement along the other axis: "top" is dragged by 33, -10 and only the
// top goes from 100 to 90. With shift, shift_top_left gives 110 by 90, which is 1.1 times the
// width and 1.8 times the height; 1.8 wins, so the box becomes 180 by 90 and its corner lands on
// 20, 60. Size counts without its sign, but each axis keeps its own direction:
// negative_shift_bottom_right has a width of -200, so the factor is 2, the box flips to the left
// and still grows downwards to 100 high.
INSTANTIATE_TEST_SUITE_P(
    Handles, BoxResize,
    ::testing::Values(
        ResizeCase{"top_left", H::top_left, {10, 20}, false, {110, 120, 200, 150}},
        ResizeCase{"top", H::top, {33, -10}, false, {100, 90, 200, 150}},
        ResizeCase{"top_right", H::top_right, {20, -5}, false, {100, 95, 220, 150}},
        ResizeCase{"right", H::right, {30, 7}, false, {100, 100, 230, 150}},
        ResizeCase{"bottom_right", H::bottom_right, {10, 10}, false, {100, 100, 210, 160}},
        ResizeCase{"bottom", H::bottom, {-8, 25}, false, {100, 100, 200, 175}},
        ResizeCase{"bottom_left", H::bottom_left, {-10, 5}, false, {90, 100, 200, 155}},
        ResizeCase{"left", H::left, {-50, 3}, false, {50, 100, 200, 150}},
        // Shift: the direction stretched most decides, both keep the 2:1 of the box.
        ResizeCase{"shift_bottom_right", H::bottom_right, {100, 0}, true, {100, 100, 300, 200}},
        ResizeCase{"shift_top_left", H::top_left, {-10, -40}, true, {20, 60, 200, 150}},
        ResizeCase{"shift_top_right", H::top_right, {0, -25}, true, {100, 75, 250, 150}},
        ResizeCase{"shift_bottom_left", H::bottom_left, {-50, 0}, true, {50, 100, 200, 175}},
        // Shift on a side: the other direction grows about its middle.
        ResizeCase{"shift_right", H::right, {100, 0}, true, {100, 75, 300, 175}},
        ResizeCase{"shift_bottom", H::bottom, {0, 50}, true, {50, 100, 250, 200}},
        ResizeCase{"shift_top", H::top, {0, 25}, true, {125, 125, 175, 150}},
        ResizeCase{"shift_left", H::left, {-100, 0}, true, {0, 75, 200, 175}},
        // Dragged past the opposite side, the box turns over there.
        ResizeCase{"negative_right", H::right, {-150, 0}, false, {50, 100, 100, 150}},
        ResizeCase{
            "negative_bottom_right", H::bottom_right, {-150, -100}, false, {50, 50, 100, 100}},
        ResizeCase{"negative_top", H::top, {0, 80}, false, {100, 150, 200, 180}},
        ResizeCase{
            "negative_shift_bottom_right", H::bottom_right, {-300, 0}, true, {-100, 100, 100, 200}},
        ResizeCase{"negative_shift_left", H::left, {150, 0}, true, {200, 112.5f, 250, 137.5f}}),
    test::CaseName{});

// Sorted corners can't show mirroring, so this reads the points themselves. The width goes from
// 100 to -50, a factor of -0.5 about the fixed left side at 100: x = 150 lies 50 to the right and
// lands 25 to the left, at 75.
TEST(Resize, ATurnedOverStrokeIsMirroredNotJustMoved) {
    const Shape pen{RED, FreehandShape{4, 1, {{100, 100}, {150, 120}, {200, 150}}}};
    // The right side goes 50 past the left one: the stroke now runs from 100 back to 50.
    const Shape after = resized_shape(pen, SelectionHandle::right, {-150, 0}, false);
    const auto& points = std::get<FreehandShape>(after.data).points;
    // An assertion that stops the test, since the lines below index three points.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(near(points[0].x, 100) && near(points[1].x, 75) && near(points[2].x, 50))
        << shape_text(after);
    // A side handle without shift leaves the other axis alone, so the heights stay as drawn.
    EXPECT_TRUE(near(points[0].y, 100) && near(points[1].y, 120) && near(points[2].y, 150));
}

// The factors differ per axis: the width goes from 100 to -50 and the height from 50 to -50. Start
// and end are read unsorted, so swapping them to tidy the box would fail here although it covers
// the same area.
TEST(Resize, ACornerDraggedAcrossMirrorsAnEllipseBoxBothWays) {
    const Shape ring{RED, EllipseShape{4, 1, {100, 100}, {200, 150}}};
    const Shape after = resized_shape(ring, SelectionHandle::bottom_right, {-150, -100}, false);
    const auto& e = std::get<EllipseShape>(after.data);
    // The start corner is the fixed one; the dragged corner lands beyond it.
    EXPECT_TRUE(near(e.start.x, 100) && near(e.start.y, 100)) << shape_text(after);
    EXPECT_TRUE(near(e.end.x, 50) && near(e.end.y, 50)) << shape_text(after);
}

// The box is 0 wide, so no ratio of new to old width exists to scale its points by. The right side
// must still follow the drag, from 100 to 140, and the left one must stay.
TEST(Resize, AFlatBoxStillWidensFromItsSide) {
    const Shape flat{RED, RectangleShape{true, {100, 100}, {100, 150}, 4, 1}};
    const Shape after = resized_shape(flat, SelectionHandle::right, {40, 0}, false);
    EXPECT_TRUE(same_rect(rect_of(after), Rect{100, 100, 140, 150})) << shape_text(after);
}

struct PointCase {
    const char* name;
    Shape before;
    SelectionHandle handle;
    Point delta;
    bool shift;
    // The complete shape after the drag, including the points that must not move.
    Shape expected;
};

std::ostream& operator<<(std::ostream& os, const PointCase& c) {
    return os << c.name;
}

class PointHandles : public ::testing::TestWithParam<PointCase> {};

// Comparing the written form checks the untouched points together with the dragged one, and a
// failure prints both shapes in full.
TEST_P(PointHandles, MoveTheirPointAlone) {
    const PointCase& c = GetParam();
    EXPECT_EQ(shape_text(resized_shape(c.before, c.handle, c.delta, c.shift)),
              shape_text(c.expected));
}

// With shift the dragged point stays on the line through its old position and the fixed point. The
// line's end would go to 130, 40 and is put back on the horizontal at 130, 10. The arrow's tail
// would go to 150, 130; the nearest point on its diagonal is (150 + 130) / 2 = 140 on both axes.
// That is beyond the tip at 100, 100, which is allowed and turns the arrow round.
INSTANTIATE_TEST_SUITE_P(
    Points, PointHandles,
    ::testing::Values(PointCase{"line_start",
                                {RED, LineShape{3, 1, {10, 10}, {110, 10}}},
                                H::start,
                                {5, -5},
                                false,
                                {RED, LineShape{3, 1, {15, 5}, {110, 10}}}},
                      PointCase{"line_end_shift_keeps_direction",
                                {RED, LineShape{3, 1, {10, 10}, {110, 10}}},
                                H::end,
                                {20, 30},
                                true,
                                {RED, LineShape{3, 1, {10, 10}, {130, 10}}}},
                      PointCase{"arrow_tip",
                                {RED, ArrowShape{3, 1, {0, 0}, {110, 10}}},
                                H::end,
                                {-10, 10},
                                false,
                                {RED, ArrowShape{3, 1, {0, 0}, {100, 20}}}},
                      PointCase{"arrow_tail_shift_past_the_tip",
                                {RED, ArrowShape{3, 1, {0, 0}, {100, 100}}},
                                H::start,
                                {150, 130},
                                true,
                                {RED, ArrowShape{3, 1, {140, 140}, {100, 100}}}},
                      PointCase{"curve_control",
                                {RED, CurveShape{3, 1, {0, 0}, {60, 60}, {120, 0}}},
                                H::control,
                                {0, 50},
                                false,
                                {RED, CurveShape{3, 1, {0, 0}, {60, 110}, {120, 0}}}},
                      PointCase{"curve_end",
                                {RED, CurveShape{3, 1, {0, 0}, {60, 60}, {120, 0}}},
                                H::end,
                                {7, 9},
                                false,
                                {RED, CurveShape{3, 1, {0, 0}, {60, 60}, {127, 9}}}}),
    test::CaseName{});

// The drag is exactly one measured box height, so the factor is 2 whatever the font metrics are,
// and 28 becomes 56. It has no horizontal part: the height alone has to set the font.
TEST(Resize, ATextGrowsItsFontAndStaysAgainstTheFixedCorner) {
    const Shape text{RED, TextShape{28, {100, 100}, "Hello"}};
    const Rect box = text_ink_box(std::get<TextShape>(text.data));
    // Twice as high from the bottom: twice the font, the anchor where it was.
    const Shape taller =
        resized_shape(text, SelectionHandle::bottom_right, {0, box.bottom - box.top}, false);
    const auto& t = std::get<TextShape>(taller.data);
    EXPECT_FLOAT_EQ(t.font_size, 56.0f);
    EXPECT_EQ(t.anchor, (Point{100, 100}));
    EXPECT_EQ(t.text, "Hello");
    // From the top-left the bottom-right corner of the letters stays.
    const Shape up =
        resized_shape(text, SelectionHandle::top_left, {0, -(box.bottom - box.top)}, false);
    // Growing from the top-left has to shift the anchor, so the test measures the new letters and
    // checks that their right and bottom edges stayed put.
    const Rect grown = text_ink_box(std::get<TextShape>(up.data));
    EXPECT_FLOAT_EQ(std::get<TextShape>(up.data).font_size, 56.0f);
    EXPECT_TRUE(near(grown.right, box.right) && near(grown.bottom, box.bottom)) << rect_text(grown);
}

// The badge's two points are only 2 pixels apart. Dragging a corner by 40, 40 must then return the
// shape unchanged, not blow up that small distance.
TEST(Resize, ABadgeWithoutPointerHasNothingToStretch) {
    const Shape badge{RED, BadgeShape{4, 1, {50, 50}, {52, 50}, 3}};
    EXPECT_EQ(shape_text(resized_shape(badge, SelectionHandle::bottom_right, {40, 40}, false)),
              shape_text(badge));
}

// Both points of the badge shift by the same 50, 30, so its pointer keeps its length and
// direction. The other numbers, such as the 0.5 and the 7, must come through as they were.
TEST(Move, EveryPointMovesAndNothingElse) {
    Shape badge{RED, BadgeShape{4, 0.5f, {50, 50}, {150, 90}, 7}};
    move_shape(badge, {50, 30});
    EXPECT_EQ(shape_text(badge), shape_text({RED, BadgeShape{4, 0.5f, {100, 80}, {200, 120}, 7}}));
    Shape pen{RED, FreehandShape{2, 1, {{0, 0}, {5, 5}, {9, 1}}}};
    move_shape(pen, {-1, 2});
    EXPECT_EQ(shape_text(pen), shape_text({RED, FreehandShape{2, 1, {{-1, 2}, {4, 7}, {8, 3}}}}));
}

struct RestyleCase {
    const char* name;
    Shape before;
    // Each case wraps its own setter and value in a lambda, so setters with different argument
    // types fit one table.
    std::function<bool(Shape&)> change;
    // The return value expected from the setter: false both when the property already has that
    // value and when the kind of shape doesn't have the property.
    bool changes;
    Shape expected;
};

std::ostream& operator<<(std::ostream& os, const RestyleCase& c) {
    return os << c.name;
}

class Restyle : public ::testing::TestWithParam<RestyleCase> {};

TEST_P(Restyle, ChangesTheOnePropertyOrSaysItDidNot) {
    const RestyleCase& c = GetParam();
    // The parameter is const and the setters work in place, so the change is made on a copy.
    Shape shape = c.before;
    // This line also performs the change, so it has to run before the shape is compared.
    EXPECT_EQ(c.change(shape), c.changes);
    EXPECT_EQ(shape_text(shape), shape_text(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Properties, Restyle,
    ::testing::Values(RestyleCase{"colour_of_a_line",
                                  {RED, LineShape{4, 1, {0, 0}, {9, 9}}},
                                  [](Shape& s) { return set_shape_colour(s, BLUE); },
                                  true,
                                  {BLUE, LineShape{4, 1, {0, 0}, {9, 9}}}},
                      RestyleCase{"colour_of_a_text",
                                  {RED, TextShape{28, {0, 0}, "a"}},
                                  [](Shape& s) { return set_shape_colour(s, BLUE); },
                                  true,
                                  {BLUE, TextShape{28, {0, 0}, "a"}}},
                      RestyleCase{"same_colour",
                                  {RED, LineShape{4, 1, {0, 0}, {9, 9}}},
                                  [](Shape& s) { return set_shape_colour(s, RED); },
                                  false,
                                  {RED, LineShape{4, 1, {0, 0}, {9, 9}}}},
                      RestyleCase{"colour_of_a_blur",
                                  {Rgb{}, BlurShape{{0, 0}, {9, 9}}},
                                  [](Shape& s) { return set_shape_colour(s, BLUE); },
                                  false,
                                  {Rgb{}, BlurShape{{0, 0}, {9, 9}}}},
                      RestyleCase{"width_of_a_curve",
                                  {RED, CurveShape{4, 1, {0, 0}, {5, 5}, {9, 0}}},
                                  [](Shape& s) { return set_shape_width(s, 12); },
                                  true,
                                  {RED, CurveShape{12, 1, {0, 0}, {5, 5}, {9, 0}}}},
                      RestyleCase{"width_of_a_badge",
                                  {RED, BadgeShape{4, 1, {0, 0}, {0, 0}, 2}},
                                  [](Shape& s) { return set_shape_width(s, 20); },
                                  true,
                                  {RED, BadgeShape{20, 1, {0, 0}, {0, 0}, 2}}},
                      RestyleCase{"width_of_a_text_is_its_font",
                                  {RED, TextShape{28, {0, 0}, "a"}},
                                  [](Shape& s) { return set_shape_width(s, 10); },
                                  true,
                                  {RED, TextShape{49, {0, 0}, "a"}}},
                      RestyleCase{"width_of_a_blur",
                                  {Rgb{}, BlurShape{{0, 0}, {9, 9}}},
                                  [](Shape& s) { return set_shape_width(s, 10); },
                                  false,
                                  {Rgb{}, BlurShape{{0, 0}, {9, 9}}}},
                      RestyleCase{"opacity_of_a_mask",
                                  {RED, RectangleShape{true, {0, 0}, {9, 9}, 4, 1}},
                                  [](Shape& s) { return set_shape_opacity(s, 0.5f); },
                                  true,
                                  {RED, RectangleShape{true, {0, 0}, {9, 9}, 4, 0.5f}}},
                      RestyleCase{"opacity_of_a_pen",
                                  {RED, FreehandShape{4, 1, {{0, 0}, {1, 1}}}},
                                  [](Shape& s) { return set_shape_opacity(s, 0.25f); },
                                  true,
                                  {RED, FreehandShape{4, 0.25f, {{0, 0}, {1, 1}}}}},
                      RestyleCase{"opacity_of_a_text",
                                  {RED, TextShape{28, {0, 0}, "a"}},
                                  [](Shape& s) { return set_shape_opacity(s, 0.5f); },
                                  false,
                                  {RED, TextShape{28, {0, 0}, "a"}}}),
    test::CaseName{});

// Reads back the relation the restyle table sets: font 28 gives width 4. A line simply returns its
// stored width, and a blur returns an empty optional rather than 0, matching set_shape_width,
// which refuses it.
TEST(Width, OfATextIsTheWidthThatGivesItsFont) {
    EXPECT_FLOAT_EQ(*shape_width({RED, TextShape{28, {0, 0}, "a"}}), 4.0f);
    EXPECT_FLOAT_EQ(*shape_width({RED, LineShape{7, 1, {0, 0}, {1, 1}}}), 7.0f);
    EXPECT_FALSE(shape_width({Rgb{}, BlurShape{}}).has_value());
}

TEST(TextBox, IsAsWideAsItsCharactersNotItsBytesAndNeverWiderThanItsLayout) {
    // "Ő" is two bytes of UTF-8 and one character: 27 * 9.5 / 13.5 = 19 pixels.
    const TextShape one{27, {10, 20}, "\xc5\x90"};
    // Counting bytes would give two characters, 38 pixels, and a right edge of 48 instead of 29.
    EXPECT_EQ(text_ink_box(one), (Rect{10, 20, 29, 57}));
    // The layout box shares the corner and height of the ink box but is 1200 wide however short
    // the text is.
    EXPECT_EQ(text_layout_box(one), (Rect{10, 20, 1210, 57}));
    // At 19 pixels each, 300 characters would need 5700, far more than the 1200 of the layout, so
    // the ink box is cut to the layout box.
    const TextShape long_line{27, {10, 20}, std::string(300, 'x')};
    EXPECT_EQ(text_ink_box(long_line), text_layout_box(long_line));
    // The shape's extent is that box.
    EXPECT_EQ(shape_extent({RED, one}), text_ink_box(one));
}

} // namespace
} // namespace zeplar
