// The overlay's handlers with a placed shape picked up again: Alt on the canvas, the moves and
// the release, the wheel, the colour, opacity and width choices, Delete, Esc, undo and redo,
// the Alt double click on a text, and show and hide.
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/escape.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/selection.h"
#include "overlay/shape_edit.h"
#include "overlay/status_texts.h"
#include "render/frame.h"
#include "settings/settings.h"
#include "ui/menus.h"
#include "unit/case_name.h"
#include "unit/shape_text.h"
#include "unit/shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using test::shape_text;
using test::shapes_text;

// The three flags are positional: control, shift, alt. The constants below set one each, so a
// change in the order of the fields would swap the keys without a compile error.
constexpr Modifiers NONE{};
constexpr Modifiers ALT{false, false, true};
constexpr Modifiers SHIFT{false, true, false};
constexpr Modifiers CTRL{true, false, false};
// Enter is passed to on_char as a character, while Escape and Delete go to on_key_down as key
// codes. The two must not be mixed: 46 as a character is a full stop.
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t KEY_DELETE = 46;
// The key handler takes the time as an argument. The key presses here pass this one instant, so no
// time goes by between them.
const TimePoint T0 = TimePoint{} + 100s;

constexpr Rgb RED{255, 59, 48};
constexpr Rgb GREEN{20, 200, 40};

// With the first flag false the tests pick this rectangle on a side, such as (150, 200) on the top
// side of (100, 200) to (300, 350).
Shape outline(Point a, Point b) {
    return {RED, RectangleShape{false, a, b, 4, 1}};
}
// With the first flag true the tests pick the rectangle by its inside, for instance (550, 150) in
// the middle of (500, 100) to (600, 200).
Shape mask(Point a, Point b) {
    return {RED, RectangleShape{true, a, b, 4, 1}};
}
// The line is level at y 400, from x 100 to 500, so a click at (300, 400) hits its middle whatever
// the width.
Shape line(float width) {
    return {RED, LineShape{width, 1, {100, 400}, {500, 400}}};
}
// The tests press at (320, 315), 20 to the right of and 15 below the text's position. The colour
// differs from RED, so a commit that lost it would show.
const Shape NOTE{GREEN, TextShape{28, {300, 300}, "note"}};

// An 800 x 600 overlay with the toolbar at its top-left, the pen current and the texts in
// English; shapes lie below the toolbar.
class Picked : public ::testing::Test {
protected:
    void SetUp() override {
        test::visible_overlay_800x600(s);
        // A known starting width: the wheel test that falls back to the width for new shapes
        // counts 4, 5, 6 from here.
        s.ui.stroke_width = 4;
    }
    // The call takes no overlay state: the cache lives outside the fixture and would otherwise
    // carry over to the next test.
    void TearDown() override { forget_cached_settings(); }

    // Shapes get their index in the order given, starting at 0. Placing leaves the list of edits
    // empty, which is why tests can expect exactly one edit after one change.
    void place(std::vector<Shape> shapes) {
        for (Shape& shape : shapes) {
            push_shape(s.history, std::move(shape));
        }
    }
    // The placeholder keeps a missing message apart from an empty one.
    std::string toast() const { return s.toast_text.value_or("<none>"); }
    // Counts exact matches in the fake window's log, which is shared state outside the fixture. A
    // test that counts from a certain moment clears the log first.
    size_t logged(const std::string& call) const {
        const auto& calls = fake::window_log().calls;
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // An Alt click that picks without moving anything.
    void alt_click(Point p) {
        // A failed ASSERT in a helper returns from the helper alone and the test runs on, so
        // several tests check the selected index themselves after the click.
        ASSERT_TRUE(on_left_button_down(s, p, ALT));
        ASSERT_TRUE(on_left_button_up(s, p, ALT));
    }

    OverlayState s;
};

// ---- picking, dragging and taking it back through the handlers -----------------------------

TEST_F(Picked, AnAltDragMovesTheShapeByTheDragAndCtrlZPutsItBack) {
    const Shape before = outline({100, 200}, {300, 350});
    // The shape to be dragged is second, so that index 1 proves the hit was looked up and is not
    // just a default of 0.
    place({mask({500, 400}, {600, 500}), before});
    EXPECT_TRUE(on_left_button_down(s, {150, 200}, ALT)); // on the top side
    EXPECT_EQ(s.selection.index, 1u);
    EXPECT_FALSE(s.drawing); // the pen draws nothing
    EXPECT_EQ(active_drag(s), DragKind::selection);
    // From the press at (150, 200) this is a move of (20, 10), and all four edges shift by it: 100
    // becomes 120, 200 becomes 210.
    EXPECT_TRUE(on_pointer_move(s, {170, 210}));
    EXPECT_EQ(shape_text(s.history.shapes[1]), shape_text(outline({120, 210}, {320, 360})));
    // Alt may be let go during the drag.
    EXPECT_TRUE(on_left_button_up(s, {200, 230}, NONE));
    // The release moves the shape too, by the whole distance from the press, here (50, 30): 100
    // becomes 150, 200 becomes 230. Adding it to the earlier (20, 10) would give 170 and 240
    // instead.
    EXPECT_EQ(shape_text(s.history.shapes[1]), shape_text(outline({150, 230}, {350, 380})));
    EXPECT_EQ(active_drag(s), DragKind::none);
    EXPECT_EQ(logged("release_capture"), 1u);
    EXPECT_EQ(s.selection.index, 1u);

    // One undo covers the move and the release together, and the two placed shapes stay in the
    // list.
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_EQ(toast(), "Undo");
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({mask({500, 400}, {600, 500}), before}));
    // The list's places may change under an undo: the selection is gone.
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_TRUE(on_key_down(s, 'Y', false, CTRL, T0));
    EXPECT_EQ(shape_text(s.history.shapes[1]), shape_text(outline({150, 230}, {350, 380})));
}

