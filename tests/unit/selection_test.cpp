/*
 * Drives the picking, selection, drag, restyle, text-reopening and undo code through an
 * OverlayState that each fixture builds anew, with a fake window recording the mouse capture
 * calls. Shapes go into the history, one is marked as selected by its index, a gesture or an edit
 * function runs, and the test compares the resulting shapes, the selection and the list of edits.
 * A drag has an order: it begins on a handle or on the shape, may be followed, and then is
 * finished, cancelled or dropped. Tables of named cases cover variants of one rule, and single
 * tests cover sequences. Shapes are mostly compared through their text form.
 */
#include "fakes/fake_window.h"
#include "overlay/history.h"
#include "overlay/picking.h"
#include "overlay/selection.h"
#include "overlay/shape_edit.h"
#include "render/shapes.h"
#include "unit/case_name.h"
#include "unit/shape_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zeplar {
namespace {

using test::shape_text;
using test::shapes_text;

// Two different colours, so that recolouring a RED shape to GREEN is a real change and becomes an
// undo step.
constexpr Rgb RED{255, 59, 48};
constexpr Rgb GREEN{20, 200, 40};

// Horizontal at y 100 from x 0 to 200, so the distance of a test point above or below it is simply
// the difference in y: (100, 104) is 4 off.
Shape line(float width) {
    return {RED, LineShape{width, 1, {0, 100}, {200, 100}}};
}
// The first field is the fill flag: false leaves the middle open, so a point deep inside misses
// it. The corners are kept in the order given, which lets a case pass them reversed.
Shape outline(Point a, Point b) {
    return {RED, RectangleShape{false, a, b, 4, 1}};
}
// Same rectangle as outline but filled, so the whole inside counts as the shape. The stroke width
// of 4 still adds 2 on each side to its selection box.
Shape mask(Point a, Point b) {
    return {RED, RectangleShape{true, a, b, 4, 1}};
}
// Passing the same point for centre and target gives a plain disc; a target further off gives the
// badge a pointer that can be hit too.
Shape badge(Point centre, Point target, uint64_t number) {
    return {RED, BadgeShape{4, 1, centre, target, number}};
}

// Picking

struct PickCase {
    const char* name;
    std::vector<Shape> shapes;
    Point point;
    // Index into shapes, where a later index lies on top, or nullopt when the point should hit
    // nothing.
    std::optional<size_t> picked;
    float scale = 1.0f; // screen pixels per desktop pixel where the point is
};

// GoogleTest uses this to print a failing parameter by its name; without it the struct would be
// dumped as raw bytes. It has to be in the same namespace as the struct to be found.
std::ostream& operator<<(std::ostream& os, const PickCase& c) {
    return os << c.name;
}

class Picking : public ::testing::TestWithParam<PickCase> {};

TEST_P(Picking, TakesTheTopmostShapeNearEnough) {
    const PickCase& c = GetParam();
    EXPECT_EQ(pick_shape(c.shapes, c.point, c.scale), c.picked);
}

const Shape HELLO{RED, TextShape{28, {100, 100}, "Hello"}};

// The points sit just on or past the edge of the reach. The ellipse has centre (200, 150) and half
// axis 100, so (303, 150) is 3 outside its outline. The curve at its middle is at y 0.25*0 +
// 0.5*200 + 0.25*0 = 100, so (100, 103) is 3 away while its control point is far off. A badge of
// width 4 is hit at 14.5 from its centre and missed at 15. With lines at y 100 and 103, both are
// within 4 of either test point, so distance decides and not the stacking order.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Picking,
    ::testing::Values(
        // Width 1: the tolerance is its floor of 4 pixels.
        PickCase{"width_1_at_4", {line(1)}, {100, 104}, 0},
        PickCase{"width_1_past_4", {line(1)}, {100, 104.5f}, std::nullopt},
        PickCase{"width_1_beyond_the_end", {line(1)}, {204, 100}, 0},
        // Width 32: half the width and 2, 18 pixels.
        PickCase{"width_32_at_18", {line(32)}, {100, 82}, 0},
        PickCase{"width_32_past_18", {line(32)}, {100, 118.5f}, std::nullopt},
        PickCase{"outline_near_its_edge_inside", {outline({100, 100}, {300, 200})}, {200, 103}, 0},
        PickCase{"outline_near_its_edge_outside", {outline({300, 200}, {100, 100})}, {200, 96}, 0},
        PickCase{"outline_not_in_its_middle",
                 {outline({100, 100}, {300, 200})},
                 {200, 150},
                 std::nullopt},
        PickCase{"ellipse_on_its_outline",
                 {{RED, EllipseShape{4, 1, {100, 100}, {300, 200}}}},
                 {303, 150},
                 0},
        PickCase{"ellipse_not_in_its_middle",
                 {{RED, EllipseShape{4, 1, {100, 100}, {300, 200}}}},
                 {200, 150},
                 std::nullopt},
        PickCase{"curve_at_its_middle",
                 {{RED, CurveShape{4, 1, {0, 0}, {100, 200}, {200, 0}}}},
                 {100, 103},
                 0},
        PickCase{"curve_not_at_its_control_point",
                 {{RED, CurveShape{4, 1, {0, 0}, {100, 200}, {200, 0}}}},
                 {100, 150},
                 std::nullopt},
        PickCase{"pen_near_its_second_segment",
                 {{RED, FreehandShape{4, 1, {{0, 0}, {100, 0}, {100, 100}}}}},
                 {103, 50},
                 0},
        PickCase{"pen_not_between_its_segments",
                 {{RED, FreehandShape{4, 1, {{0, 0}, {100, 0}, {100, 100}}}}},
                 {50, 50},
                 std::nullopt},
        PickCase{"arrow_on_its_shaft", {{RED, ArrowShape{4, 1, {0, 0}, {100, 100}}}}, {52, 48}, 0},
        // Filled kinds count inside.
        PickCase{"inside_a_mask", {mask({100, 100}, {300, 200})}, {200, 150}, 0},
        PickCase{"inside_a_blur", {{Rgb{}, BlurShape{{300, 200}, {100, 100}}}}, {200, 150}, 0},
        PickCase{"inside_a_badge_disc", {badge({400, 400}, {400, 400}, 1)}, {409, 400}, 0},
        PickCase{"four_off_a_badge_disc", {badge({400, 400}, {400, 400}, 1)}, {414.5f, 400}, 0},
        PickCase{"past_a_badge_disc", {badge({400, 400}, {400, 400}, 1)}, {415, 400}, std::nullopt},
        PickCase{"on_a_badge_pointer", {badge({400, 400}, {500, 400}, 1)}, {470, 401}, 0},
        PickCase{"inside_a_text", {HELLO}, {150, 120}, 0},
        PickCase{"right_of_a_texts_letters", {HELLO}, {300, 120}, std::nullopt},
        // Topmost of two.
        PickCase{"topmost_where_two_overlap",
                 {mask({0, 0}, {100, 100}), mask({50, 50}, {150, 150})},
                 {75, 75},
                 1},
        PickCase{"lower_where_only_it_lies",
                 {mask({0, 0}, {100, 100}), mask({50, 50}, {150, 150})},
                 {25, 25},
                 0},
        PickCase{"through_an_outline_to_the_mask_under_it",
                 {mask({0, 0}, {100, 100}), outline({0, 0}, {100, 100})},
                 {50, 50},
                 0},
        // Of the shapes in reach the nearest wins; the topmost only where they are as near.
        PickCase{"nearest_of_two_lines_in_reach",
                 {line(4), {RED, LineShape{4, 1, {0, 103}, {200, 103}}}},
                 {100, 100},
                 0},
        PickCase{"nearest_of_two_lines_in_reach_the_other_way",
                 {line(4), {RED, LineShape{4, 1, {0, 103}, {200, 103}}}},
                 {100, 103},
                 1},
        // Zoomed 8x the reach is in screen pixels: 4 of them, or half the width and 2.
        PickCase{"width_1_three_off_at_8x", {line(1)}, {100, 103}, std::nullopt, 8.0f},
        PickCase{"width_1_half_off_at_8x", {line(1)}, {100, 100.5f}, 0, 8.0f},
        PickCase{"width_32_sixteen_off_at_8x", {line(32)}, {100, 116.25f}, 0, 8.0f},
        PickCase{"empty_canvas", {}, {50, 50}, std::nullopt},
        PickCase{
            "away_from_every_shape", {line(4), mask({0, 0}, {10, 10})}, {500, 500}, std::nullopt}),
    test::CaseName{});

