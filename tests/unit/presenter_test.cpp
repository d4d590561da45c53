// The laser, the spotlight and the highlighted cursor point and never draw: the trail's life
// against the clock, frames only while something moves by itself, nothing of them in the
// shapes, the history, a restore or a capture frame, their Esc levels, keys and wheel.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/escape.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/presenter.h"
#include "render/frame.h"
#include "render/pointers.h"
#include "settings/settings.h"
#include "shown_overlay_fixture.h"
#include "ui/menus.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using fake::CallKind;
using fake::DrawCall;
using fake::near;

constexpr uint32_t ESC = 27;
constexpr uint32_t F1 = 112;
constexpr Modifiers NONE{};
constexpr Modifiers CTRL_DOWN{true, false, false};

// T0 lies 100 s past the clock's epoch, so no time built from it can be mistaken for a
// default-constructed TimePoint.
const TimePoint T0 = TimePoint{} + 100s;

// ---- the trail's life --------------------------------------------------------------------

struct LifeCase {
    // The name becomes the suffix of the test's name through test::CaseName, so it keeps to
    // letters, digits and underscores, which is what gtest accepts there.
    const char* name;
    std::optional<Millis> since_release; // none: the button still holds it
    TrailPhase phase;
    float strength;
};

class TrailLife : public ::testing::TestWithParam<LifeCase> {};

// Checks phase and strength together at one instant. With no release time the trail must stay
// whole at full strength although the clock stands 5 s past T0, far beyond the life of a released
// one.
TEST_P(TrailLife, WholeThenFadingThenGone) {
    const LifeCase& c = GetParam();
    LaserTrail trail{{{10, 10}, {20, 20}}, std::nullopt};
    TimePoint now = T0 + 5s; // a held trail ages not at all, however long it is held
    if (c.since_release) {
        trail.released = T0;
        now = T0 + *c.since_release;
    }
    EXPECT_EQ(trail_phase(trail, now), c.phase);
    EXPECT_NEAR(trail_strength(trail, now), c.strength, 1e-3f);
}

// The rows pin both borders: whole up to 799 ms after the release, fading from 800, gone at 1500.
// The fade is linear over those 700 ms: at 1150 the strength is 1 - 350/700 = 0.5, at 1430 it is 1
// - 630/700 = 0.1. At 800 the phase has already changed while the strength is still 1.
INSTANTIATE_TEST_SUITE_P(
    Clock, TrailLife,
    ::testing::Values(LifeCase{"held", std::nullopt, TrailPhase::whole, 1.0f},
                      LifeCase{"just_released", Millis(0), TrailPhase::whole, 1.0f},
                      LifeCase{"whole_to_the_end", Millis(799), TrailPhase::whole, 1.0f},
                      LifeCase{"fading_begins", Millis(800), TrailPhase::fading, 1.0f},
                      LifeCase{"half_faded", Millis(1150), TrailPhase::fading, 0.5f},
                      LifeCase{"nearly_gone", Millis(1430), TrailPhase::fading, 0.1f},
                      LifeCase{"gone", Millis(1500), TrailPhase::gone, 0.0f},
                      LifeCase{"long_gone", Millis(60000), TrailPhase::gone, 0.0f}),
    test::CaseName{});

