/*
 * Feeds presses, moves, releases and wheel turns straight into the overlay's input handlers and
 * checks what they leave behind. No event loop is involved: a test arranges one OverlayState by
 * hand, calls the handlers in the order a user's hand would, then reads the state, the shape
 * history, the toast and the fake window's call log. The shared fixture rebuilds that state and
 * resets the fakes before each test, so tests do not depend on their order. Parameterised suites
 * keep a rule in one test body and its boundary values in a table. The bool from a move tells
 * whether a new frame is wanted, which is how the repaint rules are checked.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/pointer.h"
#include "render/frame.h"
#include "settings/settings.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using fake::near;

// Value-initialised, so it stands for a release with no modifier key down.
constexpr Modifiers NONE{};
// Lies 100 s past the clock's epoch, so it differs from a default-constructed TimePoint and a time
// set to T0 cannot be mistaken for an unset one.
const TimePoint T0 = TimePoint{} + 100s;

// Counts entries equal to the whole string, so a call logged with an argument, such as "cursor
// none", has to be given in full. The log is reset in SetUp, so the count covers the current test.
size_t logged(const std::string& call) {
    const auto& calls = fake::window_log().calls;
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// Turns a missing toast into a visible text, so one comparison covers both "no toast" and "this
// toast". An empty toast text would still differ from a missing one.
std::string toast(const OverlayState& s) {
    return s.toast_text.value_or("<none>");
}

// Makes a recognisable fake cursor from a small number. The value is compared and not
// dereferenced; 0 gives the null handle that the cursor tests use for "no cursor".
CursorHandle handle(uintptr_t n) {
    return reinterpret_cast<CursorHandle>(n);
}

// A 200 x 100 overlay whose frozen screen has a different colour in every pixel, with the
// toolbar at its usual top-left place.
class Mouse : public ::testing::Test {
protected:
    // The fakes and the settings cache live outside the fixture, so a new fixture object does not
    // clear them; they are reset here before the state is built.
    void SetUp() override {
        fake::reset_files();
        fake::reset_window();
        fake::reset_run_key();
        fake::reset_screen();
        forget_cached_settings();
        fake::set_now(T0);
        // This flag is global and not part of s. RightButtonWhenIdleActsAsEsc ends with it false,
        // so it has to be set again for the next test.
        OVERLAY_VISIBLE = true;
        // Replaces the whole state, so the assignments below must stay after it or they would be
        // lost.
        s = fake::drawing_state(200, 100);
        // Four bytes per pixel, rows packed without padding. Pixel (3, 4) therefore starts at byte
        // (4 * 200 + 3) * 4 = 3212.
        s.screen_pixels.resize(200 * 100 * 4);
        for (uint32_t y = 0; y < 100; ++y) {
            for (uint32_t x = 0; x < 200; ++x) {
                uint8_t* p = &s.screen_pixels[(y * 200 + x) * 4];
                p[0] = static_cast<uint8_t>(x);     // blue
                p[1] = static_cast<uint8_t>(y);     // green
                // The sum reaches 199 + 99 = 298, so the cast wraps for the far corner: red there
                // is 298 - 256 = 42. Colours stay unique because blue and green alone already give
                // x and y.
                p[2] = static_cast<uint8_t>(x + y); // red
                p[3] = 255;
            }
        }
        s.ui.language = Language::English;
        // The toolbar covers x 20 to 140 and y 30 to 78. Tests that mean to draw start at x 150 or
        // more, or at y 80 or more, to stay clear of it; changing these four values can turn their
        // presses into toolbar clicks.
        s.ui.toolbar_x = 20;
        s.ui.toolbar_y = 30;
        s.ui.toolbar_width = 120;
        s.ui.toolbar_height = 48;
        // Three different channels, so a mix-up of red, green and blue shows.
        s.ui.colour = Rgb{10, 20, 30};
        s.ui.stroke_width = 6;
        s.ui.opacity = 0.5f;
        // Five different handles let a test tell which cursor was picked. Number 0 is left out
        // because it means no cursor.
        s.cursors = Cursors{handle(1), handle(2), handle(3), handle(4), handle(5)};
    }
    // Drops the cache here too, so settings read during the last test of this fixture do not reach
    // tests that use other fixtures.
    void TearDown() override { forget_cached_settings(); }

    // Sets both the tool in effect and the chosen one, as when no spring is active. Spring tests
    // call this first and then change s.ui.tool and s.temporary_tool, which leaves selected_tool
    // as the one to return to.
    void use(ToolKind tool) {
        s.ui.tool = tool;
        s.selected_tool = tool;
    }
    // One press, one move to the midpoint, one release. The handlers see the end point for the
    // first time at the release, so a shape that ends there must have taken it from the release
    // and not from the last move.
    void drag(Point from, Point to, Modifiers at_release = NONE) {
        on_left_button_down(s, from);
        on_pointer_move(s, Point{(from.x + to.x) / 2, (from.y + to.y) / 2});
        on_left_button_up(s, to, at_release);
    }

    // Filled by SetUp. GoogleTest builds a new fixture object for each test, so shapes and flags
    // do not carry over.
    OverlayState s;
};

// ---- shapes from drags --------------------------------------------------------------------

struct DragCase {
    // Becomes the end of the test's name, so it must be unique within its suite and made of
    // letters, digits and underscores.
    const char* name;
    ToolKind tool;
    // Looks at the parts that belong to one kind of shape; the test body checks what the kinds
    // share.
    std::function<void(const Shape&)> check;
};

// The drag runs 35 right and 7 down. The unequal distances make swapped ends or swapped axes
// visible.
const Point FROM{150, 85};
const Point TO{185, 92};

class Drags : public Mouse, public ::testing::WithParamInterface<DragCase> {};

// The one body covers what the drawing tools have in common: the drag ends, exactly one shape is
// stored, and the mouse is captured and released once. The table entry then checks the details of
// the shape.
TEST_P(Drags, MakeTheToolsShapeWithTheCurrentLookEndingAtTheRelease) {
    use(GetParam().tool);
    drag(FROM, TO);
    EXPECT_FALSE(s.drawing);
    // An ASSERT, since the lines below index the first shape and would read past the end of an
    // empty list.
    ASSERT_EQ(s.history.shapes.size(), 1u);
    GetParam().check(s.history.shapes[0]);
    // The colour is left unchecked for blur; its entry in the table checks the two corners
    // instead.
    if (GetParam().tool != ToolKind::blur) {
        EXPECT_EQ(s.history.shapes[0].colour, (Rgb{10, 20, 30}));
    }
    // Capture keeps the moves and the release coming when the pointer leaves the window. The two
    // counts must match, or the mouse would stay captured after the drag.
    EXPECT_EQ(logged("capture"), 1u);
    EXPECT_EQ(logged("release_capture"), 1u);
}

// Records a readable failure when the shape is of another kind; std::get then throws, which ends
// the check before a wrong member is read. The reference points into the shape, so it is valid
// only while the history is left alone.
template <typename T>
const T& as(const Shape& shape) {
    EXPECT_TRUE(std::holds_alternative<T>(shape.data));
    return std::get<T>(shape.data);
}

// Curve, text, snip and pipette are absent because a single drag does not make a shape with them;
// they have their own tests below.
INSTANTIATE_TEST_SUITE_P(Mouse, Drags,
                         ::testing::Values(DragCase{"freehand", ToolKind::freehand,
                                                    [](const Shape& sh) {
                                                        const auto& f = as<FreehandShape>(sh);
                                                        // the press and the move; the release point
                                                        // is not added
                                                        ASSERT_EQ(f.points.size(), 2u);
                                                        // The second point would be the midpoint that drag()
                                                        // passes, (167.5, 88.5).
                                                        EXPECT_EQ(f.points[0], FROM);
                                                        EXPECT_FLOAT_EQ(f.width, 6);
                                                        EXPECT_FLOAT_EQ(f.opacity, 0.5f);
                                                    }},
                                           DragCase{"line", ToolKind::line,
                                                    [](const Shape& sh) {
                                                        const auto& l = as<LineShape>(sh);
                                                        EXPECT_EQ(l.start, FROM);
                                                        EXPECT_EQ(l.end, TO);
                                                        EXPECT_FLOAT_EQ(l.width, 6);
                                                        EXPECT_FLOAT_EQ(l.opacity, 0.5f);
                                                    }},
                                           DragCase{"rectangle", ToolKind::rectangle,
                                                    [](const Shape& sh) {
                                                        const auto& r = as<RectangleShape>(sh);
                                                        // Rectangle and mask share one shape type, and this
                                                        // flag is what tells them apart.
                                                        EXPECT_FALSE(r.filled);
                                                        EXPECT_EQ(r.start, FROM);
                                                        EXPECT_EQ(r.end, TO);
                                                    }},
                                           DragCase{"mask", ToolKind::filled_rectangle,
                                                    [](const Shape& sh) {
                                                        const auto& r = as<RectangleShape>(sh);
                                                        EXPECT_TRUE(r.filled);
                                                        EXPECT_FLOAT_EQ(r.opacity, 0.5f);
                                                    }},
                                           DragCase{"circle", ToolKind::circle,
                                                    [](const Shape& sh) {
                                                        const auto& e = as<EllipseShape>(sh);
                                                        EXPECT_EQ(e.start, FROM);
                                                        EXPECT_EQ(e.end, TO);
                                                    }},
                                           DragCase{"arrow", ToolKind::arrow,
                                                    [](const Shape& sh) {
                                                        const auto& a = as<ArrowShape>(sh);
                                                        EXPECT_EQ(a.tail, FROM);
                                                        EXPECT_EQ(a.tip, TO);
                                                    }},
                                           DragCase{"badge", ToolKind::badge,
                                                    [](const Shape& sh) {
                                                        const auto& b = as<BadgeShape>(sh);
                                                        EXPECT_EQ(b.centre, FROM);
                                                        // A badge dragged out keeps both ends: the number
                                                        // sits at the press and the release is what it
                                                        // refers to.
                                                        EXPECT_EQ(b.target, TO);
                                                        EXPECT_EQ(b.number, 1u);
                                                    }},
                                           DragCase{"blur", ToolKind::blur,
                                                    [](const Shape& sh) {
                                                        const auto& b = as<BlurShape>(sh);
                                                        EXPECT_EQ(b.start, FROM);
                                                        EXPECT_EQ(b.end, TO);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClickCase {
    const char* name;
    ToolKind tool;
    // Shapes expected in the history after the click, 0 or 1. It also decides whether undo must be
    // available.
    size_t shapes;
};

class ClickWithoutMoving : public Mouse, public ::testing::WithParamInterface<ClickCase> {};

// Press and release fall on the same point with no move between. The pen then has the single point
// of the press, which is not kept as a stroke, and a curve of length 0 is not over the limit for
// bending. The other tools keep their zero-size shape.
TEST_P(ClickWithoutMoving, MakesAZeroSizeShapeExceptPenAndCurve) {
    use(GetParam().tool);
    on_left_button_down(s, {160, 90});
    on_left_button_up(s, {160, 90}, NONE);
    EXPECT_EQ(s.history.shapes.size(), GetParam().shapes);
    EXPECT_FALSE(s.curve_pending);
    // can_undo is read after a frame has been drawn, so the check is on the toolbar state which
    // that frame leaves.
    render_frame(s);
    EXPECT_EQ(s.ui.can_undo, GetParam().shapes == 1);
}

INSTANTIATE_TEST_SUITE_P(Mouse, ClickWithoutMoving,
                         ::testing::Values(ClickCase{"freehand", ToolKind::freehand, 0},
                                           ClickCase{"line", ToolKind::line, 1},
                                           ClickCase{"rectangle", ToolKind::rectangle, 1},
                                           ClickCase{"mask", ToolKind::filled_rectangle, 1},
                                           ClickCase{"circle", ToolKind::circle, 1},
                                           ClickCase{"arrow", ToolKind::arrow, 1},
                                           ClickCase{"badge", ToolKind::badge, 1},
                                           ClickCase{"curve", ToolKind::curve, 0},
                                           ClickCase{"blur", ToolKind::blur, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// at(0) throws if no shape was made, where operator[] would be undefined behaviour.
TEST_F(Mouse, ZeroLengthLineEndsWhereItStarts) {
    use(ToolKind::line);
    on_left_button_down(s, {160, 90});
    on_left_button_up(s, {160, 90}, NONE);
    const auto& line = std::get<LineShape>(s.history.shapes.at(0).data);
    EXPECT_EQ(line.start, line.end);
}

// Repeated points are not filtered out: the press gives 1 point and the loop 5 * 2, so 11 in
// total. The release at (160, 80) adds none, as the shape's own count shows.
TEST_F(Mouse, EveryPenMoveAddsAPointAndTheStrokeIsCopiedIntoTheShape) {
    use(ToolKind::freehand);
    on_left_button_down(s, {150, 80});
    for (int i = 1; i <= 5; ++i) {
        on_pointer_move(s, {150.0f + static_cast<float>(i), 80});
        on_pointer_move(s, {150.0f + static_cast<float>(i), 80}); // the same point again
    }
    EXPECT_EQ(s.stroke_points.size(), 11u);
    on_left_button_up(s, {160, 80}, NONE);
    EXPECT_EQ(std::get<FreehandShape>(s.history.shapes.at(0).data).points.size(), 11u);
}

// The press stores one point whatever the tool, and moves add more only for the pen. The release
// of the line leaves that point in stroke_points, so a count of 1 at the end means the move
// without a button added nothing; a stray point would make it 2.
TEST_F(Mouse, PointsAreAddedOnlyWhileThePenDrags) {
    use(ToolKind::line);
    on_left_button_down(s, {150, 80});
    on_pointer_move(s, {160, 85});
    EXPECT_EQ(s.stroke_points.size(), 1u);
    on_left_button_up(s, {170, 85}, NONE);
    use(ToolKind::freehand);
    on_pointer_move(s, {171, 85}); // no drag
    EXPECT_EQ(s.stroke_points.size(), 1u);
}

// The kind is read from s.ui.tool when the button goes up, not when it went down. A tool that
// changes in mid-drag therefore decides what the drag becomes.
TEST_F(Mouse, ShapeKindFollowsTheToolAtRelease) {
    use(ToolKind::freehand);
    on_left_button_down(s, {150, 80});
    s.ui.tool = ToolKind::arrow; // a spring taken during the drag
    s.temporary_tool = ToolKind::arrow;
    on_left_button_up(s, {180, 90}, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::arrow);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand); // no key, no modifier: the spring ends

    // The arrow from the first half is still in the history, so a count of 1 afterwards means that
    // this second drag added nothing.
    on_left_button_down(s, {150, 80});
    s.ui.tool = ToolKind::snip;
    on_left_button_up(s, {180, 90}, NONE);
    EXPECT_EQ(s.history.shapes.size(), 1u); // snip in effect at release: no shape
}

struct SpringEnd {
    const char* name;
    // Whether the key that started the spring is still down when the button is released.
    bool key_held;
    Modifiers at_release;
    // True when the release must bring back the chosen tool, false when the temporary one stays.
    bool ends;
};

class SpringAtRelease : public Mouse, public ::testing::WithParamInterface<SpringEnd> {};

// A spring is a tool in effect for a while: s.ui.tool and s.temporary_tool hold it, and
// selected_tool keeps the one to go back to. Here the line is sprung over the circle. The release
// ends it only if nothing is held that would keep it.
TEST_P(SpringAtRelease, EndsOnlyWithNoKeyAndNoModifierDown) {
    use(ToolKind::circle);
    s.ui.tool = ToolKind::line;
    s.temporary_tool = ToolKind::line;
    if (GetParam().key_held) {
        // Both fields are set by hand, as no key event is sent. Together they describe a key that
        // is still held.
        s.held_since = T0;
        s.held_key = 'L';
    }
    drag({150, 80}, {180, 90}, GetParam().at_release);
    EXPECT_EQ(s.ui.tool, GetParam().ends ? ToolKind::circle : ToolKind::line);
    // Both branches must have the same type; the second one deduces ByteOptional<ToolKind> from
    // its argument.
    EXPECT_EQ(s.temporary_tool,
              GetParam().ends ? ByteOptional<ToolKind>() : ByteOptional(ToolKind::line));
}

// The modifier flags come in the order ctrl, shift, alt. The first two keep the spring alive, alt
// alone does not.
INSTANTIATE_TEST_SUITE_P(
    Mouse, SpringAtRelease,
    ::testing::Values(SpringEnd{"nothing_down", false, NONE, true},
                      SpringEnd{"key_held", true, NONE, false},
                      SpringEnd{"shift", false, {false, true, false}, false},
                      SpringEnd{"ctrl", false, {true, false, false}, false},
                      SpringEnd{"alt_does_not_count", false, {false, false, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Three drags give 1, 2, 3; the undo takes 3 away and the next drag gets 3 again. A counter that
// only goes up would give 4.
TEST_F(Mouse, BadgesAreNumberedOnAndTheNumberComesBackAfterAnUndo) {
    use(ToolKind::badge);
    for (int i = 0; i < 3; ++i) {
        drag({150, 80}, {170, 90});
    }
    undo(s.history);
    drag({150, 80}, {170, 90});
    ASSERT_EQ(s.history.shapes.size(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<BadgeShape>(s.history.shapes[i].data).number, i + 1);
    }
    // A new shape after an undo drops what could have been redone, so the undone badge cannot come
    // back beside the new one with the same number.
    EXPECT_TRUE(s.history.redo.empty());
}

// ---- curve --------------------------------------------------------------------------------

struct CurveCase {
    const char* name;
    Point end;
    // Whether the curve is now waiting for the click that bends it.
    bool pending;
};

class CurveThreshold : public Mouse, public ::testing::WithParamInterface<CurveCase> {};

// The length is the straight distance from press to release and must be strictly more than 5. A
// drag that is too short leaves no shape, no waiting curve and no message; a long one also stores
// no shape yet, since the bend is still missing.
TEST_P(CurveThreshold, OnlyADragLongerThanFivePixelsWaitsForTheBend) {
    use(ToolKind::curve);
    on_left_button_down(s, {150, 80});
    on_left_button_up(s, GetParam().end, NONE);
    EXPECT_EQ(s.curve_pending, GetParam().pending);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(toast(s),
              GetParam().pending ? "Move mouse to bend curve, then click to place!" : "<none>");
}

// The diagonal case is sqrt(3 * 3 + 4 * 4) = 5, so it would pass a test on the sum of both
// distances (7) but must fail here. The 155.1 leaves room for float rounding.
INSTANTIATE_TEST_SUITE_P(Mouse, CurveThreshold,
                         ::testing::Values(CurveCase{"exactly_5", {155, 80}, false},
                                           CurveCase{"diagonal_5", {153, 84}, false},
                                           CurveCase{"just_over_5", {155.1f, 80}, true},
                                           CurveCase{"long", {190, 95}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Placing a curve takes a drag for its two ends and then one press for the bend. That press
// finishes the curve and starts no drag of its own.
TEST_F(Mouse, TheBendingClickPlacesACurveThroughThatPoint) {
    use(ToolKind::curve);
    s.ui.language = Language::Hungarian;
    on_left_button_down(s, {100, 80});
    on_left_button_up(s, {180, 80}, NONE);
    ASSERT_TRUE(s.curve_pending);
    s.ui.stroke_width = 9; // the look of the placing moment counts
    on_pointer_move(s, {140, 40});
    on_left_button_down(s, {140, 40});
    EXPECT_FALSE(s.curve_pending);
    EXPECT_FALSE(s.drawing);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    const auto& c = std::get<CurveShape>(s.history.shapes[0].data);
    EXPECT_EQ(c.start, (Point{100, 80}));
    EXPECT_EQ(c.end, (Point{180, 80}));
    // The control point is worked out so that the curve passes through the click: twice the click
    // minus the middle of the two ends. For x that is 2 * 140 - 140 = 140, for y 2 * 40 - 80 = 0.
    EXPECT_EQ(c.control, (Point{140, 0}));
    EXPECT_FLOAT_EQ(c.width, 9);
    // the middle of the quadratic curve is the click
    const Point mid{0.25f * c.start.x + 0.5f * c.control.x + 0.25f * c.end.x,
                    0.25f * c.start.y + 0.5f * c.control.y + 0.25f * c.end.y};
    EXPECT_TRUE(near(mid, Point{140, 40}));
    EXPECT_EQ(toast(s), "Ív rögzítve");
    on_left_button_up(s, {140, 40}, NONE); // the release after placing makes nothing more
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

// A waiting curve takes the next press before the toolbar gets to see it. Otherwise the click
// would press a button or grab the toolbar and the curve would stay unfinished.
TEST_F(Mouse, AClickOnTheToolbarWhileACurveWaitsPlacesTheCurve) {
    use(ToolKind::curve);
    on_left_button_down(s, {100, 90});
    on_left_button_up(s, {180, 90}, NONE);
    const Point on_toolbar{60, 50};
    // Makes sure the point really is on the toolbar; if the layout moved, the test would pass
    // without testing anything.
    ASSERT_TRUE(pointer_over_ui(s.ui, on_toolbar));
    on_left_button_down(s, on_toolbar);
    EXPECT_FALSE(s.curve_pending);
    EXPECT_FALSE(s.drawing);
    EXPECT_EQ(s.ui.tool, ToolKind::curve);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::curve);
}

// ---- snip ---------------------------------------------------------------------------------

struct SnipCase {
    const char* name;
    Point from;
    Point to;
    // Whether the drag leaves a valid selection.
    bool selected;
};

class SnipSize : public Mouse, public ::testing::WithParamInterface<SnipCase> {};

// Both sides must be strictly over 10. The drag ends and the mouse is released in either case; a
// snip adds nothing to the shape history.
TEST_P(SnipSize, OnlyADragOverTenByTenSelects) {
    use(ToolKind::snip);
    on_left_button_down(s, GetParam().from);
    EXPECT_TRUE(s.snip_dragging);
    on_pointer_move(s, GetParam().to);
    on_left_button_up(s, GetParam().to, NONE);
    EXPECT_FALSE(s.snip_dragging);
    EXPECT_EQ(s.snip_rect_valid, GetParam().selected);
    if (GetParam().selected) {
        // The stored rectangle has its corners in order, so the drag up and to the left must give
        // the same one as the drag down and to the right.
        EXPECT_EQ(s.snip_rect, normalized_rect(GetParam().from, GetParam().to));
    }
    EXPECT_EQ(logged("release_capture"), 1u);
    EXPECT_TRUE(s.history.shapes.empty());
}

// The 10x50 and 50x10 cases each miss the limit on one side only, which shows that area does not
// count. The drag up and to the left has differences of -11, so the size must be taken without its
// sign.
INSTANTIATE_TEST_SUITE_P(Mouse, SnipSize,
                         ::testing::Values(SnipCase{"11x11", {150, 80}, {161, 91}, true},
                                           SnipCase{"10x50", {150, 30}, {160, 80}, false},
                                           SnipCase{"50x10", {100, 80}, {150, 90}, false},
                                           SnipCase{"11x11_up_left", {161, 91}, {150, 80}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first drag is 50 by 15 and so selects. The next press clears that at once, before it is
// known whether the new drag will be large enough.
TEST_F(Mouse, ANewSnipPressDropsTheOldSelection) {
    use(ToolKind::snip);
    drag({100, 80}, {150, 95});
    ASSERT_TRUE(s.snip_rect_valid);
    on_left_button_down(s, {160, 85});
    EXPECT_FALSE(s.snip_rect_valid);
    EXPECT_TRUE(s.snip_dragging);
}

// ---- pipette ------------------------------------------------------------------------------

TEST_F(Mouse, PipetteSamplesUnderTheToolbarFromItsPicture) {
    use(ToolKind::rectangle);
    // Called before the picture is replaced below, so that starting the pipette cannot overwrite
    // the test's own picture.
    start_pipette(s, ToolKind::rectangle);
    // The pipette's picture differs from the frozen screen at the toolbar.
    s.pipette_pixels = s.screen_pixels;
    // Pixel (60, 50), the point clicked below. Its bytes are stored blue first, so 0C, B0, FA must
    // come back as red FA, green B0, blue 0C.
    uint8_t* p = &(*s.pipette_pixels)[(50 * 200 + 60) * 4];
    p[0] = 0x0C;
    p[1] = 0xB0;
    p[2] = 0xFA;
    const Point on_toolbar{60, 50};
    ASSERT_TRUE(pointer_over_ui(s.ui, on_toolbar));
    on_left_button_down(s, on_toolbar);
    EXPECT_EQ(s.ui.colour, (Rgb{0xFA, 0xB0, 0x0C}));
    // The picker's value has to follow the sampled colour. It is the largest channel over 255,
    // here 250 / 255 or about 0.98.
    EXPECT_NEAR(s.ui.value, 0xFA / 255.0f, 1e-5);
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    // The picture is needed only while sampling and is let go with it.
    EXPECT_FALSE(s.pipette_pixels.has_value());
    EXPECT_EQ(toast(s), "Sampled color: #FAB00C (Rectangle)");
    EXPECT_FALSE(s.drawing);
}

// Here the pipette is switched on by hand, with the blur as the tool to return to. Small channels
// show that each one is padded to two hex digits: red 7 is written 07.
TEST_F(Mouse, PipetteMessageInHungarianNamesTheToolNowInEffect) {
    s.ui.language = Language::Hungarian;
    s.ui.tool = ToolKind::pipette;
    s.tool_before_pipette = ToolKind::blur;
    on_left_button_down(s, {3, 4}); // screen pixel: blue 3, green 4, red 7
    EXPECT_EQ(toast(s), "Szín mintavételezve: #070403 (Elmosás)");
}

struct SampleCase {
    const char* name;
    // Position in overlay pixels; it may have fractions or lie outside the overlay.
    Point at;
    Rgb expected;
};

class Sampling : public Mouse, public ::testing::WithParamInterface<SampleCase> {};

// Rounding comes first and clamping second: 99.6 becomes 100 and is then brought back to row 99,
// and -0.5 becomes -1 and then 0. Clamping keeps the position inside the 200 x 100 pixels, so
// there is always a pixel to read.
TEST_P(Sampling, RoundsHalvesAwayFromZeroAndClampsToTheOverlay) {
    EXPECT_EQ(sample_colour(s, GetParam().at), GetParam().expected);
}

// The colour SetUp gives to a pixel, in red, green, blue order where the buffer has blue first.
// The cast wraps red just as SetUp does, so pixel (199, 99) has red 42 in both.
Rgb screen_at(uint32_t x, uint32_t y) {
    return Rgb{static_cast<uint8_t>(x + y), static_cast<uint8_t>(y), static_cast<uint8_t>(x)};
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, Sampling,
    ::testing::Values(SampleCase{"exact", {12, 7}, screen_at(12, 7)},
                      SampleCase{"halves_up", {12.5f, 7.5f}, screen_at(13, 8)},
                      SampleCase{"below_half", {12.49f, 7.49f}, screen_at(12, 7)},
                      SampleCase{"negative_clamps", {-30, -0.5f}, screen_at(0, 0)},
                      SampleCase{"past_the_edge", {500, 99.6f}, screen_at(199, 99)},
                      SampleCase{"bottom_right", {199.4f, 99.4f}, screen_at(199, 99)}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixel 9 takes bytes 36 to 39 and is the last one inside the 40-byte picture; pixel 10 starts at
// byte 40, so the screen is used instead.
TEST_F(Mouse, SamplingFallsBackFromAShortPictureToTheScreenThenToWhite) {
    s.pipette_pixels = PixelBuffer(4 * 10, 0x11); // ten pixels only
    EXPECT_EQ(sample_colour(s, {9, 0}), (Rgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(sample_colour(s, {10, 0}), screen_at(10, 0));
    // Leaves 50 rows, or 40000 bytes. Pixel (10, 60) would start at byte 48040, past the end of
    // both buffers, and white is the last resort.
    s.screen_pixels.resize(200 * 50 * 4);
    EXPECT_EQ(sample_colour(s, {10, 60}), (Rgb{255, 255, 255}));
    // With no width there is no column to clamp to. The ten-pixel picture does hold a pixel (0,
    // 0), so white here shows that the size is checked before the buffers.
    s.width = 0;
    EXPECT_EQ(sample_colour(s, {0, 0}), (Rgb{255, 255, 255}));
}

// While the pipette is in effect the system cursor is hidden, and the move asks for a frame so
// that what is painted can follow the pointer.
TEST_F(Mouse, MovesWithThePipetteHideTheCursorAndRepaint) {
    s.ui.tool = ToolKind::pipette;
    EXPECT_TRUE(on_pointer_move(s, {30, 40}));
    EXPECT_EQ(fake::window_log().calls.back(), "cursor none");
    EXPECT_EQ(s.mouse, (Point{30, 40}));
}

// ---- wheel --------------------------------------------------------------------------------

struct WheelCase {
    const char* name;
    float width;
    // 120 is one full notch; a finer wheel can send less.
    int16_t delta;
    float expected;
};

class Wheel : public Mouse, public ::testing::WithParamInterface<WheelCase> {};

// The step is the number of whole notches but at least one, so 240 moves the width by 2 and 60
// still moves it by 1. The result is kept within 1 and 32.
TEST_P(Wheel, StepsByNotchesAtLeastOneAndClamps) {
    s.ui.stroke_width = GetParam().width;
    EXPECT_TRUE(on_wheel(s, GetParam().delta));
    EXPECT_FLOAT_EQ(s.ui.stroke_width, GetParam().expected);
    EXPECT_EQ(toast(s),
              "Stroke width: " + std::to_string(static_cast<int>(GetParam().expected)) + " px");
}

// Going from 31 by 480 would give 35 and stops at 32. A width of 40 from a preset is brought down
// to 32 even though the wheel turns up. A delta of 0 takes the downward step, from 4 to 3.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Wheel,
    ::testing::Values(WheelCase{"plus_240", 4, 240, 6}, WheelCase{"plus_60", 4, 60, 5},
                      WheelCase{"minus_60", 4, -60, 3}, WheelCase{"minus_360", 10, -360, 7},
                      WheelCase{"zero_counts_as_down", 4, 0, 3}, WheelCase{"at_32", 32, 120, 32},
                      WheelCase{"to_32", 31, 480, 32}, WheelCase{"at_1", 1, -120, 1},
                      WheelCase{"unclamped_preset", 40, 120, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// With text in use the toast shows the font size as well, because the size depends on the stroke
// width: one pixel of width, from 3 to 4, takes it from 24.5 to 28 pt.
TEST_F(Mouse, WheelWithTheTextToolShowsTheFontSize) {
    s.ui.tool = ToolKind::text;
    s.ui.stroke_width = 3;
    on_wheel(s, 120);
    EXPECT_EQ(toast(s), "Font size: 28 pt  |  Stroke width: 4 px");
    s.ui.tool = ToolKind::line;
    s.text_active = true; // typing with another tool in effect counts too
    s.ui.language = Language::Hungarian;
    on_wheel(s, -120);
    EXPECT_EQ(toast(s), "Betűméret: 25 pt  |  Vonalvastagság: 3 px"); // 24.5, halves away from zero
    s.text_active = false;
    on_wheel(s, -120);
    EXPECT_EQ(toast(s), "Vonalvastagság: 2 px");
}

// The wheel is not blocked by a dialog, unlike the left button; the fixture's width of 6 becomes
// 7.
TEST_F(Mouse, WheelWorksWhileADialogIsOpen) {
    s.dialog = DialogKind::settings;
    on_wheel(s, 120);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 7);
}

// ---- right button -------------------------------------------------------------------------

TEST_F(Mouse, RightButtonDuringADragCancelsItAndKeepsTheSpring) {
    // The circle is the chosen tool and the arrow is sprung over it, with no key held. An ordinary
    // release would therefore end the spring.
    use(ToolKind::circle);
    s.ui.tool = ToolKind::arrow;
    s.temporary_tool = ToolKind::arrow;
    on_left_button_down(s, {150, 80});
    s.ui.open_menu = MenuKind::colour; // not touched: the drag is what is cancelled
    on_pointer_move(s, {170, 90});
    on_right_button_down(s);
    EXPECT_FALSE(s.drawing);
    EXPECT_TRUE(s.stroke_points.empty());
    EXPECT_EQ(logged("release_capture"), 1u);
    EXPECT_EQ(s.ui.tool, ToolKind::arrow);
    EXPECT_EQ(s.ui.open_menu, MenuKind::colour);
    // The left button is physically still down after the cancel, so its release arrives later. It
    // must not make a shape or end the spring.
    on_left_button_up(s, {175, 95}, NONE);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(s.ui.tool, ToolKind::arrow); // the release of a cancelled drag does nothing
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
}

// Three presses peel off one layer at a time: the open menu first, then the waiting curve, and
// with nothing left to cancel the overlay itself is hidden. The order matters, since a press that
// closes a menu must not cost the user the curve.
TEST_F(Mouse, RightButtonWhenIdleActsAsEsc) {
    s.ui.open_menu = MenuKind::canvas;
    s.curve_pending = true;
    on_right_button_down(s);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_TRUE(s.curve_pending);
    on_right_button_down(s);
    EXPECT_FALSE(s.curve_pending);
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
    on_right_button_down(s);
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    // One request for focus for each of the three presses.
    EXPECT_EQ(logged("focus"), 3u);
}

// ---- text, dialogs, toolbar drag ----------------------------------------------------------

TEST_F(Mouse, ATextClickOpensEntryAndTheNextCommitsTheFirst) {
    use(ToolKind::text);
    on_left_button_down(s, {150, 80});
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_anchor, (Point{150, 80}));
    EXPECT_FALSE(s.drawing);
    // Written straight into the buffer in place of typing. The spaces at both ends show that the
    // text is trimmed when it is stored.
    s.text_buffer = " first ";
    // The first text has to be stored before the anchor moves. In the other order it would end up
    // at (160, 90) instead of where it was typed.
    on_left_button_down(s, {160, 90});
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(std::get<TextShape>(s.history.shapes[0].data).text, "first");
    EXPECT_EQ(std::get<TextShape>(s.history.shapes[0].data).anchor, (Point{150, 80}));
    EXPECT_TRUE(s.text_active);
    EXPECT_TRUE(s.text_buffer.empty());
    EXPECT_EQ(s.text_anchor, (Point{160, 90}));
}

// The press must not reach the canvas below the dialog, and the release that follows finds no drag
// to finish.
TEST_F(Mouse, AnOpenDialogTakesTheClick) {
    use(ToolKind::line);
    s.dialog = DialogKind::guide;
    on_left_button_down(s, {150, 80});
    on_left_button_up(s, {170, 80}, NONE);
    EXPECT_FALSE(s.drawing);
    EXPECT_TRUE(s.history.shapes.empty());
}

// The toolbar moves by as much as the mouse has moved since the grab: x is 20 + (-300 - 25) = -305
// and y is 30 + (-100 - 40) = -110. The result is not clamped, so the toolbar can leave the
// screen.
TEST_F(Mouse, TheToolbarFollowsItsHandleOffTheScreen) {
    s.toolbar_dragging = true;
    s.toolbar_drag_mouse = {25, 40};
    s.toolbar_drag_origin = {20, 30};
    on_pointer_move(s, {-300, -100});
    EXPECT_FLOAT_EQ(s.ui.toolbar_x, -305);
    EXPECT_FLOAT_EQ(s.ui.toolbar_y, -110);
    on_left_button_up(s, {-300, -100}, NONE);
    EXPECT_FALSE(s.toolbar_dragging);
    EXPECT_EQ(logged("release_capture"), 1u);
}

// The release clears both flags without asking which slider was held, so neither can go on
// following the mouse. The true result asks for a frame.
TEST_F(Mouse, ReleasingASliderEndsBothSliderDrags) {
    s.hue_dragging = true;
    s.shade_dragging = true;
    EXPECT_TRUE(on_left_button_up(s, {10, 10}, NONE));
    EXPECT_FALSE(s.hue_dragging);
    EXPECT_FALSE(s.shade_dragging);
}

// ---- cursors ------------------------------------------------------------------------------

struct CursorCase {
    const char* name;
    // Changes the base state into the situation the case is about.
    std::function<void(OverlayState&)> arrange;
    uintptr_t expected; // 0 none, else the fixture's handle number
};

class CursorChoice : public Mouse, public ::testing::WithParamInterface<CursorCase> {};

// The cursor is chosen from the state alone, so the cases set hover fields directly instead of
// sending moves. Several rules can fit at once, and the first one decides.
TEST_P(CursorChoice, FollowsTheFirstRuleThatApplies) {
    // Set before arrange runs, so a case can still move the pointer elsewhere.
    s.mouse = {150, 20}; // on the canvas
    GetParam().arrange(s);
    EXPECT_EQ(choose_cursor(s), handle(GetParam().expected));
}

// handle numbers: 1 cross, 2 arrow, 3 I-beam, 4 hand, 5 size-all
void selected_snip(OverlayState& s) {
    // The bar is 456 wide and would not fit in the fixture's 200.
    s.width = 500; // room for the bar
    // Takes the toolbar off the left part of the bar. At its usual place it would cover points
    // such as (60, 60), which the tests use for the copy button.
    s.ui.toolbar_x = 300;
    s.ui.tool = ToolKind::snip;
    s.snip_rect_valid = true;
    s.snip_rect = {20, 5, 100, 40}; // bar at (20, 48) to (476, 88)
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, CursorChoice,
    ::testing::Values(
        CursorCase{"dialog_nothing_hovered", [](OverlayState& s) { s.dialog = DialogKind::guide; },
                   2},
        CursorCase{"dialog_button",
                   [](OverlayState& s) {
                       s.dialog = DialogKind::about;
                       s.dialog_hover = DialogHover::close;
                   },
                   4},
        CursorCase{"pipette", [](OverlayState& s) { s.ui.tool = ToolKind::pipette; }, 0},
        CursorCase{"snip_button",
                   [](OverlayState& s) {
                       selected_snip(s);
                       s.snip_bar_hover = SnipBarButton::pdf;
                   },
                   4},
        CursorCase{"snip_bar_between_buttons",
                   [](OverlayState& s) {
                       selected_snip(s);
                       // Lies in the gap between the copy button, which ends at x 114, and the PNG
                       // button, which starts at 118.
                       s.mouse = {116, 50};
                   },
                   2},
        CursorCase{"undo_unavailable",
                   [](OverlayState& s) { s.ui.hovered_button = ToolbarButton::undo; }, 2},
        CursorCase{"undo_available",
                   [](OverlayState& s) {
                       s.ui.hovered_button = ToolbarButton::undo;
                       s.ui.can_undo = true;
                   },
                   4},
        CursorCase{"redo_unavailable",
                   [](OverlayState& s) {
                       s.ui.hovered_button = ToolbarButton::redo;
                       // Undo being available must not make the redo button look usable; can_redo
                       // is what counts there.
                       s.ui.can_undo = true;
                   },
                   2},
        CursorCase{"drag_handle",
                   [](OverlayState& s) { s.ui.hovered_button = ToolbarButton::drag_handle; }, 5},
        CursorCase{"tool_button",
                   [](OverlayState& s) { s.ui.hovered_button = tool_button(ToolKind::circle); }, 4},
        CursorCase{"menu_item", [](OverlayState& s) { s.ui.hovered_menu_item = MenuItemId{}; }, 4},
        CursorCase{"toolbar_background",
                   [](OverlayState& s) {
                       s.mouse = {60, 50};
                   },
                   2},
        CursorCase{"canvas_text", [](OverlayState& s) { s.ui.tool = ToolKind::text; }, 3},
        CursorCase{"canvas_snip", [](OverlayState& s) { s.ui.tool = ToolKind::snip; }, 1},
        CursorCase{"canvas_pen", [](OverlayState&) {}, 0},
        CursorCase{"canvas_blur", [](OverlayState& s) { s.ui.tool = ToolKind::blur; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one pointer from the canvas onto the toolbar. A frame is needed while a painted brush
// moves, and once more to wipe it when the pointer leaves the canvas; after that the system cursor
// is enough.
TEST_F(Mouse, MovesOnTheCanvasWithABrushToolRepaintAndHideTheCursor) {
    use(ToolKind::arrow);
    // Gives the first move a known start, so it is a real change of one pixel.
    s.mouse = {150, 20};
    EXPECT_TRUE(on_pointer_move(s, {151, 20}));
    EXPECT_EQ(fake::window_log().calls.back(), "cursor none");
    EXPECT_FALSE(on_pointer_move(s, {151, 20})); // no movement: no frame
    EXPECT_TRUE(on_pointer_move(s, {60, 50}));   // onto the toolbar: one frame takes the brush away
    ASSERT_NE(fake::window_log().cursor_shown, nullptr);
    EXPECT_EQ(fake::window_log().cursor_shown, choose_cursor(s));
    EXPECT_FALSE(on_pointer_move(s, {61, 50})); // along the toolbar: no frame
}

// These tools use a system cursor, which moves without a frame. The two points differ, so the
// false results do not come from a pointer that stood still.
TEST_F(Mouse, MovesWithTextOrSnipSetTheirCursorWithoutRepainting) {
    use(ToolKind::text);
    EXPECT_FALSE(on_pointer_move(s, {150, 20}));
    EXPECT_EQ(fake::window_log().cursor_shown, handle(3));
    use(ToolKind::snip);
    EXPECT_FALSE(on_pointer_move(s, {151, 20}));
    EXPECT_EQ(fake::window_log().cursor_shown, handle(1));
}

// A frame is wanted when the hovered button changes, not for each move: entering copy and leaving
// it repaint, while moving within it does not.
TEST_F(Mouse, HoveringASnipBarButtonRepaintsOnceAndShowsTheHand) {
    selected_snip(s);
    EXPECT_TRUE(on_pointer_move(s, {60, 60})); // copy button: x 26 to 114, y 52 to 84
    EXPECT_EQ(s.snip_bar_hover, SnipBarButton::copy);
    EXPECT_EQ(fake::window_log().cursor_shown, handle(4));
    EXPECT_FALSE(on_pointer_move(s, {61, 60}));
    EXPECT_TRUE(on_pointer_move(s, {116, 60})); // the gap between copy and PNG
    EXPECT_EQ(s.snip_bar_hover, std::nullopt);
    EXPECT_EQ(fake::window_log().cursor_shown, handle(2));
}

// The bar's five buttons with the selection's bar at (20, 48): each is hit from its left to its
// right edge and from its top to its bottom edge, edges included; the gaps between them and
// the bar's padding are no button.
struct BarEdgeCase {
    const char* name;
    Point point;
    // The button expected under the point, or nothing for a gap, the padding or a place outside
    // the row.
    std::optional<SnipBarButton> hit;
};

class SnipBarEdges : public Mouse, public ::testing::WithParamInterface<BarEdgeCase> {};

// Buttons start 6 inside the bar and stand 4 apart: copy runs from 20 + 6 = 26 to 114, PNG from
// 118 to 202, and the last one ends at 470, 6 before the bar's end at 476. From top to bottom they
// run from 48 + 4 = 52 to 84.
TEST_P(SnipBarEdges, HoverFindsTheButtonUpToItsEdges) {
    selected_snip(s);
    on_pointer_move(s, GetParam().point);
    // The table holds a std::optional, so it is converted to the state's own optional type for the
    // comparison.
    EXPECT_EQ(s.snip_bar_hover, ByteOptional<SnipBarButton>(GetParam().hit));
}

// The toolbar now covers x 300 to 420 and y 30 to 78, so points such as (330, 52) and (378, 60)
// lie in its rectangle as well. They must still find the bar's button, which means the bar is
// looked at first. The half-pixel cases lie just outside the top and bottom edges.
INSTANTIATE_TEST_SUITE_P(
    Mouse, SnipBarEdges,
    ::testing::Values(BarEdgeCase{"bar_padding_left", {25, 60}, std::nullopt},
                      BarEdgeCase{"copy_left", {26, 60}, SnipBarButton::copy},
                      BarEdgeCase{"copy_right", {114, 60}, SnipBarButton::copy},
                      BarEdgeCase{"gap_copy_png", {115, 60}, std::nullopt},
                      BarEdgeCase{"png_left", {118, 60}, SnipBarButton::png},
                      BarEdgeCase{"png_right", {202, 60}, SnipBarButton::png},
                      BarEdgeCase{"gap_png_pdf", {203, 60}, std::nullopt},
                      BarEdgeCase{"pdf_left", {206, 60}, SnipBarButton::pdf},
                      BarEdgeCase{"pdf_right", {290, 60}, SnipBarButton::pdf},
                      BarEdgeCase{"gap_pdf_pin", {292, 60}, std::nullopt},
                      BarEdgeCase{"pin_left", {294, 60}, SnipBarButton::pin},
                      BarEdgeCase{"pin_top", {330, 52}, SnipBarButton::pin},
                      BarEdgeCase{"pin_bottom", {330, 84}, SnipBarButton::pin},
                      BarEdgeCase{"above_pin", {330, 51.5f}, std::nullopt},
                      BarEdgeCase{"below_pin", {330, 84.5f}, std::nullopt},
                      BarEdgeCase{"pin_right", {378, 60}, SnipBarButton::pin},
                      BarEdgeCase{"gap_pin_cancel", {379, 60}, std::nullopt},
                      BarEdgeCase{"cancel_left", {382, 60}, SnipBarButton::cancel},
                      BarEdgeCase{"cancel_right", {470, 60}, SnipBarButton::cancel},
                      BarEdgeCase{"bar_padding_right", {471, 60}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zeplar