// The tolerance is the larger of 4 and half the width plus 2. Both give 4 at width 4, which is
// where the floor stops mattering; width 6 gives 3 + 2 = 5 and width 32 gives 16 + 2 = 18.
TEST(Picking, TheToleranceIsFourOrHalfTheWidthAndTwo) {
    EXPECT_FLOAT_EQ(pick_tolerance(line(1)), 4.0f);
    EXPECT_FLOAT_EQ(pick_tolerance(line(4)), 4.0f);
    EXPECT_FLOAT_EQ(pick_tolerance(line(6)), 5.0f);
    EXPECT_FLOAT_EQ(pick_tolerance(line(32)), 18.0f);
    // A text has a font size of 28 but no stroke width, so it gets the floor and not 28 / 2 + 2.
    EXPECT_FLOAT_EQ(pick_tolerance(HELLO), 4.0f);
    // Zoomed, the pixels added are the screen's.
    EXPECT_FLOAT_EQ(pick_tolerance(line(1), 8.0f), 0.75f);
    // Only the added pixels shrink with the zoom, since the stroke itself is magnified with the
    // picture: 32 / 2 + 2 / 8 = 16.25. For width 1 above, 0.5 + 2 / 8 = 0.75 beats the floor of 4
    // / 8 = 0.5.
    EXPECT_FLOAT_EQ(pick_tolerance(line(32), 8.0f), 16.25f);
    // The floor alone, in desktop pixels: 4 / 2 = 2.
    EXPECT_FLOAT_EQ(pick_tolerance(HELLO, 2.0f), 2.0f);
}

// Layout and handles

class Selection : public ::testing::Test {
protected:
    // The window log is shared between tests, so it is reset first; checks on its last call, or on
    // it being empty, then speak of the current test alone. A fixture that overrides this must
    // call it.
    void SetUp() override { fake::reset_window(); }

    OverlayState state;