// Works on a bare Presenter with times passed in by hand, so neither an overlay nor the fake clock
// takes part.
TEST(Presenter, FinishedTrailsAndRingsGoAndOnlyReleasedOnesAnimate) {
    Presenter p;
    start_trail(p, {0, 0});
    EXPECT_TRUE(laser_held(p));
    EXPECT_FALSE(presenter_animating(p, T0)); // a held trail changes only as the pointer moves
    release_trail(p, T0);
    // Trails live side by side: the new press must add a second one and not revive or replace the
    // released one.
    start_trail(p, {5, 5}); // a new press while the old one fades
    ASSERT_EQ(p.trails.size(), 2u);
    EXPECT_TRUE(presenter_animating(p, T0 + 1499ms));
    // drop_finished tells whether it removed anything. One millisecond before the end it must keep
    // the trail, and at exactly 1500 ms it must take it, the same border at which trail_phase says
    // gone.
    EXPECT_FALSE(drop_finished(p, T0 + 1499ms));
    EXPECT_TRUE(drop_finished(p, T0 + 1500ms));
    ASSERT_EQ(p.trails.size(), 1u);
    EXPECT_TRUE(laser_held(p)); // the new one stays
    // The held trail is still in the list here, so an answer based on the list being non-empty
    // would be wrong.
    EXPECT_FALSE(presenter_animating(p, T0 + 1500ms));

    // A ring lives 400 ms from its press, and the end is exclusive: at 399 it still asks for
    // frames, at 400 it is finished and can be dropped.
    p.rings.push_back(PressRing{{1, 1}, T0, false});
    EXPECT_TRUE(presenter_animating(p, T0 + 399ms));
    EXPECT_FALSE(presenter_animating(p, T0 + 400ms));
    EXPECT_TRUE(drop_finished(p, T0 + 400ms));
    EXPECT_TRUE(p.rings.empty());
}

// ---- the handlers on a shown overlay -----------------------------------------------------

class Pointers : public ::testing::Test {
protected:
    void SetUp() override {
        // One 800 x 600 display at the origin keeps window and screen coordinates equal, so the
        // points in the tests can be read directly. The language is fixed next because many tests
        // compare message texts.
        test::show_over_displays(s, 800, 600, {DisplayEntry{true, 0, 0, 800, 600, true}}, T0);
        s.ui.language = Language::English;
    }
    // Hiding an overlay stores the spotlight radius in the settings. Dropping the cached copy
    // keeps one test's radius from reaching the next.
    void TearDown() override { forget_cached_settings(); }

    // Returns the handler's own answer, so a test can check both the state and whether the press
    // was acted on. The time comes from the fake clock and moves only through fake::advance.
    bool key(uint32_t code, bool repeat = false, Modifiers m = NONE) {
        return on_key_down(s, code, repeat, m, fake_now());
    }
    bool key_up(uint32_t code, Modifiers m = NONE) { return on_key_up(s, code, m, fake_now()); }
    TimePoint fake_now() const { return monotonic_now(); }
    void tap(uint32_t code) {
        key(code);
        // The clock moves between press and release, so the key handlers see a short tap with a
        // real length, not two events at the same instant.
        fake::advance(Millis(50));
        key_up(code);
    }
    // A laser stroke: press, moves that each bring merged samples, release.
    void laser_stroke(Point from, Point to) {
        (void)on_left_button_down(s, from);
        // For a stroke from {100, 100} to {300, 300} the middle is {200, 200} and the merged
        // samples are {101, 101} and {199, 200}: they lie between the press and the move that
        // brings them, in the order the pointer passed them.
        const Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const std::vector<Point> merged = {{from.x + 1, from.y + 1}, {mid.x - 1, mid.y}};
        (void)on_pointer_move(s, mid, merged);
        (void)on_pointer_move(s, to);
        (void)on_left_button_up(s, to, NONE);
    }
    // The placeholder differs from the expected messages, so a missing message fails the
    // comparison with readable output instead of reading an empty optional.
    std::string toast() const { return s.toast_text.value_or("<none>"); }

    OverlayState s;
};