TEST_F(Picked, APressWithoutAltElsewhereDropsTheSelectionAndDrawsAsToday) {
    place({outline({100, 200}, {300, 350})});
    alt_click({150, 200});
    ASSERT_EQ(s.selection.index, 0u);
    // The pen's press takes the dropped selection's box away with a frame.
    EXPECT_TRUE(on_left_button_down(s, {600, 500}));
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_TRUE(s.drawing);
    on_pointer_move(s, {650, 520});
    on_left_button_up(s, {700, 550}, NONE);
    EXPECT_EQ(s.history.shapes.size(), 2u);
}

TEST_F(Picked, AnAltPressOnEmptyCanvasDrawsNothing) {
    place({outline({100, 200}, {300, 350})});
    alt_click({150, 200});
    // The press reports a change although nothing is drawn, because the selection goes. The
    // release after it has no drag to finish and returns false.
    EXPECT_TRUE(on_left_button_down(s, {600, 500}, ALT));
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_FALSE(s.drawing);
    EXPECT_FALSE(on_left_button_up(s, {610, 500}, ALT));
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

TEST_F(Picked, ShiftDuringAHandleDragKeepsTheProportions) {
    place({outline({100, 200}, {300, 300})});
    alt_click({150, 200});
    const SelectionLayout layout = *selection_layout(s);
    // The handle's place is taken from the layout instead of being written out as numbers, so the
    // test holds if handles change size. The press aims at the middle of its rectangle.
    const Rect corner = layout.handles[4].rect; // bottom right
    const Point from{(corner.left + corner.right) / 2, (corner.top + corner.bottom) / 2};
    // No Alt here: once a shape is picked, its handles answer to a plain press.
    ASSERT_TRUE(on_left_button_down(s, from, NONE));
    on_pointer_move(s, {from.x + 200, from.y}, {}, SHIFT);
    // The pointer goes 200 sideways and not down at all, so the height can change only through the
    // kept proportions. The expected shape comes from resized_shape itself: the test checks that
    // the handlers pass on the distance and Shift, not the arithmetic.
    const Shape expected = resized_shape(outline({100, 200}, {300, 300}),
                                         SelectionHandle::bottom_right, {200, 0}, true);
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(expected));
    // The release works out the size once more, so it needs Shift as well. If it ignored the key,
    // the shape would jump to a free resize at the last moment.
    on_left_button_up(s, {from.x + 200, from.y}, SHIFT);
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(expected));
}

TEST_F(Picked, TheRightButtonOrALostCaptureEndsTheDragWithTheShapeWhereItWas) {
    const Shape before = outline({100, 200}, {300, 350});
    place({before});
    ASSERT_TRUE(on_left_button_down(s, {150, 200}, ALT));
    on_pointer_move(s, {400, 400});
    EXPECT_TRUE(on_right_button_down(s));
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(before));
    EXPECT_EQ(s.selection.index, 0u); // one level: the drag, not yet the selection
    EXPECT_TRUE(OVERLAY_VISIBLE.load());

    // The selection outlived the cancelled drag, so a press without Alt on the shape takes hold of
    // it again instead of drawing.
    ASSERT_TRUE(on_left_button_down(s, {150, 200}, NONE));
    on_pointer_move(s, {400, 400});
    // The first drag has already used the log. Clearing it makes the count below cover the lost
    // capture alone.
    fake::window_log().calls.clear();
    EXPECT_TRUE(on_capture_lost(s));
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(before));
    // The capture belongs to another window now: it is not released from under it.
    EXPECT_EQ(logged("release_capture"), 0u);
    // The button may still come up after the capture is lost. With the drag over, that release
    // must neither move the shape nor report a change.
    EXPECT_FALSE(on_left_button_up(s, {400, 400}, NONE));
    // Neither of the two cancelled drags has left a step to undo.
    EXPECT_TRUE(s.history.edits.empty());
}

// ---- Esc levels ------------------------------------------------------------------------