    // Writes the list directly instead of going through push_shape, so no edit is recorded and the
    // badge counter does not move. Tests can therefore expect an empty edits list afterwards. The
    // index is not checked against the list, which one test uses to select a place past the end.
    void place(std::vector<Shape> shapes, size_t picked) {
        state.history.shapes = std::move(shapes);
        state.selection.index = picked;
    }
};

Point centre_of(const Rect& r) {
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// With no zoom set, the box comes out in the same coordinates as the shape: left is 100 - 2 - 4 =
// 94 and then 94.5, right is 300 + 2 + 4 = 306 and then 305.5.
TEST_F(Selection, ABoxShapeHasEightHandlesOnItsPaddedBoxClockwise) {
    place({outline({100, 100}, {300, 200})}, 0);
    const std::optional<SelectionLayout> layout = selection_layout(state);
    ASSERT_TRUE(layout.has_value());
    // Half the stroke of 4 and the padding of 4 off the corners, on the pixel centres inside.
    EXPECT_EQ(layout->box, (Rect{94.5f, 94.5f, 305.5f, 205.5f}));
    // Fatal on a mismatch, because the loop below reads eight entries.
    ASSERT_EQ(layout->handle_count, 8u);
    // Corners and edge middles in turn, from the top left clockwise. The middles are on pixel
    // centres as well: (94.5 + 305.5) / 2 is 200, and the handle is at 200.5.
    const Point centres[8] = {{94.5f, 94.5f},   {200.5f, 94.5f},  {305.5f, 94.5f}, {305.5f, 150.5f},
                              {305.5f, 205.5f}, {200.5f, 205.5f}, {94.5f, 205.5f}, {94.5f, 150.5f}};
    for (size_t i = 0; i < 8; ++i) {
        // The enum values 0 to 7 must keep this clockwise order; reordering them breaks the cast
        // here and in other tests that index handles by number.
        EXPECT_EQ(layout->handles[i].handle, static_cast<SelectionHandle>(i));
        EXPECT_EQ(centre_of(layout->handles[i].rect), centres[i]) << i;
        EXPECT_FLOAT_EQ(layout->handles[i].rect.right - layout->handles[i].rect.left,
                        SELECTION_HANDLE_SIZE);
    }
}

struct HandleKindCase {
    const char* name;
    Shape shape;
    // Runs parallel to centres: entry i of one belongs to entry i of the other, in the order the
    // layout returns them.
    std::vector<SelectionHandle> handles;
    std::vector<Point> centres;
};

std::ostream& operator<<(std::ostream& os, const HandleKindCase& c) {
    return os << c.name;
}

// Selection already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class HandleKinds : public Selection, public ::testing::WithParamInterface<HandleKindCase> {};

TEST_P(HandleKinds, LinesArrowsAndCurvesHaveTheirPointsAsHandles) {
    const HandleKindCase& c = GetParam();
    place({c.shape}, 0);
    const std::optional<SelectionLayout> layout = selection_layout(state);
    ASSERT_TRUE(layout.has_value());
    // Guards both the case's lists and the layout: the loop runs over the expected handles, so an
    // extra handle in the layout would otherwise go unnoticed.
    ASSERT_EQ(layout->handle_count, c.handles.size());
    for (size_t i = 0; i < c.handles.size(); ++i) {
        EXPECT_EQ(layout->handles[i].handle, c.handles[i]);
        EXPECT_EQ(centre_of(layout->handles[i].rect), c.centres[i]);
        // Each handle's own centre finds it.
        EXPECT_EQ(selection_handle_at(*layout, c.centres[i]), c.handles[i]);
    }
}

// Each expected centre is the shape's own point plus 0.5, the centre of that pixel, with no
// padding added. The arrow runs from right to left to show that start and end follow the shape's
// points and not their position on screen. For the curve the control handle comes between the two
// ends.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandleKinds,
    ::testing::Values(HandleKindCase{"line",
                                     {RED, LineShape{4, 1, {10, 20}, {200, 80}}},
                                     {SelectionHandle::start, SelectionHandle::end},
                                     {{10.5f, 20.5f}, {200.5f, 80.5f}}},
                      HandleKindCase{"arrow",
                                     {RED, ArrowShape{4, 1, {300, 20}, {200, 80}}},
                                     {SelectionHandle::start, SelectionHandle::end},
                                     {{300.5f, 20.5f}, {200.5f, 80.5f}}},
                      HandleKindCase{
                          "curve",
                          {RED, CurveShape{4, 1, {0, 0}, {50, 90}, {100, 0}}},
                          {SelectionHandle::start, SelectionHandle::control, SelectionHandle::end},
                          {{0.5f, 0.5f}, {50.5f, 90.5f}, {100.5f, 0.5f}}}),
    test::CaseName{});

class HandleHits : public Selection, public ::testing::WithParamInterface<int> {};