TEST_F(Pointers, TheLaserKeepsEverySampleAndMakesNoShapeNorHistory) {
    // A line made beforehand gives the history one known entry. Anything the laser added would
    // show as a second shape, or would be what Ctrl+Z takes first.
    push_shape(s.history, Shape{{0, 0, 255}, LineShape{4, 1, {10, 500}, {200, 500}}});
    tap('K');
    EXPECT_EQ(s.ui.tool, ToolKind::laser);
    EXPECT_EQ(toast(), "Laser pointer");
    EXPECT_EQ(s.selected_tool, ToolKind::laser);
    EXPECT_EQ(s.drawing_tool, ToolKind::freehand); // a show never starts with it

    (void)on_left_button_down(s, {100, 100});
    EXPECT_TRUE(keeps_merged_moves(s)); // the system's record is read for it
    EXPECT_TRUE(on_pointer_move(s, {140, 100}, std::vector<Point>{{110, 101}, {125, 102}}));
    EXPECT_TRUE(on_pointer_move(s, {160, 120}));
    // Copied before the release, so the comparison is with what the trail held while the button
    // was down. The order matters: the press, then the merged samples of the first move, then that
    // move's own point {140, 100}, then the next move.
    const std::vector<Point> held = s.presenter.trails.back().points;
    EXPECT_EQ(held,
              (std::vector<Point>{{100, 100}, {110, 101}, {125, 102}, {140, 100}, {160, 120}}));
    EXPECT_TRUE(on_left_button_up(s, {160, 120}, NONE));
    EXPECT_FALSE(laser_held(s.presenter));
    EXPECT_FALSE(keeps_merged_moves(s));

    ASSERT_EQ(s.history.shapes.size(), 1u); // the line alone
    EXPECT_TRUE(s.history.redo.empty());
    EXPECT_FALSE(s.drawing);

    // Ctrl+Z while the trail fades undoes the line, as always; the trail fades on.
    fake::advance(Millis(900));
    key('Z', false, CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    ASSERT_EQ(s.history.redo.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.redo[0]), ShapeKind::line);
    ASSERT_EQ(s.presenter.trails.size(), 1u);
    // 900 ms after the release lies between 800 and 1500, so the trail must still be there and
    // fading: the undo neither removed it nor restarted its life.
    EXPECT_EQ(trail_phase(s.presenter.trails[0], monotonic_now()), TrailPhase::fading);
}

TEST_F(Pointers, TheRestoreOfTheLastDrawingHoldsNoLaser) {
    tap('K');
    laser_stroke({100, 100}, {300, 300});
    hide_overlay(s);
    // The clock has not moved since the release, so the trail is gone because of the hiding and
    // not because its time ran out.
    EXPECT_TRUE(s.presenter.trails.empty());
    show_overlay(&s);
    EXPECT_TRUE(s.presenter.trails.empty());
    // Nothing was drawn: there is nothing to bring back.
    EXPECT_FALSE(can_undo(s.history));
}

TEST_F(Pointers, TheUndoButtonStaysGreyAfterALaserStroke) {
    tap('K');
    laser_stroke({100, 200}, {400, 200});
    // The flags are read after a frame, the state in which the toolbar was last drawn, so a stroke
    // that had slipped into the history would light the button here.
    render_frame(s);
    EXPECT_FALSE(s.ui.can_undo);
    EXPECT_FALSE(s.ui.can_redo);
}

// Frames come while a trail fades and a ring grows, and stop once nothing moves by itself.
TEST_F(Pointers, FramesRunOnlyWhileSomethingMovesByItself) {
    tap('K');
    fake::advance(Millis(3000)); // the message has gone
    // render_frame answers whether another frame is needed. A visible message would also ask for
    // frames, so the wait before this line leaves the presenter as the only thing under test.
    EXPECT_FALSE(render_frame(s));
    (void)on_left_button_down(s, {100, 100});
    (void)on_pointer_move(s, {200, 100});
    EXPECT_FALSE(render_frame(s)) << "a held trail follows the pointer, not the clock";
    (void)on_left_button_up(s, {200, 100}, NONE);
    EXPECT_TRUE(render_frame(s)); // whole, waiting to fade
    fake::advance(Millis(1000));
    EXPECT_TRUE(render_frame(s)); // fading
    // 1000 + 500 ms brings the clock to exactly 1500 ms after the release, the first instant at
    // which the trail is gone.
    fake::advance(Millis(500));
    // Clearing the recorded calls limits the search below to the last frame; the earlier ones did
    // draw the laser line.
    fake::canvas().calls.clear();
    EXPECT_FALSE(render_frame(s)) << "the frame at its end asks for no more";
    EXPECT_TRUE(s.presenter.trails.empty());
    EXPECT_TRUE(std::none_of(fake::canvas().calls.begin(), fake::canvas().calls.end(),
                             [](const DrawCall& c) {
                                 return c.kind == CallKind::draw_geometry && c.width == LASER_WIDTH;
                             }));

    key('O');
    fake::advance(Millis(3000));
    EXPECT_FALSE(render_frame(s)); // the disc alone moves with the pointer only
    // The laser is still the tool and the button is not released again, so this press also starts
    // a held trail. That trail asks for no frames, which leaves the ring alone to decide the two
    // answers below: true at its start, false at 400 ms.
    EXPECT_TRUE(on_left_button_down(s, {600, 500}));
    EXPECT_TRUE(render_frame(s));
    fake::advance(Millis(400));
    EXPECT_FALSE(render_frame(s));
}