struct EscCase {
    const char* name;
    std::function<void(OverlayState&)> open; // the other level, open beside the selection
    std::function<bool(const OverlayState&)> still_open;
};

// gtest prints a parameter through this operator when a case fails. Without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const EscCase& c) {
    return os << c.name;
}

class EscLevels : public Picked, public ::testing::WithParamInterface<EscCase> {};

// Each case has two levels open at once. The first Esc must close the selection and leave the
// other untouched, and the second must close that other one.
TEST_P(EscLevels, TheSelectionIsOneLevelBeforeTheOthers) {
    const EscCase& c = GetParam();
    place({outline({100, 200}, {300, 350})});
    alt_click({150, 200});
    c.open(s);
    ASSERT_TRUE(c.still_open(s));
    // The box must be laid out even with the other level open, or the first Esc would have nothing
    // visible to take away.
    ASSERT_TRUE(selection_layout(s).has_value());

    EXPECT_TRUE(handle_escape(s));
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_FALSE(selection_layout(s).has_value());
    EXPECT_TRUE(c.still_open(s));
    EXPECT_TRUE(OVERLAY_VISIBLE.load());

    EXPECT_EQ(s.history.shapes.size(), 1u); // the Esc took no shape away

    // In the last case the other level is the overlay itself, so this Esc hides it.
    handle_escape(s);
    EXPECT_FALSE(c.still_open(s));
}

// The cases set the state fields directly instead of going through clicks, so each opens just the
// level it names.
INSTANTIATE_TEST_SUITE_P(
    Picked, EscLevels,
    ::testing::Values(
        EscCase{"then_the_key_capture",
                [](OverlayState& s) {
                    // The key capture takes place inside the settings dialog, so both are set. The
                    // case checks only that the capture ends and says nothing about the dialog.
                    s.dialog = DialogKind::settings;
                    s.capture_slot = ToolKind::line;
                },
                [](const OverlayState& s) { return s.capture_slot.has_value(); }},
        EscCase{"then_the_guide", [](OverlayState& s) { s.dialog = DialogKind::guide; },
                [](const OverlayState& s) { return s.dialog != DialogKind::none; }},
        EscCase{"then_the_picker",
                [](OverlayState& s) {
                    // Leaving the picker needs a tool to go back to, so one is stored before the
                    // pipette becomes current.
                    s.tool_before_pipette = ToolKind::line;
                    s.ui.tool = ToolKind::pipette;
                },
                [](const OverlayState& s) { return s.ui.tool == ToolKind::pipette; }},
        EscCase{"then_the_menu", [](OverlayState& s) { s.ui.open_menu = MenuKind::colour; },
                [](const OverlayState& s) { return s.ui.open_menu != MenuKind::none; }},
        EscCase{"then_the_snip_selection", [](OverlayState& s) { s.snip_rect_valid = true; },
                [](const OverlayState& s) { return s.snip_rect_valid; }},
        EscCase{"then_the_waiting_curve", [](OverlayState& s) { s.curve_pending = true; },
                [](const OverlayState& s) { return s.curve_pending; }},
        EscCase{"then_the_overlay", [](OverlayState&) {},
                [](const OverlayState&) { return OVERLAY_VISIBLE.load(); }}),
    test::CaseName{});

// ---- restyling ------------------------------------------------------------------------

TEST_F(Picked, TheWheelWidensThePickedShapeOneStepAtATime) {
    place({line(4), mask({500, 100}, {600, 200})});
    alt_click({300, 400});
    s.ui.stroke_width = 10; // the width for new shapes counts for nothing here
    EXPECT_TRUE(on_wheel(s, 240));
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 6.0f);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 6.0f);
    EXPECT_EQ(toast(), "Stroke width: 6 px");
    EXPECT_TRUE(on_wheel(s, -120));
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 5.0f);
    // Notches that follow on one another are one step.
    EXPECT_EQ(s.history.edits.size(), 1u);
    undo_with_message(s);
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 4.0f);
    EXPECT_TRUE(s.history.edits.empty());
}

// Spinning the wheel over a long stroke keeps one step, and the step holds its old width alone,
// not a copy of its points. Something in between starts a new step.
TEST_F(Picked, WheelNotchesOnALongStrokeAreOneSmallStep) {
    std::vector<Point> points;
    for (int i = 0; i < 100000; ++i) {
        points.push_back(Point{100.0f + static_cast<float>(i % 500), 300.0f});
    }
    place({{RED, FreehandShape{4, 1, points}}});
    alt_click({300, 300});
    ASSERT_EQ(s.selection.index, 0u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(on_wheel(s, 120));
    }
    ASSERT_EQ(s.history.edits.size(), 1u);
    const ShapeEdit& step = s.history.edits.back();
    EXPECT_TRUE(std::get<FreehandShape>(step.shape.data).points.empty());
    EXPECT_FLOAT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).width, 14.0f);
    undo_with_message(s);
    EXPECT_FLOAT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).width, 4.0f);
    EXPECT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).points.size(), 100000u);
    redo_with_message(s);
    EXPECT_FLOAT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).width, 14.0f);
    // After the redo (which drops the selection), a notch is a step of its own.
    alt_click({300, 300});
    ASSERT_TRUE(on_wheel(s, 120));
    EXPECT_EQ(s.history.edits.size(), 2u);
    // Notches back to where that step began leave no step.
    ASSERT_TRUE(on_wheel(s, -120));
    EXPECT_EQ(s.history.edits.size(), 1u);
}