// The parameter is the handle's index in the layout, 0 to 7. Both opposite corners of its
// rectangle count as hits, so the bounds are inclusive.
TEST_P(HandleHits, EachBoxHandleIsFoundAtItsEdgesAndNotJustOutside) {
    place({mask({100, 100}, {300, 200})}, 0);
    // Taken by value, as the optional is a temporary; the reference to the handle below needs a
    // layout that lives to the end of the test.
    const SelectionLayout layout = *selection_layout(state);
    const SelectionHandleBox& h = layout.handles[static_cast<size_t>(GetParam())];
    EXPECT_EQ(selection_handle_at(layout, {h.rect.left, h.rect.top}), h.handle);
    EXPECT_EQ(selection_handle_at(layout, {h.rect.right, h.rect.bottom}), h.handle);
    // Half a pixel past the corner must not give this handle; what else it gives is left open.
    EXPECT_NE(selection_handle_at(layout, {h.rect.right + 0.5f, h.rect.bottom + 0.5f}), h.handle);
}

INSTANTIATE_TEST_SUITE_P(Eight, HandleHits, ::testing::Range(0, 8));

TEST_F(Selection, NoLayoutWithoutAShapeToShow) {
    // The fixture's fresh state has no shapes and no selected index.
    EXPECT_FALSE(selection_layout(state).has_value());
    place({line(4)}, 1); // a place past the list's end
    EXPECT_FALSE(selection_layout(state).has_value());
    // A stale index gives a null pointer and not a read past the list, so callers have to check
    // the result.
    EXPECT_EQ(selected_shape(state), nullptr);
}

// Padding and handle size are in screen pixels and are added after the zoom, so they do not grow
// with it. On the left, (98 - 50) * 2 = 96, less the padding of 4 is 92, on the pixel centre 92.5;
// on the right, (202 - 50) * 2 = 304, plus 4 is 308, giving 307.5.
TEST_F(Selection, AZoomedViewShowsTheBoxMagnifiedAndTheHandlesAtTheirOwnSize) {
    place({mask({100, 100}, {200, 150})}, 0);
    state.view.factor_index = 3; // 2x
    state.view.display = Rect{0, 0, 800, 600};
    state.view.origin = Point{50, 50};
    const SelectionLayout layout = *selection_layout(state);
    // (98, 98) to (202, 152) on the desktop is (96, 96) to (304, 204) on the screen.
    EXPECT_EQ(layout.box, (Rect{92.5f, 92.5f, 307.5f, 207.5f}));
    EXPECT_FLOAT_EQ(layout.handles[0].rect.right - layout.handles[0].rect.left,
                    SELECTION_HANDLE_SIZE);
}

TEST_F(Selection, PickingAtAPointSelectsOrDropsAndSaysWhenItChanged) {
    place({mask({0, 0}, {100, 100}), mask({50, 50}, {150, 150})}, 0);
    // place always selects something, so the selection is cleared to start from none.
    state.selection.index.reset();
    // The return value says whether the selection changed, not whether a shape was hit. (120, 120)
    // is only in the second mask and selects it; (130, 130) hits the same mask again and returns
    // false; (500, 500) hits nothing but drops the selection, so it returns true.
    EXPECT_TRUE(select_shape_at(state, {120, 120}));
    EXPECT_EQ(state.selection.index, 1u);
    EXPECT_FALSE(select_shape_at(state, {130, 130}));
    EXPECT_TRUE(select_shape_at(state, {500, 500}));
    EXPECT_FALSE(state.selection.index.has_value());
    EXPECT_FALSE(drop_selection(state));
}

// A press on the canvas

struct PressCase {
    const char* name;
    std::optional<size_t> picked_before;
    Point point;
    bool alt;
    // True when the selection uses up the press; false leaves it to the current tool.
    bool taken;
    std::optional<size_t> picked_after;
    std::optional<SelectionHandle> dragging; // none: a body drag, when a drag runs
    bool drag_runs;
};

std::ostream& operator<<(std::ostream& os, const PressCase& c) {
    return os << c.name;
}

class Presses : public Selection, public ::testing::WithParamInterface<PressCase> {};

// A press is tried on the selected shape's handles, then with Alt on the topmost shape under the
// point, or without Alt on the selected shape itself. The case table checks the outcome of each
// path.
TEST_P(Presses, PickDragOrLeaveThePressToTheTool) {
    const PressCase& c = GetParam();
    // A mask under a smaller mask, both wholly inside the first.
    place({mask({100, 100}, {300, 300}), mask({150, 150}, {200, 200})}, 0);
    state.selection.index = c.picked_before;
    EXPECT_EQ(press_for_selection(state, c.point, c.alt), c.taken);
    EXPECT_EQ(state.selection.index, c.picked_after);
    // Fatal, since the drag is dereferenced next. It also fails when a drag runs that the case
    // does not expect.
    ASSERT_EQ(state.selection.drag.has_value(), c.drag_runs);
    if (c.drag_runs) {
        // An empty handle on both sides means the whole shape is being moved.
        EXPECT_EQ(state.selection.drag->handle, c.dragging);
        EXPECT_EQ(fake::window_log().calls.back(), "capture");
    }
}