// ---- what a frame holds --------------------------------------------------------------------

std::vector<DrawCall> frame_of(OverlayState& s) {
    // The canvas records calls until it is cleared, so without this the result would also hold
    // earlier frames. The returned vector is a copy that survives the next frame, while
    // fake::calls_of still reads the recorder and so sees this same frame.
    fake::canvas().calls.clear();
    render_frame(s);
    return fake::canvas().calls;
}

// The width tells the trail's core from its glows, which are wider. Exact comparison of floats
// works because the expected value is the constant itself.
bool is_laser_line(const DrawCall& c) {
    return c.kind == CallKind::draw_geometry && c.width == LASER_WIDTH;
}

// Gives calls.size() when nothing matches, so a caller must check the result before indexing with
// it. The predicate is a plain function pointer: a lambda that captures does not convert to it.
size_t index_of(const std::vector<DrawCall>& calls, bool (*pred)(const DrawCall&)) {
    return static_cast<size_t>(std::find_if(calls.begin(), calls.end(), pred) - calls.begin());
}

TEST_F(Pointers, ALaserTrailIsDrawnOverTheShapesAndUnderTheToolbarInItsColour) {
    push_shape(s.history, Shape{{0, 0, 255}, LineShape{4, 1, {10, 500}, {200, 500}}});
    tap('K');
    (void)on_left_button_down(s, {100, 300});
    (void)on_pointer_move(s, {300, 300});
    const std::vector<DrawCall> calls = frame_of(s);
    // The position in the recorded list is the paint order, so comparing indices compares layers.
    // The shape is found by its colour: {0, 0, 255} becomes {0, 0, 1, 1}.
    const size_t shape = index_of(calls, [](const DrawCall& c) {
        return c.kind == CallKind::draw_line && near(c.colour, ColourF{0, 0, 1, 1});
    });
    const size_t line = index_of(calls, is_laser_line);
    const size_t toolbar = index_of(calls, [](const DrawCall& c) {
        return c.kind == CallKind::fill_rounded_rectangle &&
               near(c.colour, ColourF{0.09f, 0.11f, 0.15f, 0.92f});
    });
    // An assertion and not an expectation, because the checks below index the list with this
    // value. A missing shape would give calls.size() and fail the next comparison.
    ASSERT_LT(line, calls.size());
    EXPECT_LT(shape, line);
    EXPECT_LT(line, toolbar);
    EXPECT_TRUE(near(calls[line].colour, to_colour_f(s.ui.colour, 1.0f)));
    // Compares addresses, not values: the canvas is handed the trail's own points without a copy.
    // The pointer is valid only until the trail's vector grows or is dropped.
    EXPECT_EQ(calls[line].lines_data, s.presenter.trails.back().points.data());
    EXPECT_EQ(calls[line].stroke, Stroke::round);
    // Its glows lie beneath it, wider and fainter.
    ASSERT_GE(line, 2u);
    EXPECT_GT(calls[line - 1].width, LASER_WIDTH);
    EXPECT_LT(calls[line - 1].colour.a, 1.0f);
}

TEST_F(Pointers, AFadingTrailIsDrawnFainterAsItFades) {
    tap('K');
    laser_stroke({100, 300}, {300, 300});
    // Draws a new frame at the current clock and reads the opacity of the core line; a frame
    // without one counts as 0, so a vanished trail and a fully faded one read alike.
    const auto alpha_now = [&] {
        const std::vector<DrawCall> calls = frame_of(s);
        const size_t line = index_of(calls, is_laser_line);
        return line < calls.size() ? calls[line].colour.a : 0.0f;
    };
    EXPECT_FLOAT_EQ(alpha_now(), 1.0f);
    fake::advance(Millis(1150));
    EXPECT_NEAR(alpha_now(), 0.5f, 0.01f);
    // 1150 + 400 = 1550 ms, past the end at 1500.
    fake::advance(Millis(400));
    EXPECT_EQ(alpha_now(), 0.0f);
}