TEST_F(Picked, TheWheelStopsAt32AndStillSaysSo) {
    place({line(31)});
    alt_click({300, 400});
    // Three notches from 31 would make 34, which is cut to 32.
    EXPECT_TRUE(on_wheel(s, 360));
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 32.0f);
    EXPECT_TRUE(on_wheel(s, 120));
    EXPECT_EQ(toast(), "Stroke width: 32 px");
    EXPECT_EQ(s.history.edits.size(), 1u); // the same width again is no step
}

TEST_F(Picked, TheWheelOverAPickedTextSizesItsFontAndSaysSo) {
    place({NOTE});
    alt_click({320, 315});
    ASSERT_EQ(s.selection.index, 0u);
    EXPECT_TRUE(on_wheel(s, 120));
    // One notch takes the font from 28 to 31.5, so a text does not grow by one unit as a stroke
    // does.
    EXPECT_FLOAT_EQ(std::get<TextShape>(s.history.shapes[0].data).font_size, 31.5f);
    // The message is built from 5, not from the font size of 31.5.
    EXPECT_EQ(toast(), font_size_message(5, Language::English));
}

// A text its handle made larger than the wheel's widths: a notch up never shrinks it, a notch
// down makes it a step smaller.
TEST_F(Picked, TheWheelMovesALargeTextsSizeOnlyInItsOwnDirection) {
    place({{GREEN, TextShape{170, {300, 300}, "note"}}});
    alt_click({320, 340});
    ASSERT_EQ(s.selection.index, 0u);
    on_wheel(s, 120);
    EXPECT_GE(std::get<TextShape>(s.history.shapes[0].data).font_size, 170.0f);
    on_wheel(s, -120);
    EXPECT_FLOAT_EQ(std::get<TextShape>(s.history.shapes[0].data).font_size, 166.5f);
}

// The wheel says only what it does: while a picked shape is dragged or a text is typed again
// it changes nothing, and says nothing.
TEST_F(Picked, TheWheelChangesAndSaysNothingWhileAPickedShapeIsDragged) {
    place({line(4)});
    ASSERT_TRUE(on_left_button_down(s, {300, 400}, ALT));
    ASSERT_TRUE(s.selection.drag.has_value());
    s.toast_text.reset();
    EXPECT_FALSE(on_wheel(s, 120));
    EXPECT_FALSE(s.toast_text.has_value());
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 4.0f);
    on_left_button_up(s, {300, 400}, ALT);
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 4.0f);
}

TEST_F(Picked, WithoutAWidthToChangeOrBehindADialogTheWheelIsAsBefore) {
    // A blur has no stroke width, so although it is picked the wheel goes to the width for new
    // shapes, from 4 to 5.
    place({{Rgb{}, BlurShape{{100, 100}, {300, 300}}}, line(4)});
    alt_click({150, 200});
    ASSERT_EQ(s.selection.index, 0u);
    EXPECT_TRUE(on_wheel(s, 120));
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 5.0f);
    EXPECT_TRUE(s.history.edits.empty());

    alt_click({300, 400});
    ASSERT_EQ(s.selection.index, 1u);
    s.dialog = DialogKind::guide;
    EXPECT_TRUE(on_wheel(s, 120));
    // The width goes on from 5 to 6. This also shows that picking a line does not copy its width:
    // from the line's 4 the result would be 5.
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 6.0f);
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[1].data).width, 4.0f);
}

// The meaning of the value depends on the kind: 0.5 is an opacity, 12 a width, and 2 a number of
// steps to add.
MenuItemId menu_item(MenuItemKind kind, float value) {
    MenuItemId item;
    item.kind = kind;
    item.value = value;
    return item;
}

MenuItemId swatch(Rgb colour) {
    MenuItemId item;
    item.kind = MenuItemKind::colour_swatch;
    item.colour = colour;
    return item;
}

// One menu choice together with the whole shape and the message expected after it.
struct RestyleCase {
    const char* name;
    MenuItemId item;
    Shape after; // the picked line as the choice leaves it
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const RestyleCase& c) {
    return os << c.name;
}

class Restyles : public Picked, public ::testing::WithParamInterface<RestyleCase> {};

