// A text's plate: Ctrl+B's cycle while typing, the plate kept for the next text and in the
// settings, the plate as part of the text shape (drawn, picked, moved, undone), and editing
// it with Alt.
#include "fakes/canvas_recorder.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/picking.h"
#include "overlay/selection.h"
#include "overlay/shape_edit.h"
#include "overlay/shape_geometry.h"
#include "render/frame.h"
#include "render/shapes.h"
#include "settings/settings.h"
#include "unit/case_name.h"
#include "unit/shape_text.h"
#include "unit/shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using fake::CallKind;
using fake::DrawCall;
using test::shape_text;
using test::shapes_text;

constexpr Modifiers NONE{};
// The flags are positional: Control comes first and Alt last.
constexpr Modifiers ALT{false, false, true};
constexpr Modifiers CTRL{true, false, false};
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_ESCAPE = 27;
const TimePoint T0 = TimePoint{} + 100s;

// Drives a visible 800 by 600 overlay through its key, character and mouse handlers, with the text
// tool chosen. A typical test calls note() to click and type, ctrl_b() to change the plate while
// the text is still open, and enter() to turn it into a shape in the history.
class Plate : public ::testing::Test {
public:
    void SetUp() override {
        test::visible_overlay_800x600(s);
        s.ui.tool = ToolKind::text;
        s.ui.stroke_width = 4; // font size 28
    }
    // Hiding the overlay puts the chosen plate into the settings, and the cache would carry it
    // into the next test.
    void TearDown() override { forget_cached_settings(); }

    void type(const std::string& text) {
        for (const char c : text) {
            // Plain char may be signed, and a byte above 127 would then widen to a huge character
            // code. Bytes are sent one at a time, so the texts used here have to be ASCII.
            on_char(s, static_cast<unsigned char>(c));
        }
    }
    void ctrl_b() { on_key_down(s, 'B', false, CTRL, T0); }
    // Clicks with the text tool, types and presses Enter.
    void note(Point at, const std::string& text) {
        on_left_button_down(s, at, NONE);
        on_left_button_up(s, at, NONE);
        type(text);
    }
    // Ends the typing. Until then the text stays in text_buffer, which is what lets a test press
    // Ctrl+B in between.
    void enter() { on_char(s, KEY_ENTER); }
    std::string toast() const { return s.toast_text.value_or("<none>"); }
    const TextShape& text_at(size_t i) const {
        // Both at() and std::get throw on a missing index or another kind of shape, so a wrong
        // history fails the test instead of being read as a text.
        return std::get<TextShape>(s.history.shapes.at(i).data);
    }

    OverlayState s;
};

struct CycleCase {
    const char* name;
    Language language;
    std::vector<std::string> messages; // after each Ctrl+B, from none
};

class Cycle : public Plate, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycle, CtrlBWhileTypingGoesNoneDarkLightNoneAndSaysSo) {
    s.ui.language = GetParam().language;
    note({100, 300}, "Hi");
    // Typing starts without a plate, so the third press has to come back to none. The messages of
    // a case are listed in this same order.
    const TextBackdrop order[] = {TextBackdrop::dark, TextBackdrop::light, TextBackdrop::none};
    for (size_t i = 0; i < 3; ++i) {
        ctrl_b();
        EXPECT_EQ(s.typed_backdrop, order[i]);
        EXPECT_EQ(toast(), GetParam().messages[i]);
    }
    EXPECT_EQ(s.text_buffer, "Hi"); // Ctrl+B types nothing
    on_char(s, 2);                  // the control character its key-down brings
    EXPECT_EQ(s.text_buffer, "Hi");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Cycle,
    ::testing::Values(CycleCase{"english",
                                Language::English,
                                {"Backdrop: dark", "Backdrop: light", "Backdrop: none"}},
                      CycleCase{"hungarian",
                                Language::Hungarian,
                                {"Háttér: sötét", "Háttér: világos", "Háttér: nincs"}}),
    test::CaseName{});

TEST_F(Plate, TheChoiceGoesWithTheTextAndStaysForTheNextAndForTheNextStart) {
    note({100, 300}, "first");
    ctrl_b(); // dark
    enter();
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);

    note({100, 400}, "second");
    // The second text opens with the dark plate of the first, so a single press below moves it on
    // to light.
    EXPECT_EQ(s.typed_backdrop, TextBackdrop::dark);
    ctrl_b(); // light
    enter();
    EXPECT_EQ(text_at(1).backdrop, TextBackdrop::light);
    // The plate belongs to the finished shape: changing the choice for a later text must not
    // recolour an earlier one.
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);

    // After hiding, the choice can be read from the settings. The state built from them below
    // stands for the next program start.
    hide_overlay(s);
    EXPECT_EQ(current_settings().text_backdrop, TextBackdrop::light);
    const OverlayState next =
        make_overlay_state(DesktopCapture{}, current_settings(), Cursors{}, nullptr, T0);
    EXPECT_EQ(next.ui.text_backdrop, TextBackdrop::light);
}