TEST_F(Pointers, TheSpotlightDimsAroundThePointerInScreenPixelsAlsoZoomed) {
    s.mouse = {250, 260};
    key('F');
    EXPECT_TRUE(s.ui.spotlight);
    EXPECT_EQ(toast(), "Spotlight on");
    for (const bool zoom : {false, true}) {
        if (zoom) {
            key(0xBB, false, CTRL_DOWN); // Ctrl+plus: 1.25x on the display
            ASSERT_TRUE(zoomed(s.view));
            // Set again after the zoom so that both passes expect the same centre whatever the
            // zoom did to the stored position.
            s.mouse = {250, 260};
        }
        const std::vector<DrawCall> dims = [&] {
            // Called for its effect only: it renders the frame whose recorded calls the next line
            // filters.
            frame_of(s);
            return fake::calls_of(CallKind::dim_around);
        }();
        ASSERT_EQ(dims.size(), 1u) << "zoomed " << zoom;
        // The figures are the same in both passes. Were the view's 1.25 applied to the spotlight,
        // the radius would come out as 200 and not 160.
        EXPECT_EQ(dims[0].centre, (Point{250, 260}));
        EXPECT_FLOAT_EQ(dims[0].radius_x, 160.0f);
        EXPECT_FLOAT_EQ(dims[0].width, 12.0f);
        EXPECT_TRUE(near(dims[0].colour, ColourF{0, 0, 0, 0.65f}));
        EXPECT_EQ(dims[0].rect, (Rect{0, 0, 800, 600}));
    }
}

TEST_F(Pointers, TheSpotlightAndTheDiscFollowEveryMove) {
    // The text tool is chosen because its own moves need no redraw, so a true answer further down
    // can come only from the switch that is on.
    s.ui.tool = ToolKind::text;
    s.mouse = {100, 300};
    EXPECT_FALSE(on_pointer_move(s, {120, 300})) << "the text tool's move draws nothing";
    key('F');
    EXPECT_TRUE(on_pointer_move(s, {140, 300}));
    // The same point once more: a move that changes nothing must not ask for a redraw, even with
    // the spotlight on.
    EXPECT_FALSE(on_pointer_move(s, {140, 300}));
    // The spotlight goes off before the highlight comes on, so the next true answer belongs to the
    // disc alone.
    key('F');
    key('O');
    EXPECT_TRUE(on_pointer_move(s, {160, 300}));
    const std::vector<DrawCall> calls = frame_of(s);
    const auto disc = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
        return c.kind == CallKind::fill_ellipse && near(c.colour, HIGHLIGHT_DISC);
    });
    ASSERT_NE(disc, calls.end());
    EXPECT_EQ(disc->centre, (Point{160, 300}));
    EXPECT_FLOAT_EQ(disc->radius_x, 28.0f);
}

TEST_F(Pointers, PressesRingInTwoColoursThatGrowAndFade) {
    key('O');
    s.mouse = {300, 300};
    (void)on_left_button_down(s, {300, 300});
    (void)on_left_button_up(s, {300, 300}, NONE);
    s.mouse = {500, 300};
    s.ui.open_menu = MenuKind::canvas; // the right button closes it, and the switch stays on
    (void)on_right_button_down(s);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_TRUE(s.ui.cursor_highlight);
    // The press that closed the menu rings as well. The rings stand in press order, the left one
    // first, and both start at the same clock time since nothing advanced it between them.
    ASSERT_EQ(s.presenter.rings.size(), 2u);
    EXPECT_FALSE(s.presenter.rings[0].right);
    EXPECT_TRUE(s.presenter.rings[1].right);
    EXPECT_EQ(s.presenter.rings[1].centre, (Point{500, 300}));
    fake::advance(Millis(200));
    const std::vector<DrawCall> rings = [&] {
        frame_of(s);
        return fake::calls_of(CallKind::draw_ellipse);
    }();
    // 200 ms is half of a ring's 400 ms, so its opacity must be half of the base colour's.
    // Searching by that faded colour checks the fade and tells the two buttons apart at once.
    const auto ring_of = [&](ColourF base) {
        return std::find_if(rings.begin(), rings.end(), [&](const DrawCall& c) {
            return near(c.colour, ColourF{base.r, base.g, base.b, base.a * 0.5f}, 1e-3f);
        });
    };
    ASSERT_NE(ring_of(LEFT_RING), rings.end());
    ASSERT_NE(ring_of(RIGHT_RING), rings.end());
    EXPECT_EQ(ring_of(LEFT_RING)->centre, (Point{300, 300}));
    EXPECT_NEAR(ring_of(LEFT_RING)->radius_x, 28.0f, 0.01f); // half way out
}