TEST_P(Restyles, AChoiceInTheMenusRestylesThePickedShapeAsOneStep) {
    const RestyleCase& c = GetParam();
    // The second shape is there to show that a choice leaves shapes that are not picked alone.
    place({line(4), mask({500, 100}, {600, 200})});
    alt_click({300, 400});
    // Unlike the line's 4 on purpose: a step of 2 must give 6, and would give 12 if it counted
    // from here.
    s.ui.stroke_width = 10;
    s.ui.open_menu = MenuKind::colour;
    EXPECT_TRUE(run_menu_action(s, c.item, 0.0f));
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(c.after));
    EXPECT_EQ(shape_text(s.history.shapes[1]), shape_text(mask({500, 100}, {600, 200})));
    EXPECT_EQ(toast(), c.message);
    EXPECT_EQ(s.selection.index, 0u);
    // Calls the history directly, so the test also sees which kind of step was undone: an edit,
    // not the removal of a placed shape.
    EXPECT_EQ(undo(s.history), Undone::edit);
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(line(4)));
}

// Builds the expected shape from the same line(4) the test places, with one change applied. A
// choice that altered any second property would therefore fail the comparison.
Shape line_with(std::function<void(Shape&)> change) {
    Shape shape = line(4);
    change(shape);
    return shape;
}

INSTANTIATE_TEST_SUITE_P(
    Picked, Restyles,
    ::testing::Values(
        RestyleCase{"swatch", swatch(GREEN), line_with([](Shape& l) { l.colour = GREEN; }),
                    "Color selected"},
        RestyleCase{"opacity", menu_item(MenuItemKind::opacity_preset, 0.5f),
                    line_with([](Shape& l) { std::get<LineShape>(l.data).opacity = 0.5f; }),
                    "Opacity: 50%"},
        RestyleCase{"width_preset", menu_item(MenuItemKind::width_preset, 12),
                    line_with([](Shape& l) { std::get<LineShape>(l.data).width = 12; }),
                    "Stroke width: 12 px"},
        // A step counts from the shape's width, not from the width for new shapes.
        RestyleCase{"width_step", menu_item(MenuItemKind::width_step, 2),
                    line_with([](Shape& l) { std::get<LineShape>(l.data).width = 6; }),
                    "Stroke width: 6 px"}),
    test::CaseName{});

TEST_F(Picked, AMixerSliderDragRecoloursThePickedShapeAsOneStepAtTheRelease) {
    place({line(4)});
    alt_click({300, 400});
    s.ui.open_menu = MenuKind::colour;
    // The slider changes the hue alone. Starting from pure red makes the result easy to work out:
    // halfway along is 180 degrees, which is cyan, (0, 255, 255).
    set_colour(s.ui, Rgb{255, 0, 0});
    ASSERT_TRUE(run_menu_action(s, menu_item(MenuItemKind::hue_slider, 0), 0.5f));
    // The shape follows the slider at once.
    EXPECT_EQ(s.history.shapes[0].colour, (Rgb{0, 255, 255}));
    const Rect hue = *find_menu_item_rect(s.ui, MenuItemKind::hue_slider);
    for (float part : {0.25f, 0.4f, 0.6f}) {
        // Each point lies at a fraction of the slider's width from its left edge. The shape must
        // match the menu's colour after every move, not just at the end.
        ASSERT_TRUE(on_pointer_move(s, {hue.left + (hue.right - hue.left) * part, hue.top}));
        EXPECT_EQ(s.history.shapes[0].colour, s.ui.colour);
    }
    // The press and three moves have recoloured the shape four times, yet no step is recorded
    // until the release.
    EXPECT_TRUE(s.history.edits.empty());
    EXPECT_TRUE(on_left_button_up(s, {hue.right, hue.top}, NONE));
    ASSERT_EQ(s.history.edits.size(), 1u);
    EXPECT_EQ(s.history.shapes[0].colour, s.ui.colour);
    EXPECT_EQ(undo(s.history), Undone::edit);
    // The undo goes back to the colour from before the press, not to one of those passed on the
    // way.
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(line(4)));
    EXPECT_TRUE(can_redo(s.history));
}

// A slider pressed and let go where the shape's colour already is changes nothing: no step,
// and what can be redone stays.
TEST_F(Picked, ASliderPressThatChangesNothingIsNoStep) {
    place({{Rgb{0, 255, 255}, LineShape{4, 1, {100, 400}, {500, 400}}}, line(4)});
    undo(s.history); // the second line waits to be redone
    alt_click({300, 400});
    s.ui.open_menu = MenuKind::colour;
    set_colour(s.ui, Rgb{0, 255, 255});
    ASSERT_TRUE(run_menu_action(s, menu_item(MenuItemKind::hue_slider, 0), 0.5f));
    const Rect hue = *find_menu_item_rect(s.ui, MenuItemKind::hue_slider);
    EXPECT_TRUE(on_left_button_up(s, {(hue.left + hue.right) / 2, hue.top}, NONE));
    EXPECT_EQ(s.history.shapes[0].colour, (Rgb{0, 255, 255}));
    EXPECT_TRUE(s.history.edits.empty());
    EXPECT_TRUE(can_redo(s.history));
}