// The handle points come from the padded box: 100 - 2 - 4 + 0.5 = 94.5 for the large mask and 200
// + 2 + 4 - 0.5 = 205.5 for the small one. (175, 175) is in both masks, so without Alt the
// selected lower mask keeps the press although the other covers it, while with Alt the upper one
// takes over. (120, 120) is in the large mask only; with the small one selected and no Alt,
// nothing new is picked, the selection is dropped and the press is left to the tool.
INSTANTIATE_TEST_SUITE_P(Cases, Presses,
                         ::testing::Values(PressCase{"alt_picks_the_topmost_and_drags_it",
                                                     std::nullopt,
                                                     {175, 175},
                                                     true,
                                                     true,
                                                     1,
                                                     std::nullopt,
                                                     true},
                                           PressCase{"alt_picks_the_topmost_over_the_picked_one",
                                                     0,
                                                     {175, 175},
                                                     true,
                                                     true,
                                                     1,
                                                     std::nullopt,
                                                     true},
                                           PressCase{"alt_on_a_handle_of_the_picked_one_resizes",
                                                     0,
                                                     {94.5f, 94.5f},
                                                     true,
                                                     true,
                                                     0,
                                                     SelectionHandle::top_left,
                                                     true},
                                           PressCase{
                                               "alt_on_empty_canvas_drops_and_takes_the_press",
                                               0,
                                               {500, 500},
                                               true,
                                               true,
                                               std::nullopt,
                                               std::nullopt,
                                               false},
                                           PressCase{"on_the_picked_shape_drags_it_without_alt",
                                                     0,
                                                     {175, 175},
                                                     false,
                                                     true,
                                                     0,
                                                     std::nullopt,
                                                     true},
                                           PressCase{"on_a_handle_without_alt",
                                                     1,
                                                     {205.5f, 205.5f},
                                                     false,
                                                     true,
                                                     1,
                                                     SelectionHandle::bottom_right,
                                                     true},
                                           PressCase{"elsewhere_without_alt_drops_and_leaves_it",
                                                     1,
                                                     {120, 120},
                                                     false,
                                                     false,
                                                     std::nullopt,
                                                     std::nullopt,
                                                     false},
                                           PressCase{"without_alt_or_a_selection_nothing",
                                                     std::nullopt,
                                                     {175, 175},
                                                     false,
                                                     false,
                                                     std::nullopt,
                                                     std::nullopt,
                                                     false}),
                         test::CaseName{});

// Drags

TEST_F(Selection, DraggingTheBodyMovesTheShapeExactlyAsFarAsOneStep) {
    const Shape before = mask({100, 100}, {200, 150});
    place({line(4), before}, 1);
    ASSERT_TRUE(begin_selection_drag(state, {150, 120}));
    EXPECT_EQ(fake::window_log().calls.back(), "capture");
    ASSERT_TRUE(follow_selection_drag(state, {170, 130}, false));
    EXPECT_EQ(shape_text(state.history.shapes[1]), shape_text(mask({120, 110}, {220, 160})));
    ASSERT_TRUE(finish_selection_drag(state, {200, 150}, false));
    EXPECT_EQ(fake::window_log().calls.back(), "release_capture");
    EXPECT_EQ(shape_text(state.history.shapes[1]), shape_text(mask({150, 130}, {250, 180})));
    EXPECT_FALSE(state.selection.drag.has_value());
    EXPECT_EQ(state.selection.index, 1u);
    // One undo puts it back; the line under it stays.
    EXPECT_EQ(undo(state.history), Undone::edit);
    EXPECT_EQ(shapes_text(state.history.shapes), shapes_text({line(4), before}));
}

// Shift keeps the proportions of 100 by 50. The corner goes 100 to the right and not down at all,
// so the width becomes 200 and the height follows to 100. The press is at the handle's padded
// centre, but the corner moves by the pointer's distance and does not jump to the pointer.
TEST_F(Selection, AHandleDragResizesWithShiftAtTheRelease) {
    place({outline({100, 100}, {200, 150})}, 0);
    const SelectionLayout layout = *selection_layout(state);
    const Point corner = centre_of(layout.handles[4].rect); // bottom right
    ASSERT_TRUE(begin_selection_drag(state, corner));
    ASSERT_TRUE(finish_selection_drag(state, {corner.x + 100, corner.y}, true));
    const auto& r = std::get<RectangleShape>(state.history.shapes[0].data);
    // Normalised because a resize may leave start and end in either order.
    EXPECT_EQ(normalized_rect(r.start, r.end), (Rect{100, 100, 300, 200}));
}

TEST_F(Selection, AHandleDragOnAZoomedViewMovesByTheDesktopDistance) {
    place({{RED, LineShape{4, 1, {100, 100}, {200, 100}}}}, 0);
    // The view is set before the press, since the handle is looked for in screen coordinates.
    state.view.factor_index = 3; // 2x
    state.view.display = Rect{0, 0, 800, 600};
    state.view.origin = Point{0, 0};
    // The end at (200, 100) shows at (400, 200); 40 screen pixels are 20 desktop pixels.
    ASSERT_TRUE(begin_selection_drag(state, {400, 200}));
    ASSERT_TRUE(finish_selection_drag(state, {440, 200}, false));
    EXPECT_EQ(shape_text(state.history.shapes[0]),
              shape_text({RED, LineShape{4, 1, {100, 100}, {220, 100}}}));
}