// A capture frame (a save, a copy, a snip, the picker) holds none of the three: it is the
// same frame as without them.
TEST_F(Pointers, ACaptureFrameHoldsNoneOfThem) {
    push_shape(s.history, Shape{{0, 0, 255}, LineShape{4, 1, {10, 500}, {200, 500}}});
    s.capture_in_progress = true;
    // The reference is taken before any pointer is switched on. It holds the line, so the
    // comparison at the end is not between two empty frames.
    const std::vector<DrawCall> plain = frame_of(s);
    s.capture_in_progress = false;

    tap('K');
    laser_stroke({100, 300}, {300, 300});
    (void)on_left_button_down(s, {400, 400}); // a second, held trail
    (void)on_pointer_move(s, {450, 420});
    key('F');
    key('O');
    s.presenter.rings.push_back(PressRing{{420, 420}, monotonic_now(), false});
    const std::vector<DrawCall> shown = frame_of(s);
    // Proves that an ordinary frame does hold the pointers, one released and one held trail and
    // the dimming; otherwise the equality below would show nothing.
    ASSERT_EQ(std::count_if(shown.begin(), shown.end(), is_laser_line), 2);
    ASSERT_EQ(fake::calls_of(CallKind::dim_around).size(), 1u);

    s.capture_in_progress = true;
    const std::vector<DrawCall> captured = frame_of(s);
    // Must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(captured.size(), plain.size());
    for (size_t i = 0; i < captured.size(); ++i) {
        EXPECT_EQ(captured[i].kind, plain[i].kind) << i;
        EXPECT_TRUE(near(captured[i].colour, plain[i].colour)) << i;
    }
}

// ---- keys, Esc and the wheel -------------------------------------------------------------

TEST_F(Pointers, SwitchKeysToggleAtTheirPressInBothLanguages) {
    EXPECT_TRUE(key('F'));
    EXPECT_TRUE(s.ui.spotlight);
    EXPECT_FALSE(key('F', true)) << "its auto-repeat switches nothing";
    EXPECT_TRUE(s.ui.spotlight);
    // There is no key-up between the presses: the repeat flag alone tells a new press from a held
    // key.
    EXPECT_TRUE(key('F'));
    EXPECT_FALSE(s.ui.spotlight);
    EXPECT_EQ(toast(), "Spotlight off");
    // The language changes while the overlay is shown, and the next message must already follow
    // it.
    s.ui.language = Language::Hungarian;
    key('F');
    EXPECT_EQ(toast(), "Reflektor be");
    key('O');
    EXPECT_TRUE(s.ui.cursor_highlight);
    EXPECT_EQ(toast(), "Kurzorkiemelés be");
    key('O');
    EXPECT_EQ(toast(), "Kurzorkiemelés ki");
    s.ui.language = Language::English;
    key('O');
    EXPECT_EQ(toast(), "Cursor highlight on");
    key('O');
    EXPECT_EQ(toast(), "Cursor highlight off");
    // A switch's key is no tool's: the tool in effect stays.
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_FALSE(s.temporary_tool.has_value());
}

TEST_F(Pointers, TypedTextTakesTheSwitchKeysAsLetters) {
    s.ui.tool = ToolKind::text;
    (void)on_left_button_down(s, {300, 300});
    ASSERT_TRUE(s.text_active);
    // With a text being typed the key handler must leave F alone, so the letter is not also taken
    // as a command.
    EXPECT_FALSE(key('F'));
    EXPECT_FALSE(s.ui.spotlight);
}