TEST_F(Picked, ASliderDragCutShortKeepsTheColourOnTheShapeAsAStep) {
    place({line(4)});
    alt_click({300, 400});
    s.ui.open_menu = MenuKind::colour;
    ASSERT_TRUE(run_menu_action(s, menu_item(MenuItemKind::hue_slider, 0), 0.5f));
    const Rgb chosen = s.ui.colour;
    // Unlike a drag of the shape itself, which a lost capture puts back, a colour drag keeps what
    // it has reached and records it as a step.
    EXPECT_TRUE(on_capture_lost(s));
    EXPECT_EQ(s.history.shapes[0].colour, chosen);
    EXPECT_EQ(s.history.edits.size(), 1u);
    EXPECT_EQ(undo(s.history), Undone::edit);
    EXPECT_EQ(s.history.shapes[0].colour, RED);
}

// ---- Delete, clear, the toolbar's undo and redo ---------------------------------------------

TEST_F(Picked, DeleteRemovesThePickedShapeAloneAndItsRepeatNothingMore) {
    place({mask({100, 100}, {200, 200}), line(4)});
    alt_click({150, 150});
    EXPECT_TRUE(on_key_down(s, KEY_DELETE, false, NONE, T0));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({line(4)}));
    // The third argument marks a repeat from a held key. The selection is gone after the first
    // press, so a repeat taken as a new press would clear the whole canvas.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(on_key_down(s, KEY_DELETE, true, NONE, T0));
    }
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({line(4)}));
    // Deleting a picked shape shows no message, while clearing the canvas does.
    EXPECT_EQ(toast(), "<none>");
    // Without a selection, Delete clears everything as before.
    EXPECT_TRUE(on_key_down(s, KEY_DELETE, false, NONE, T0));
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(toast(), "Drawings cleared (Clean canvas)");
    // The clear is one undo, the deletion the next.
    undo_with_message(s);
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({line(4)}));
    undo_with_message(s);
    // The deleted shape returns to its old place at index 0, not to the end of the list.
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({mask({100, 100}, {200, 200}), line(4)}));
}

TEST_F(Picked, TheToolbarRedoesAnEditAlone) {
    place({line(4)});
    alt_click({300, 400});
    ASSERT_TRUE(on_wheel(s, 120));
    ASSERT_TRUE(run_button_action(s, ToolbarButton::undo, {}));
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 4.0f);
    // Nothing waits on the redo list itself, only the edit.
    ASSERT_TRUE(s.history.redo.empty());
    // The toolbar must also look for undone edits: a check of the redo list alone would find it
    // empty and do nothing.
    EXPECT_TRUE(run_button_action(s, ToolbarButton::redo, {}));
    EXPECT_EQ(toast(), "Redo");
    EXPECT_FLOAT_EQ(std::get<LineShape>(s.history.shapes[0].data).width, 5.0f);
    // The one edit has been redone, so a second press has nothing to do and says so by returning
    // false.
    EXPECT_FALSE(run_button_action(s, ToolbarButton::redo, {}));
}

TEST_F(Picked, ClearTakesTheSelectionAndItsUndoBringsNoBoxBack) {
    place({line(4), mask({500, 100}, {600, 200})});
    alt_click({550, 150});
    ASSERT_TRUE(run_button_action(s, ToolbarButton::clear, {}));
    EXPECT_FALSE(s.selection.index.has_value());
    // The undo brings back both shapes but not the selection, so there is no box to lay out.
    undo_with_message(s);
    EXPECT_EQ(s.history.shapes.size(), 2u);
    EXPECT_FALSE(selection_layout(s).has_value());
}

// Delete pressed in the middle of a pen stroke does nothing: a clear there would be forgotten
// by the stroke's own shape at its release.
TEST_F(Picked, DeleteDuringAStrokeDoesNothing) {
    place({outline({100, 200}, {300, 350})});
    on_left_button_down(s, {500, 400});
    on_pointer_move(s, {550, 450});
    EXPECT_FALSE(on_key_down(s, KEY_DELETE, false, NONE, T0));
    on_left_button_up(s, {600, 500}, NONE);
    ASSERT_EQ(s.history.shapes.size(), 2u);
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(outline({100, 200}, {300, 350})));
}

// The picker recolours a picked shape, as a swatch does: one step.
TEST_F(Picked, ThePickerRecoloursThePickedShapeAsOneStep) {
    place({outline({100, 200}, {300, 350})});
    alt_click({150, 200});
    start_pipette(s, ToolKind::freehand);
    PixelBuffer teal(size_t{s.width} * s.height * 4, 0);
    for (size_t i = 0; i < teal.size(); i += 4) {
        teal[i] = 160;     // blue
        teal[i + 1] = 128; // green
        teal[i + 3] = 255;
    }
    s.pipette_pixels = teal;
    EXPECT_TRUE(on_left_button_down(s, {600, 500}));
    on_left_button_up(s, {600, 500}, NONE);
    EXPECT_EQ(s.history.shapes[0].colour, (Rgb{0, 128, 160}));
    EXPECT_EQ(s.history.edits.size(), 1u);
    undo_with_message(s);
    EXPECT_EQ(s.history.shapes[0].colour, RED);
}