TEST_F(Plate, CtrlBWithNothingTypedOrPickedDoesNothing) {
    // The false result says the key was not used. Neither the kept choice nor the message may
    // change, so the next text still starts without a plate.
    EXPECT_FALSE(on_key_down(s, 'B', false, CTRL, T0));
    EXPECT_EQ(s.ui.text_backdrop, TextBackdrop::none);
    EXPECT_FALSE(s.toast_text.has_value());
}

TEST_F(Plate, ThePlateIsOneStepWithItsText) {
    note({100, 300}, "kept");
    ctrl_b();
    enter();
    // One undo has to remove text and plate together. If Ctrl+B while typing were a step of its
    // own, a bare "kept" would still be in the history here.
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(on_key_down(s, 'Y', false, CTRL, T0));
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);
}

// ---- the plate as part of the shape --------------------------------------------------------

const TextShape PLAIN{28, {100, 300}, "note", TextBackdrop::none};
// Differs from PLAIN in the backdrop alone, so any difference between their results comes from the
// plate.
const TextShape DARK{28, {100, 300}, "note", TextBackdrop::dark};

TEST(PlateShape, ItsBoxHoldsTheLettersWithRoomAroundThem) {
    const Rect ink = text_ink_box(DARK);
    const Rect plate = text_plate_box(DARK);
    EXPECT_LT(plate.left, ink.left);
    EXPECT_LT(plate.top, ink.top);
    EXPECT_GT(plate.right, ink.right);
    EXPECT_GT(plate.bottom, ink.bottom);
    // The paint box is the area the text really covers: the letters alone without a plate, the
    // whole plate with one.
    EXPECT_EQ(text_paint_box(PLAIN), ink);
    EXPECT_EQ(text_paint_box(DARK), plate);
}

TEST(PlateShape, APointOnThePlateOutsideTheLettersPicksTheTextOnlyWithAPlate) {
    const Rect ink = text_ink_box(DARK);
    const Rect plate = text_plate_box(DARK);
    // Halfway between the left edge of the plate and that of the letters, at mid-height, so it
    // lies on the plate but on no letter.
    const Point on_plate{(ink.left + plate.left) / 2, (ink.top + ink.bottom) / 2};
    // The two checks hold the point between 5 and 10 pixels from the letters, so the plate must
    // reach 10 to 20 pixels beyond them. With less room the plain text could be picked through its
    // own reach, and the test would prove nothing.
    ASSERT_LT(ink.left - on_plate.x, 10.0f); // near enough to tell
    ASSERT_GT(ink.left - on_plate.x, 5.0f);  // beyond the four-pixel reach of a bare text
    EXPECT_EQ(pick_shape({Shape{{}, DARK}}, on_plate, 1.0f), 0u);
    EXPECT_EQ(pick_shape({Shape{{}, PLAIN}}, on_plate, 1.0f), std::nullopt);
    EXPECT_EQ(shape_extent(Shape{{}, DARK}), plate);
}

TEST(PlateShape, MovingTheTextMovesItsPlate) {
    Shape moved{{}, DARK};
    move_shape(moved, Point{30, -20});
    const Rect before = text_plate_box(DARK);
    const Rect after = text_plate_box(std::get<TextShape>(moved.data));
    // Opposite edges shift by the same amount, so the plate keeps its size. It is worked out from
    // the moved text and needs no move of its own.
    EXPECT_EQ(after,
              (Rect{before.left + 30, before.top - 20, before.right + 30, before.bottom - 20}));
}

struct DrawCase {
    const char* name;
    TextBackdrop backdrop;
    ColourF plate; // alpha 0 for none
};

class DrawnPlate : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawnPlate, ARoundedPlateEightyFivePercentOpaqueGoesBeneathTheLetters) {
    OverlayState state = fake::drawing_state();
    TextShape text = DARK;
    text.backdrop = GetParam().backdrop;
    draw_shape(state.render, Shape{Rgb{255, 255, 255}, text});
    const std::vector<DrawCall>& calls = fake::canvas().calls;
    // Zero alpha marks the row without a plate, where the letters must be the sole drawing call.
    if (GetParam().plate.a == 0.0f) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, CallKind::draw_text);
        return;
    }
    // The order matters: later calls paint over earlier ones, so a plate drawn second would cover
    // the letters.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, CallKind::fill_rounded_rectangle);
    EXPECT_EQ(calls[0].rect, text_plate_box(text));
    EXPECT_FLOAT_EQ(calls[0].radius_x, plate_radius(28));
    EXPECT_GT(calls[0].radius_x, 4.0f);
    EXPECT_TRUE(fake::near(calls[0].colour, GetParam().plate));
    EXPECT_EQ(calls[1].kind, CallKind::draw_text);
    EXPECT_EQ(calls[1].text, "note");
}