// A row sets up two Esc levels at once. The first Esc may take just the upper one, and other_level
// checks that the lower one is untouched.
struct EscCase {
    const char* name;
    // A plain function pointer keeps the rows simple values; the lambdas given for it therefore
    // cannot capture and get the state as their argument.
    void (*arrange)(OverlayState&);
    // After the first Esc: spotlight, highlight, and whether the other level is still there.
    bool spotlight;
    bool highlight;
    bool (*other_level)(const OverlayState&);
};

// Pointers is a plain fixture without a parameter, so the parameter interface is added beside it
// and the rows still run on a shown overlay.
class EscapeLevels : public Pointers, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscapeLevels, EachSwitchIsOneLevelBeforeTheOthers) {
    const EscCase& c = GetParam();
    c.arrange(s);
    EXPECT_TRUE(handle_escape(s));
    EXPECT_EQ(s.ui.spotlight, c.spotlight);
    EXPECT_EQ(s.ui.cursor_highlight, c.highlight);
    EXPECT_TRUE(c.other_level(s));
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EscapeLevels,
    ::testing::Values(
        EscCase{"spotlight_before_the_dialog",
                [](OverlayState& s) {
                    s.ui.spotlight = true;
                    on_key_down(s, F1, false, NONE, T0);
                },
                false, false, [](const OverlayState& s) { return s.dialog == DialogKind::guide; }},
        EscCase{"spotlight_before_the_highlight",
                [](OverlayState& s) {
                    // Here the lower level is the highlight itself, which the row's second flag
                    // already checks, so other_level has nothing more to add and returns true.
                    s.ui.spotlight = true;
                    s.ui.cursor_highlight = true;
                },
                false, true, [](const OverlayState&) { return true; }},
        EscCase{"highlight_before_the_menu",
                [](OverlayState& s) {
                    s.ui.cursor_highlight = true;
                    s.ui.open_menu = MenuKind::canvas;
                },
                false, false,
                [](const OverlayState& s) { return s.ui.open_menu == MenuKind::canvas; }},
        EscCase{"spotlight_before_the_zoom",
                [](OverlayState& s) {
                    on_key_down(s, 0xBB, false, CTRL_DOWN, T0);
                    s.ui.spotlight = true;
                },
                false, false, [](const OverlayState& s) { return zoomed(s.view); }}),
    test::CaseName{});

TEST_F(Pointers, EscWithBothOffGoesOnToTheOtherLevels) {
    s.ui.open_menu = MenuKind::canvas;
    // True means that Esc was used up by one level, here the menu. False comes only when no level
    // is left, and by then the overlay is already hidden.
    EXPECT_TRUE(handle_escape(s));
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_FALSE(handle_escape(s)); // nothing left: the overlay hides
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
}

struct WheelCase {
    const char* name;
    float from;
    // The raw wheel delta, where 120 is one notch. Its type lets a row use -32768, the lowest
    // value, whose negation does not fit in 16 bits.
    int16_t delta;
    float to;
};

class SpotlightWheel : public Pointers, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(SpotlightWheel, StepsTheRadiusInTwentiesWithinItsRange) {
    const WheelCase& c = GetParam();
    s.ui.spotlight = true;
    s.presenter.spotlight_radius = c.from;
    // Kept to show that with the spotlight on the wheel no longer reaches the stroke width it
    // normally changes.
    const float width = s.ui.stroke_width;
    EXPECT_TRUE(on_wheel(s, c.delta));
    EXPECT_FLOAT_EQ(s.presenter.spotlight_radius, c.to);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, width) << "the width stays";
    // The message is expected at the limits too, where the radius does not move. The cast drops
    // the decimals that to_string would print for a float.
    EXPECT_EQ(toast(), "Spotlight: " + std::to_string(static_cast<int>(c.to)) + " px");
}