// Windows gives a key pressed with Alt held as a system key: Delete is still the overlay's,
// the others stay the system's.
TEST_F(Picked, AltDeleteRemovesThePickedShapeAndOtherAltKeysAreLeftAlone) {
    place({outline({100, 200}, {300, 350}), mask({500, 400}, {600, 500})});
    alt_click({150, 200});
    ASSERT_EQ(s.selection.index, 0u);
    EXPECT_FALSE(on_system_key_down(s, 'R', false, ALT, T0));
    EXPECT_FALSE(on_system_key_down(s, 16, false, ALT, T0)); // Alt+Shift: the keyboard layout
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_TRUE(on_system_key_down(s, KEY_DELETE, false, ALT, T0));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({mask({500, 400}, {600, 500})}));
}

// ---- a text typed again ---------------------------------------------------------------------

class TypedAgain : public Picked {
protected:
    void SetUp() override {
        Picked::SetUp();
        // The text stands between two other shapes, at index 1. A commit that appended it instead
        // of putting it back in place would change the order.
        place({line(4), NOTE, mask({500, 100}, {600, 200})});
        // The first click of the double click picks it, the second opens it.
        alt_click({320, 315});
        // The last argument marks the second press of a double click.
        EXPECT_TRUE(on_left_button_down(s, {320, 315}, ALT, true));
        on_left_button_up(s, {320, 315}, ALT);
    }
    void type(const std::string& text) {
        for (char c : text) {
            // The cast keeps a char with a negative value from turning into a huge character code
            // when it is widened.
            on_char(s, static_cast<unsigned char>(c));
        }
    }
    std::vector<std::string> drawn_texts() {
        // The recorder is shared and keeps earlier calls, so it is emptied first and the result
        // holds the texts of this one frame.
        fake::canvas().calls.clear();
        render_frame(s);
        std::vector<std::string> texts;
        for (const auto& call : fake::calls_of(fake::CallKind::draw_text)) {
            texts.push_back(call.text);
        }
        return texts;
    }
};

TEST_F(TypedAgain, AnAltDoubleClickOpensTheTextWithTheCaretAtItsEnd) {
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_buffer, "note");
    // The stored text stays in the list while it is edited and is only left out of the drawing, so
    // the indexes of the other shapes do not move.
    EXPECT_EQ(hidden_shape(s), 1u);
    EXPECT_FALSE(s.selection.index.has_value());
    // The frame draws it once, as it is typed.
    const std::vector<std::string> texts = drawn_texts();
    // The bar is the caret after the typed text. A plain "note" as well would mean that the stored
    // shape was drawn underneath.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "note|"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "note"), 0);
}

TEST_F(TypedAgain, EnterCommitsTheEditedTextAsOneStep) {
    type(" two");
    EXPECT_TRUE(on_char(s, KEY_ENTER));
    EXPECT_FALSE(s.text_active);
    // Still three: the commit replaces the text at its index and adds no shape. Colour, font size
    // and position stay as they were.
    EXPECT_EQ(s.history.shapes.size(), 3u);
    EXPECT_EQ(shape_text(s.history.shapes[1]),
              shape_text({GREEN, TextShape{28, {300, 300}, "note two"}}));
    // Four typed characters and the Enter make a single step.
    EXPECT_EQ(s.history.edits.size(), 1u);
    const std::vector<std::string> texts = drawn_texts();
    // The shape is no longer left out of the drawing, and the caret is gone.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "note two"), 1);
    undo_with_message(s);
    EXPECT_EQ(shape_text(s.history.shapes[1]), shape_text(NOTE));
    EXPECT_EQ(s.history.shapes.size(), 3u);
}

TEST_F(TypedAgain, EscRestoresTheTextAsItWas) {
    type(" two");
    EXPECT_TRUE(on_key_down(s, KEY_ESCAPE, false, NONE, T0));
    EXPECT_FALSE(s.text_active);
    EXPECT_EQ(shapes_text(s.history.shapes),
              shapes_text({line(4), NOTE, mask({500, 100}, {600, 200})}));
    // Giving up the typing leaves no step, so a later undo does not stop at an edit that changed
    // nothing.
    EXPECT_TRUE(s.history.edits.empty());
    EXPECT_FALSE(hidden_shape(s).has_value());
    // This Esc ends the typing and goes no further, so the overlay stays open.
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
}

TEST_F(TypedAgain, TheToolbarsUndoWhileTypingTakesBackTheTypingAlone) {
    type(" two");
    // The undo stops at the typing: the three placed shapes must still be there afterwards.
    ASSERT_TRUE(run_button_action(s, ToolbarButton::undo, {}));
    EXPECT_FALSE(s.text_active);
    EXPECT_EQ(shapes_text(s.history.shapes),
              shapes_text({line(4), NOTE, mask({500, 100}, {600, 200})}));
}