// The finish compares with the shape from before the drag, not with the last followed position.
// The detour of (40, 20) is undone by the release at the starting point, and no edit is recorded.
TEST_F(Selection, ADragThatEndsWhereItBeganIsNoStep) {
    const Shape before = mask({100, 100}, {200, 150});
    place({before}, 0);
    ASSERT_TRUE(begin_selection_drag(state, {150, 120}));
    ASSERT_TRUE(follow_selection_drag(state, {190, 140}, false));
    ASSERT_TRUE(finish_selection_drag(state, {150, 120}, false));
    EXPECT_EQ(shape_text(state.history.shapes[0]), shape_text(before));
    EXPECT_TRUE(state.history.edits.empty());
}

TEST_F(Selection, ADragStartsOnlyOnAHandleOrOnTheShape) {
    place({outline({100, 100}, {300, 200})}, 0);
    EXPECT_FALSE(begin_selection_drag(state, {200, 150})); // inside the outline, off its line
    EXPECT_FALSE(state.selection.drag.has_value());
    state.selection.index.reset();
    // The point is on the outline's corner, so a selected shape would have been hit; the missing
    // selection alone refuses the drag.
    EXPECT_FALSE(begin_selection_drag(state, {100, 100})); // nothing is picked
    // A refused drag must not capture the mouse, as no finish or cancel would follow to release
    // it.
    EXPECT_TRUE(fake::window_log().calls.empty());
}

// Following a drag changes the shape in the list itself, so ending it early has to put the saved
// shape back. Both ways out do so, and the mouse is released.
TEST_F(Selection, ACancelledOrDroppedDragPutsTheShapeBackWithoutAStep) {
    const Shape before = mask({100, 100}, {200, 150});
    place({before}, 0);
    ASSERT_TRUE(begin_selection_drag(state, {150, 120}));
    ASSERT_TRUE(follow_selection_drag(state, {250, 220}, false));
    ASSERT_TRUE(cancel_selection_drag(state));
    EXPECT_EQ(shape_text(state.history.shapes[0]), shape_text(before));
    // Starts without selecting again, so this also shows that cancelling keeps the selection,
    // unlike dropping it.
    ASSERT_TRUE(begin_selection_drag(state, {150, 120}));
    ASSERT_TRUE(follow_selection_drag(state, {250, 220}, false));
    EXPECT_TRUE(drop_selection(state));
    EXPECT_EQ(shape_text(state.history.shapes[0]), shape_text(before));
    EXPECT_TRUE(state.history.edits.empty());
    EXPECT_EQ(fake::window_log().calls.back(), "release_capture");
}

// The drag's index 1 is past the end once the mask is gone. Following then returns false and
// changes nothing, but finishing still returns true, clears the drag and releases the mouse;
// otherwise the capture would stay on. No edit is recorded for a shape that is no longer there.
TEST_F(Selection, ADragWhoseShapeWasUndoneMeanwhileStillEnds) {
    place({line(4), mask({100, 100}, {200, 150})}, 1);
    ASSERT_TRUE(begin_selection_drag(state, {150, 120}));
    undo(state.history); // the dragged mask goes
    EXPECT_FALSE(follow_selection_drag(state, {170, 130}, false));
    EXPECT_TRUE(finish_selection_drag(state, {170, 130}, false));
    EXPECT_FALSE(state.selection.drag.has_value());
    EXPECT_EQ(fake::window_log().calls.back(), "release_capture");
    EXPECT_EQ(shapes_text(state.history.shapes), shapes_text({line(4)}));
    EXPECT_TRUE(state.history.edits.empty());
}

// Every edit kind is one undo step and one redo step, and ends the redo line.

struct EditCase {
    const char* name;
    Shape shape;
    // Runs on the state with the shape at index 1 selected, and returns whether it changed
    // anything.
    std::function<bool(OverlayState&)> edit;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.name;
}

class EditSteps : public Selection, public ::testing::WithParamInterface<EditCase> {};

// One undo takes the upper of the two top masks away, leaving three shapes and something to redo.
// The edit must then clear that redo, undo and redo must give exactly the lists from before and
// after it, and a further undo must take off the remaining top mask as a shape and not as an edit.
TEST_P(EditSteps, UndoAndRedoOneStepEach) {
    const EditCase& c = GetParam();
    const Shape below = line(4);
    const Shape above = mask({600, 600}, {700, 700});
    place({below, c.shape, above, above}, 1);
    undo(state.history); // something to redo, which the edit throws away
    ASSERT_TRUE(can_redo(state.history));
    // Taken after the first undo, so it holds the three shapes the edit starts from.
    const std::vector<std::string> original = shapes_text(state.history.shapes);

    ASSERT_TRUE(c.edit(state));
    const std::vector<std::string> edited = shapes_text(state.history.shapes);
    EXPECT_NE(edited, original);
    EXPECT_FALSE(can_redo(state.history));
    EXPECT_TRUE(state.history.redo.empty());

    EXPECT_EQ(undo(state.history), Undone::edit);
    EXPECT_EQ(shapes_text(state.history.shapes), original);
    redo(state.history);
    EXPECT_EQ(shapes_text(state.history.shapes), edited);
    EXPECT_FALSE(can_redo(state.history));
    // Under the edit, the shapes placed before it come off one by one.
    EXPECT_EQ(undo(state.history), Undone::edit);
    EXPECT_EQ(undo(state.history), Undone::shape);
    EXPECT_EQ(shapes_text(state.history.shapes), shapes_text({below, c.shape}));
}