// One notch is 20 px and the range is 40 to 800. 240 gives two steps, 160 + 40 = 200, while 30 is
// less than a notch and still counts as one step. 780 with three notches would be 840 and stops at
// 800.
INSTANTIATE_TEST_SUITE_P(Steps, SpotlightWheel,
                         ::testing::Values(WheelCase{"up_one", 160, 120, 180},
                                           WheelCase{"down_one", 160, -120, 140},
                                           WheelCase{"two_notches", 160, 240, 200},
                                           WheelCase{"small_delta_is_a_step", 160, 30, 180},
                                           WheelCase{"at_the_top", 800, 120, 800},
                                           WheelCase{"at_the_bottom", 40, -120, 40},
                                           WheelCase{"past_the_top", 780, 360, 800},
                                           WheelCase{"far_past_the_bottom", 100, -32768, 40}),
                         test::CaseName{});

TEST_F(Pointers, TheWheelIsTheWidthsAgainWithTheSpotlightOffAndCtrlStillZooms) {
    s.ui.spotlight = true;
    // With Ctrl the wheel goes to the zoom even though the spotlight is on, so the radius must
    // still be at its starting 160.
    on_wheel(s, 120, CTRL_DOWN);
    EXPECT_TRUE(zoomed(s.view));
    EXPECT_FLOAT_EQ(s.presenter.spotlight_radius, 160.0f);
    s.ui.language = Language::Hungarian;
    on_wheel(s, 120);
    EXPECT_EQ(toast(), "Reflektor: 180 px");
    s.ui.spotlight = false;
    const float width = s.ui.stroke_width;
    on_wheel(s, 120);
    // The same notch that moved the radius by 20 now changes the width by 1, and the radius keeps
    // the 180 it had.
    EXPECT_FLOAT_EQ(s.ui.stroke_width, width + 1);
    EXPECT_FLOAT_EQ(s.presenter.spotlight_radius, 180.0f);
}

TEST_F(Pointers, ANewShowStartsWithBothOffAndKeepsTheRadiusInTheSettings) {
    s.ui.spotlight = true;
    s.ui.cursor_highlight = true;
    on_wheel(s, 240);
    ASSERT_FLOAT_EQ(s.presenter.spotlight_radius, 200.0f);
    hide_overlay(s);
    // Hiding is what writes the radius, so it is read back from the settings before the next show
    // can touch it.
    EXPECT_FLOAT_EQ(load_settings().spotlight_radius, 200.0f);
    show_overlay(&s);
    EXPECT_FALSE(s.ui.spotlight);
    EXPECT_FALSE(s.ui.cursor_highlight);
    // The switches belong to one show and are reset, while the radius outlives it: 160 + 2 * 20 =
    // 200 from the wheel above.
    EXPECT_FLOAT_EQ(s.presenter.spotlight_radius, 200.0f);
}

TEST_F(Pointers, TheCanvasMenuSwitchesBothAndTheToolbarChoosesTheLaser) {
    const auto hit_item = [&](MenuItemKind kind) {
        // Choosing an item closes the menu, so it is opened again for each call. The frame is
        // rendered before the item's place is looked up.
        s.ui.open_menu = MenuKind::canvas;
        render_frame(s);
        const std::optional<Rect> item = find_menu_item_rect(s.ui, kind);
        if (!item) {
            // ADD_FAILURE and a return stand in for an ASSERT macro, which returns without a value
            // and so cannot be used in a lambda that returns bool.
            ADD_FAILURE() << "no such item";
            return false;
        }
        return on_left_button_down(s, {(item->left + item->right) / 2, item->bottom});
    };
    EXPECT_TRUE(hit_item(MenuItemKind::spotlight));
    EXPECT_TRUE(s.ui.spotlight);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_EQ(toast(), "Spotlight on");
    EXPECT_TRUE(hit_item(MenuItemKind::cursor_highlight));
    EXPECT_TRUE(s.ui.cursor_highlight);

    // The layout is built from the current state and the click goes to the middle of the button,
    // so the test holds no toolbar coordinates of its own.
    const auto laser = find_toolbar_item(build_toolbar_layout(s.ui), ToolbarButton::laser);
    ASSERT_TRUE(laser.has_value());
    (void)on_left_button_down(s,
                              {(laser->left + laser->right) / 2, (laser->top + laser->bottom) / 2});
    EXPECT_EQ(s.ui.tool, ToolKind::laser);
    EXPECT_EQ(s.selected_tool, ToolKind::laser);
}

} // namespace
} // namespace zeplar