INSTANTIATE_TEST_SUITE_P(
    Backdrops, DrawnPlate,
    ::testing::Values(DrawCase{"none", TextBackdrop::none, {0, 0, 0, 0}},
                      DrawCase{"dark", TextBackdrop::dark, {0.07f, 0.08f, 0.10f, 0.85f}},
                      DrawCase{"light", TextBackdrop::light, {0.98f, 0.98f, 0.97f, 0.85f}}),
    test::CaseName{});

TEST_F(Plate, TheTextBeingTypedShowsItsPlate) {
    note({100, 300}, "abc");
    ctrl_b();
    // Drops what was recorded before, so that a match can only come from the frame drawn next.
    fake::canvas().calls.clear();
    render_frame(s);
    // The caret is drawn as part of the text while typing, so the plate is sized for "abc|" and is
    // wider than the finished "abc" would need.
    const TextShape typed{28, {100, 300}, "abc|", TextBackdrop::dark};
    bool plate = false;
    // A frame holds other drawing too, so the plate is searched for by kind, box and opacity
    // rather than by its place in the list.
    for (const DrawCall& c : fake::canvas().calls) {
        plate = plate || (c.kind == CallKind::fill_rounded_rectangle &&
                          c.rect == text_plate_box(typed) && fake::near(c.colour.a, 0.85f));
    }
    EXPECT_TRUE(plate);
}

// ---- with Alt ----------------------------------------------------------------------------

TEST_F(Plate, CtrlBWhileATextIsTypedAgainChangesItsPlateOnEnterOnly) {
    push_shape(s.history, Shape{Rgb{1, 2, 3}, PLAIN});
    const Point on_it{110, 319};
    // Escape goes first on purpose: it must leave the shape as it was, so the Enter round starts
    // from the same plain text.
    for (const uint32_t ending : {KEY_ESCAPE, KEY_ENTER}) {
        on_left_button_down(s, on_it, ALT, false);
        on_left_button_up(s, on_it, ALT);
        // The first Alt click picks the text. This second one, with the last argument true for a
        // double click, opens it for typing.
        on_left_button_down(s, on_it, ALT, true);
        on_left_button_up(s, on_it, ALT);
        ASSERT_TRUE(s.text_active);
        EXPECT_EQ(s.typed_backdrop, TextBackdrop::none); // the shape's own, not the kept one
        ctrl_b();
        ctrl_b(); // light
        if (ending == KEY_ESCAPE) {
            on_key_down(s, KEY_ESCAPE, false, NONE, T0);
            EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({Shape{Rgb{1, 2, 3}, PLAIN}}));
        } else {
            enter();
        }
    }
    TextShape light = PLAIN;
    light.backdrop = TextBackdrop::light;
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({Shape{Rgb{1, 2, 3}, light}}));
    // One undo brings the plain text back although Ctrl+B was pressed twice: the whole edit is one
    // step, and the round ended by Escape added none.
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({Shape{Rgb{1, 2, 3}, PLAIN}}));
}

TEST_F(Plate, CtrlBOnAPickedTextIsOneStepOfItsOwn) {
    // With another tool chosen and no text being typed, Ctrl+B goes to the picked shape instead.
    s.ui.tool = ToolKind::freehand;
    push_shape(s.history, Shape{Rgb{1, 2, 3}, PLAIN});
    on_left_button_down(s, {110, 319}, ALT);
    on_left_button_up(s, {110, 319}, ALT);
    ASSERT_EQ(s.selection.index, 0u);
    EXPECT_TRUE(on_key_down(s, 'B', false, CTRL, T0));
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);
    EXPECT_EQ(toast(), "Backdrop: dark");
    EXPECT_TRUE(on_key_down(s, 'B', false, CTRL, T0));
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::light);
    // Here each press is its own step, unlike while typing. Two presses take two undos, light to
    // dark to none, and one redo returns to dark.
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, T0));
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::none);
    EXPECT_TRUE(on_key_down(s, 'Y', false, CTRL, T0));
    EXPECT_EQ(text_at(0).backdrop, TextBackdrop::dark);
}

TEST_F(Plate, CtrlBOnAPickedShapeThatIsNoTextChangesNothing) {
    s.ui.tool = ToolKind::freehand;
    push_shape(s.history, Shape{Rgb{1, 2, 3}, LineShape{4, 1, {100, 300}, {300, 300}}});
    on_left_button_down(s, {200, 300}, ALT);
    on_left_button_up(s, {200, 300}, ALT);
    ASSERT_EQ(s.selection.index, 0u);
    // The counter would also reveal a step that leaves the shapes looking the same, which
    // comparing them could not.
    const uint64_t changes = s.history.changes;
    EXPECT_FALSE(on_key_down(s, 'B', false, CTRL, T0));
    EXPECT_EQ(s.history.changes, changes);
}

} // namespace
} // namespace zeplar