// Does not follow in between, so the finish has to apply the final position itself. When the drag
// cannot begin, the finish is not called and the result is false.
bool drag_by(OverlayState& state, Point from, Point delta) {
    return begin_selection_drag(state, from) &&
           finish_selection_drag(state, {from.x + delta.x, from.y + delta.y}, false);
}

// Works on index 1, where EditSteps puts the shape under test. It replaces the whole buffer, which
// reopening has filled with the old text.
bool retype(OverlayState& state, std::string text) {
    if (!reopen_text(state, 1)) {
        return false;
    }
    state.text_buffer = std::move(text);
    return commit_text_edit(state);
}

// Each edit has to make a real difference, such as width 4 to 16 or opacity 1 to 0.4, as setting
// the same value records nothing. The resize presses at (206, 156), the ellipse's corner (200,
// 150) plus half the stroke and the padding, which is within the bottom right handle. The curve is
// pressed on its control point, which the curve itself does not reach, so only the handle can take
// it. Text of nothing but spaces also counts as one edit.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditSteps,
    ::testing::Values(EditCase{"move", mask({100, 100}, {200, 150}),
                               [](OverlayState& s) {
                                   return drag_by(s, {150, 120}, {50, 30});
                               }},
                      EditCase{"resize",
                               {RED, EllipseShape{4, 1, {100, 100}, {200, 150}}},
                               [](OverlayState& s) {
                                   return drag_by(s, {206, 156}, {20, 20});
                               }},
                      EditCase{"move_point",
                               {RED, CurveShape{4, 1, {100, 100}, {150, 50}, {200, 100}}},
                               [](OverlayState& s) {
                                   return drag_by(s, {150, 50}, {0, -30});
                               }},
                      EditCase{"recolour",
                               {RED, ArrowShape{4, 1, {0, 0}, {90, 90}}},
                               [](OverlayState& s) { return recolour_selection(s, GREEN); }},
                      EditCase{"width",
                               {RED, CurveShape{4, 1, {0, 0}, {5, 9}, {9, 0}}},
                               [](OverlayState& s) { return set_selection_width(s, 16); }},
                      EditCase{"opacity",
                               {RED, FreehandShape{4, 1, {{0, 0}, {5, 5}}}},
                               [](OverlayState& s) { return set_selection_opacity(s, 0.4f); }},
                      EditCase{"delete", badge({50, 50}, {50, 50}, 1),
                               [](OverlayState& s) { return delete_selection(s); }},
                      EditCase{"text_edit",
                               {RED, TextShape{28, {10, 10}, "old"}},
                               [](OverlayState& s) { return retype(s, "  new words "); }},
                      EditCase{"text_erased",
                               {RED, TextShape{28, {10, 10}, "old"}},
                               [](OverlayState& s) { return retype(s, "   "); }}),
    test::CaseName{});

// A blur is built from two corners and has no width or opacity to set, and recolouring it is
// refused too. The line does have a width, but 4 is what it already has.
TEST_F(Selection, ARestyleThatChangesNothingIsNoStep) {
    place({{Rgb{}, BlurShape{{0, 0}, {50, 50}}}, line(4)}, 0);
    EXPECT_FALSE(recolour_selection(state, GREEN));
    EXPECT_FALSE(set_selection_width(state, 9));
    EXPECT_FALSE(set_selection_opacity(state, 0.5f));
    state.selection.index = 1;
    EXPECT_FALSE(set_selection_width(state, 4));
    EXPECT_TRUE(state.history.edits.empty());
}

// The mask moves down to index 0 when the line goes. Were the old index kept, the selection would
// now point at the mask and the second delete would remove it.
TEST_F(Selection, DeletingTakesTheSelectionAlong) {
    place({line(4), mask({0, 0}, {9, 9})}, 0);
    ASSERT_TRUE(delete_selection(state));
    EXPECT_FALSE(state.selection.index.has_value());
    EXPECT_EQ(shapes_text(state.history.shapes), shapes_text({mask({0, 0}, {9, 9})}));
    EXPECT_FALSE(delete_selection(state));
}

// Text opened again

TEST_F(Selection, AReopenedTextHoldsItsTextAndIsLeftOutOfTheDrawing) {
    place({line(4), {GREEN, TextShape{49, {30, 40}, "note"}}}, 1);
    EXPECT_FALSE(reopen_text(state, 0)); // a line is no text
    ASSERT_TRUE(reopen_text(state, 1));
    EXPECT_TRUE(state.text_active);
    EXPECT_EQ(state.text_buffer, "note");
    EXPECT_EQ(state.text_anchor, (Point{30, 40}));
    EXPECT_EQ(hidden_shape(state), 1u);
    // No box around a text being typed: the selection made way for the typing.
    EXPECT_FALSE(state.selection.index.has_value());
    EXPECT_FALSE(selection_layout(state).has_value());
}