TEST_F(TypedAgain, TheWheelChangesAndSaysNothing) {
    s.toast_text.reset();
    EXPECT_FALSE(on_wheel(s, 120));
    EXPECT_FALSE(s.toast_text.has_value());
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 4.0f);
}

// The pen is the tool: a press elsewhere ends the typing with its edit, as it ends a new
// text, and the keys after it are the tools' again.
TEST_F(TypedAgain, APressElsewhereEndsTheTypingWithItsEdit) {
    type(" two");
    on_left_button_down(s, {600, 500}, NONE);
    EXPECT_FALSE(s.text_active);
    EXPECT_FALSE(hidden_shape(s).has_value());
    EXPECT_EQ(shape_text(s.history.shapes[1]),
              shape_text({GREEN, TextShape{28, {300, 300}, "note two"}}));
    on_left_button_up(s, {650, 550}, NONE);
    EXPECT_TRUE(on_key_down(s, 'R', false, NONE, T0));
    EXPECT_TRUE(on_key_up(s, 'R', NONE, T0));
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    EXPECT_EQ(s.text_buffer, "");
}

// A text cancelled with Esc comes back with Ctrl+Z right after, typed as far as it was; after
// anything else Ctrl+Z is the undo it always was.
TEST_F(Picked, ATextCancelledWithEscComesBackWithCtrlZRightAfter) {
    s.ui.tool = ToolKind::text;
    s.selected_tool = ToolKind::text;
    on_left_button_down(s, {200, 300});
    on_left_button_up(s, {200, 300}, NONE);
    for (char c : std::string("hello")) {
        on_char(s, static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(on_key_down(s, KEY_ESCAPE, false, NONE, T0));
    ASSERT_FALSE(s.text_active);
    on_key_up(s, KEY_ESCAPE, NONE, T0);
    on_key_down(s, 17, false, CTRL, T0); // Ctrl itself
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_buffer, "hello");
    EXPECT_TRUE(fake::near(s.text_anchor, Point{200, 300}));
    EXPECT_TRUE(s.history.shapes.empty());

    EXPECT_TRUE(on_key_down(s, KEY_ESCAPE, false, NONE, T0));
    on_key_up(s, KEY_ESCAPE, NONE, T0);
    on_left_button_down(s, {500, 500}); // something else: the text stays gone
    on_left_button_up(s, {500, 500}, NONE);
    on_key_down(s, KEY_ESCAPE, false, NONE, T0); // the new, empty text
    on_key_down(s, 'Z', false, CTRL, T0);
    EXPECT_FALSE(s.text_active);
    EXPECT_EQ(s.text_buffer, "");
}

TEST_F(TypedAgain, EscThenCtrlZOpensTheTextAgainAsItWasTyped) {
    type(" two");
    on_key_down(s, KEY_ESCAPE, false, NONE, T0);
    ASSERT_FALSE(s.text_active);
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_buffer, "note two");
    EXPECT_EQ(hidden_shape(s), 1u);
    EXPECT_TRUE(on_char(s, KEY_ENTER));
    EXPECT_EQ(shape_text(s.history.shapes[1]),
              shape_text({GREEN, TextShape{28, {300, 300}, "note two"}}));
}

TEST_F(Picked, ADoubleClickWithoutAltIsAPressOfTheTool) {
    place({NOTE});
    // Same point and same double click as in the tests above, but without Alt: it neither picks
    // nor opens the text, and the pen starts a stroke over it.
    EXPECT_FALSE(on_left_button_down(s, {320, 315}, NONE, true));
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.drawing); // the pen
}

// ---- show and hide ------------------------------------------------------------------------

TEST_F(Picked, HidingInTheMiddleOfADragKeepsTheShapeWhereItWasAndNoSelection) {
    const Shape before = outline({100, 200}, {300, 350});
    place({before});
    ASSERT_TRUE(on_left_button_down(s, {150, 200}, ALT));
    on_pointer_move(s, {400, 400});
    // Hiding comes with the button still down, so it has to end the drag itself: no release will
    // follow to do so.
    hide_overlay(s);
    EXPECT_FALSE(s.selection.index.has_value());
    EXPECT_FALSE(s.selection.drag.has_value());
    EXPECT_EQ(active_drag(s), DragKind::none);
    // At least one, since the test does not depend on how many times hiding releases the capture.
    EXPECT_GE(logged("release_capture"), 1u);
    // The next show's undo brings it back where it was drawn.
    ASSERT_TRUE(s.history.kept.has_value());
    // The drawings kept for the next show hold the shape at its old place, so the unfinished drag
    // was taken back before they were stored.
    EXPECT_EQ(shapes_text(s.history.kept->shapes), shapes_text({before}));
}

} // namespace
} // namespace zeplar