// The text is between two lines to show that committing replaces it at its own index and does not
// put it on top. Colour and size come from the shape, not from the current tool settings.
TEST_F(Selection, AnEditedTextKeepsItsPlaceColourAndSize) {
    place({line(4), {GREEN, TextShape{49, {30, 40}, "note"}}, line(8)}, 1);
    ASSERT_TRUE(reopen_text(state, 1));
    state.text_buffer += " two";
    ASSERT_TRUE(commit_text_edit(state));
    EXPECT_FALSE(state.text_active);
    EXPECT_TRUE(state.text_buffer.empty());
    EXPECT_FALSE(hidden_shape(state).has_value());
    EXPECT_EQ(shape_text(state.history.shapes[1]),
              shape_text({GREEN, TextShape{49, {30, 40}, "note two"}}));
}

// Cancelling ignores the buffer. Committing trims it first, so \" note \" equals the old text: the
// call returns true because an edit was open, yet no step is recorded. With nothing open, both
// calls return false.
TEST_F(Selection, EscOrTheSameTextLeavesTheShapeAsItWasWithoutAStep) {
    const Shape note{GREEN, TextShape{49, {30, 40}, "note"}};
    place({note}, 0);
    ASSERT_TRUE(reopen_text(state, 0));
    state.text_buffer = "changed";
    ASSERT_TRUE(cancel_text_edit(state));
    EXPECT_FALSE(state.text_active);
    EXPECT_EQ(shape_text(state.history.shapes[0]), shape_text(note));
    ASSERT_TRUE(reopen_text(state, 0));
    state.text_buffer = " note ";
    ASSERT_TRUE(commit_text_edit(state));
    EXPECT_EQ(shape_text(state.history.shapes[0]), shape_text(note));
    EXPECT_TRUE(state.history.edits.empty());
    EXPECT_FALSE(commit_text_edit(state)); // nothing open any more
    EXPECT_FALSE(cancel_text_edit(state));
}

// Badges

uint64_t number_at(const OverlayState& state, size_t i) {
    return std::get<BadgeShape>(state.history.shapes[i].data).number;
}

// Starts each test with badges 1, 2 and 3 at x 100, 200 and 300, and the counter at 4.
class Badges : public Selection {
protected:
    void SetUp() override {
        // The override replaces the base version, so the window reset has to be called by hand.
        Selection::SetUp();
        for (float x : {100.0f, 200.0f, 300.0f}) {
            // Goes through push_shape and not place, because pushing a badge is what moves the
            // counter on.
            push_shape(state.history, badge({x, 100}, {x, 100}, state.history.next_badge));
        }
        // A fatal failure in SetUp keeps the test body from running on a wrong starting state.
        ASSERT_EQ(state.history.next_badge, 4u);
    }
};

// The counter belongs to placing badges, so moving one leaves it at 4, and so does undoing and
// redoing that move.
TEST_F(Badges, KeepTheirNumbersWhenMovedAndTheCounterStays) {
    state.selection.index = 1;
    ASSERT_TRUE(drag_by(state, {200, 100}, {0, 200}));
    EXPECT_EQ(number_at(state, 0), 1u);
    EXPECT_EQ(number_at(state, 1), 2u);
    EXPECT_EQ(number_at(state, 2), 3u);
    EXPECT_EQ(std::get<BadgeShape>(state.history.shapes[1].data).centre, (Point{200, 300}));
    EXPECT_EQ(state.history.next_badge, 4u);
    undo(state.history);
    redo(state.history);
    EXPECT_EQ(state.history.next_badge, 4u);
}

// Numbers are stored in the badges and are not derived from their position: without the middle one
// the list reads 1, 3. Deleting is an edit and leaves the counter at 4.
TEST_F(Badges, DeletingOneLeavesTheOthersNumbersAndTheCounter) {
    state.selection.index = 1;
    ASSERT_TRUE(delete_selection(state));
    ASSERT_EQ(state.history.shapes.size(), 2u);
    EXPECT_EQ(number_at(state, 0), 1u);
    EXPECT_EQ(number_at(state, 1), 3u);
    EXPECT_EQ(state.history.next_badge, 4u);
    // The next badge goes on counting; undoing it and the deletion brings number 2 back
    // where it was.
    push_shape(state.history, badge({400, 100}, {400, 100}, state.history.next_badge));
    EXPECT_EQ(number_at(state, 2), 4u);
    // Undoing a placed badge does give its number back, so the counter returns to 4, unlike after
    // a deletion.
    undo(state.history);
    EXPECT_EQ(state.history.next_badge, 4u);
    EXPECT_EQ(undo(state.history), Undone::edit);
    ASSERT_EQ(state.history.shapes.size(), 3u);
    EXPECT_EQ(number_at(state, 1), 2u);
    EXPECT_EQ(state.history.next_badge, 4u);
    // Deleting the last badge does not give its number back either.
    state.selection.index = 2;
    ASSERT_TRUE(delete_selection(state));
    EXPECT_EQ(state.history.next_badge, 4u);
}

// Blur regions stay secure: moved, they show the blurred capture of their new place.

TEST_F(Selection, AMovedBlurShowsTheBlurredCopyOfItsNewPlace) {
    place({{Rgb{}, BlurShape{{100, 100}, {200, 150}}}}, 0);
    ASSERT_TRUE(drag_by(state, {150, 120}, {50, 30}));
    const auto& blur = std::get<BlurShape>(state.history.shapes[0].data);
    EXPECT_EQ(normalized_rect(blur.start, blur.end), (Rect{150, 130, 250, 180}));
}

} // namespace
} // namespace zeplar
