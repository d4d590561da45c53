/*
 * Feeds key, character and mouse messages straight into the input handlers and checks the tool in
 * effect, the history, the toast and the exports that follow. The fixture holds one OverlayState
 * and starts each test from reset fakes, a fixed clock and no cached settings; the parameterised
 * suites build on it. Messages carry their own timestamps and modifier states, so a press can be
 * held for any length without waiting, but a test must send them in the order a keyboard would.
 * Much of the checking turns on three fields: the tool in effect, the tool selected for good, and
 * the temporary one that a held key or modifier lends.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;

// Virtual-key codes as Windows key messages carry them. Letters and digits need no constant,
// because their codes equal the uppercase ASCII character, which is why the tests can write
// down('R').
constexpr uint32_t SHIFT = 16;
constexpr uint32_t CTRL = 17;
constexpr uint32_t DEL = 46;
constexpr uint32_t F1 = 112;
constexpr uint32_t ESC = 27;

// The same instant sets the fake clock and is the default timestamp of down and up, so a test that
// gives no time has all its messages at one moment.
const TimePoint T0 = TimePoint{} + 100s;

// The fields are positional: Ctrl, Shift, Alt. Swapping two of them would still compile and
// quietly test another key.
constexpr Modifiers NONE{};
constexpr Modifiers SHIFT_DOWN{false, true, false};
constexpr Modifiers CTRL_DOWN{true, false, false};
constexpr Modifiers BOTH_DOWN{true, true, false};
constexpr Modifiers ALT_DOWN{false, false, true};

std::string toast(const OverlayState& s) {
    return s.toast_text.value_or("<none>");
}

class Keys : public ::testing::Test {
protected:
    // The fakes, the settings cache and OVERLAY_VISIBLE outlive a test, so each is put back here;
    // one test below ends with the overlay hidden. The language is fixed because toasts are
    // compared with their English wording.
    void SetUp() override {
        fake::reset_files();
        fake::reset_window();
        fake::reset_run_key();
        fake::reset_screen();
        fake::reset_export();
        forget_cached_settings();
        fake::set_now(T0);
        OVERLAY_VISIBLE = true;
        s = fake::drawing_state(64, 32);
        s.ui.language = Language::English;
    }
    // Drops what this test read from its fake settings file, so that changed key bindings cannot
    // reach a test outside this fixture.
    void TearDown() override { forget_cached_settings(); }

    // Each answers whether a frame is due; type counts the units that asked for one.
    bool down(uint32_t key, Modifiers m = NONE, TimePoint at = T0, bool repeat = false) {
        // The handler takes the repeat flag before the modifiers, while this helper puts it last
        // so that tests can leave it out.
        return on_key_down(s, key, repeat, m, at);
    }
    // The modifiers are those after the release: letting go of Ctrl alone is up(CTRL, NONE).
    bool up(uint32_t key, Modifiers m = NONE, TimePoint at = T0) {
        return on_key_up(s, key, m, at);
    }
    // Sends one UTF-16 unit per call, as character messages arrive, so a character outside the
    // basic plane would take two calls.
    size_t type(std::u16string_view units) {
        size_t frames = 0;
        for (char16_t u : units) {
            frames += on_char(s, u) ? 1 : 0;
        }
        return frames;
    }

    OverlayState s;
};

// ---- tool keys: tap and hold -------------------------------------------------------------

struct TapCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and use only
    // letters, digits and underscores.
    const char* name;
    Millis held;
    bool tap;
};

class TapOrHold : public Keys, public ::testing::WithParamInterface<TapCase> {};

// While the key is down the tool is only on loan: ui.tool and temporary_tool change, selected_tool
// does not. The release then decides from the time held. A tap makes the loan permanent and
// announces the tool; a hold gives the arrow back without a message.
TEST_P(TapOrHold, ShortPressSelectsForGoodLongPressGivesTheToolBack) {
    const TapCase& c = GetParam();
    s.selected_tool = ToolKind::arrow;
    s.ui.tool = ToolKind::arrow;
    down('R', NONE, T0);
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    EXPECT_EQ(s.temporary_tool, ToolKind::rectangle);
    EXPECT_EQ(s.selected_tool, ToolKind::arrow);
    EXPECT_EQ(s.held_key, uint32_t{'R'});
    up('R', NONE, T0 + c.held);
    EXPECT_FALSE(s.held_since.has_value());
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    if (c.tap) {
        EXPECT_EQ(s.selected_tool, ToolKind::rectangle);
        EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
        EXPECT_EQ(toast(s), "Rectangle");
    } else {
        EXPECT_EQ(s.selected_tool, ToolKind::arrow);
        EXPECT_EQ(s.ui.tool, ToolKind::arrow);
        EXPECT_EQ(toast(s), "<none>");
    }
}

// 279 and 280 ms sit on either side of the limit, which pins the comparison: a press of exactly
// 280 ms is already a hold.
INSTANTIATE_TEST_SUITE_P(Keys, TapOrHold,
                         ::testing::Values(TapCase{"tap_200", 200ms, true},
                                           TapCase{"tap_279", 279ms, true},
                                           TapCase{"hold_280", 280ms, false},
                                           TapCase{"hold_500", 500ms, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut to whole milliseconds this press lasts 279, a tap. Rounding to the nearest would give 280
// and turn it into a hold.
TEST_F(Keys, TapMeasuresWholeMillisecondsSoJustUnderTheThresholdIsATap) {
    down('R', NONE, T0);
    up('R', NONE, T0 + 279'999'999ns);
    EXPECT_EQ(s.selected_tool, ToolKind::rectangle);
}

// The key is still N under the Hungarian setting; only the name shown follows the language.
TEST_F(Keys, TapShowsTheHungarianNameInHungarian) {
    s.ui.language = Language::Hungarian;
    down('N', NONE, T0);
    up('N', NONE, T0 + 50ms);
    EXPECT_EQ(toast(s), "Számozás");
    EXPECT_EQ(s.selected_tool, ToolKind::badge);
}

// A key release in mid-drag must not switch the tool, or the shape being drawn would change kind.
// It only clears held_since, and the mouse-up, finding no key held, ends the loan after the shape
// is stored.
TEST_F(Keys, HeldKeyDrawsAndTheMouseUpAfterTheKeyGivesThePreviousToolBack) {
    s.selected_tool = ToolKind::freehand;
    down('R', NONE, T0);
    on_left_button_down(s, {10, 10});
    on_pointer_move(s, {30, 20});
    up('R', NONE, T0 + 500ms); // released during the drag: the drag decides
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    EXPECT_FALSE(s.held_since.has_value());
    on_left_button_up(s, {40, 25}, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::rectangle);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_EQ(s.selected_tool, ToolKind::freehand);
}

// The other order of releases: the mouse-up finds the key still held and leaves the rectangle in
// place for another shape. The key-up, 600 ms after the press, is a hold and restores the tool.
TEST_F(Keys, HeldKeyReleasedAfterTheDragGivesTheToolBackAtKeyUp) {
    down('R', NONE, T0);
    on_left_button_down(s, {10, 10});
    on_left_button_up(s, {40, 25}, NONE); // key still held: the spring stays
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    up('R', NONE, T0 + 600ms);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    ASSERT_EQ(s.history.shapes.size(), 1u);
}

// Measured from the first press the key was down for 300 ms, a hold. Had the last repeat restarted
// the time, 300 - 290 = 10 ms would count as a tap and select the rectangle.
TEST_F(Keys, AutoRepeatKeepsTheFirstPressTime) {
    down('R', NONE, T0);
    down('R', NONE, T0 + 250ms, true);
    down('R', NONE, T0 + 290ms, true);
    up('R', NONE, T0 + 300ms);
    EXPECT_EQ(s.selected_tool, ToolKind::freehand); // a hold, measured from the first press
}

// Only the key pressed last owns the loan, so R's release is ignored although 40 ms would make it
// a tap. C is timed from its own press, 60 - 20 = 40 ms, and is selected.
TEST_F(Keys, ASecondToolKeyTakesOverAndTheFirstReleaseDoesNothing) {
    down('R', NONE, T0);
    down('C', NONE, T0 + 20ms);
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
    up('R', NONE, T0 + 40ms);
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
    EXPECT_EQ(s.selected_tool, ToolKind::freehand);
    up('C', NONE, T0 + 60ms);
    EXPECT_EQ(s.selected_tool, ToolKind::circle);
}

struct IgnoredKey {
    const char* name;
    uint32_t key;
    Modifiers modifiers;
};

class IgnoredKeys : public Keys, public ::testing::WithParamInterface<IgnoredKey> {};

TEST_P(IgnoredKeys, LeaveTheToolAndDrawNothing) {
    s.ui.tool = ToolKind::arrow;
    s.selected_tool = ToolKind::arrow;
    // False means no frame is due: an ignored key must not cause a redraw either.
    EXPECT_FALSE(down(GetParam().key, GetParam().modifiers));
    EXPECT_EQ(s.ui.tool, ToolKind::arrow);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_FALSE(s.held_since.has_value());
}

// With Ctrl or Alt down a letter is not a tool key, even a bound one such as R. The numpad digit
// has its own code, separate from the digit row.
INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKeys,
                         ::testing::Values(IgnoredKey{"alt_r", 'R', ALT_DOWN},
                                           IgnoredKey{"ctrl_r_tool_keys_off", 'R', CTRL_DOWN},
                                           IgnoredKey{"unbound_letter_q", 'Q', NONE},
                                           IgnoredKey{"unbound_digit", '7', NONE},
                                           IgnoredKey{"space", 32, NONE},
                                           IgnoredKey{"f2", 113, NONE},
                                           IgnoredKey{"numpad_1", 97, NONE},
                                           IgnoredKey{"ctrl_q", 'Q', CTRL_DOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Q and 7 are unbound by default, as the ignored keys above show, so they can only work here
// because the file was read. Both presses last 10 ms and are taps, which leaves the circle
// selected when R, now unbound, is tried.
TEST_F(Keys, KeysComeFromTheSettingsReadAtEveryKey) {
    fake::files().files["C:\\Tools\\Zeplar.json"] =
        R"({"keybindings": {"rectangle": "Q", "circle": "7"}})";
    down('Q');
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
    up('Q', NONE, T0 + 10ms);
    down('7', NONE, T0 + 20ms);
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
    up('7', NONE, T0 + 30ms);
    EXPECT_EQ(s.selected_tool, ToolKind::circle);
    down('R', NONE, T0 + 40ms); // no longer bound
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
}

// ---- modifier springs ---------------------------------------------------------------------

struct SpringStep {
    // True for a key going down, false for its release.
    bool press;
    uint32_t key;
    Modifiers after; // the modifier state the message sees
    ToolKind tool;   // the tool in effect afterwards
};

struct SpringCase {
    const char* name;
    std::vector<SpringStep> steps;
};

class Springs : public Keys, public ::testing::WithParamInterface<SpringCase> {};

// The tool follows the modifiers still held after each message, not the order in which they were
// pressed: Shift lends the line, Ctrl the arrow, both together the badge. Releasing one of two
// falls back to the other's tool.
TEST_P(Springs, FollowTheModifiersHeld) {
    // The circle is a tool that no modifier lends, so a return to it cannot be confused with a
    // spring still in effect.
    s.ui.tool = ToolKind::circle;
    s.selected_tool = ToolKind::circle;
    int i = 0;
    for (const SpringStep& step : GetParam().steps) {
        if (step.press) {
            down(step.key, step.after);
        } else {
            up(step.key, step.after);
        }
        EXPECT_EQ(s.ui.tool, step.tool) << "step " << i;
        EXPECT_EQ(s.selected_tool, ToolKind::circle) << "step " << i;
        ++i;
    }
    // A loan is recorded exactly while the tool in effect differs from the selected one. The last
    // case ends with Ctrl still held, so there the arrow must remain recorded.
    EXPECT_EQ(s.temporary_tool,
              s.ui.tool == ToolKind::circle ? ByteOptional<ToolKind>() : ByteOptional(s.ui.tool));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Springs,
    ::testing::Values(SpringCase{"shift_ctrl_release_shift_release_ctrl",
                                 {{true, SHIFT, SHIFT_DOWN, ToolKind::line},
                                  {true, CTRL, BOTH_DOWN, ToolKind::badge},
                                  {false, SHIFT, CTRL_DOWN, ToolKind::arrow},
                                  {false, CTRL, NONE, ToolKind::circle}}},
                      SpringCase{"ctrl_shift_release_ctrl_release_shift",
                                 {{true, CTRL, CTRL_DOWN, ToolKind::arrow},
                                  {true, SHIFT, BOTH_DOWN, ToolKind::badge},
                                  {false, CTRL, SHIFT_DOWN, ToolKind::line},
                                  {false, SHIFT, NONE, ToolKind::circle}}},
                      SpringCase{"shift_alone",
                                 {{true, SHIFT, SHIFT_DOWN, ToolKind::line},
                                  {false, SHIFT, NONE, ToolKind::circle}}},
                      SpringCase{"ctrl_alone",
                                 {{true, CTRL, CTRL_DOWN, ToolKind::arrow},
                                  {false, CTRL, NONE, ToolKind::circle}}},
                      SpringCase{"ctrl_shift_together",
                                 {{true, SHIFT, BOTH_DOWN, ToolKind::badge}, // Ctrl already down
                                  {false, SHIFT, CTRL_DOWN, ToolKind::arrow},
                                  {false, CTRL, NONE, ToolKind::circle}}},
                      SpringCase{"shift_again_while_ctrl_held",
                                 {{true, SHIFT, SHIFT_DOWN, ToolKind::line},
                                  {true, CTRL, BOTH_DOWN, ToolKind::badge},
                                  {false, SHIFT, CTRL_DOWN, ToolKind::arrow},
                                  {true, SHIFT, BOTH_DOWN, ToolKind::badge},
                                  {false, SHIFT, CTRL_DOWN, ToolKind::arrow}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The modifier state alone would call for the badge at the second and third message. Only the
// repeat flag keeps the line.
TEST_F(Keys, AutoRepeatedModifiersAreIgnored) {
    down(SHIFT, SHIFT_DOWN);
    down(CTRL, BOTH_DOWN, T0, true); // a repeat does not take the badge
    EXPECT_EQ(s.ui.tool, ToolKind::line);
    down(SHIFT, BOTH_DOWN, T0, true);
    EXPECT_EQ(s.ui.tool, ToolKind::line);
}

// As with tool keys, a release in mid-drag waits for the mouse-up, so the finished shape is still
// a line.
TEST_F(Keys, ModifierReleasedDuringADragLeavesTheSpringToTheMouseUp) {
    down(SHIFT, SHIFT_DOWN);
    on_left_button_down(s, {5, 5});
    up(SHIFT, NONE);
    EXPECT_EQ(s.ui.tool, ToolKind::line);
    on_left_button_up(s, {30, 5}, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::line);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
}

// The modifiers passed with the mouse-up decide whether the spring survives, so several lines can
// be drawn under one press of Shift.
TEST_F(Keys, MouseUpWithShiftStillDownKeepsTheLineSpring) {
    down(SHIFT, SHIFT_DOWN);
    on_left_button_down(s, {5, 5});
    on_left_button_up(s, {30, 5}, SHIFT_DOWN);
    EXPECT_EQ(s.ui.tool, ToolKind::line);
    up(SHIFT, NONE);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
}

// ---- shortcuts ----------------------------------------------------------------------------

Shape line_shape() {
    return Shape{{1, 2, 3}, LineShape{4, 1, {0, 0}, {9, 9}}};
}

TEST_F(Keys, CtrlZWithNothingToUndoStillSaysUndo) {
    down(CTRL, CTRL_DOWN);
    down('Z', CTRL_DOWN);
    EXPECT_EQ(toast(s), "Undo");
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(s.history.redo.empty());
}

// The shortcut itself ends the arrow, while Ctrl is still down. The later release therefore has no
// loan to give back and must report that no frame is due.
TEST_F(Keys, CtrlZEndsTheArrowSpringAndTheCtrlReleaseChangesNothing) {
    s.history.shapes.push_back(line_shape());
    down(CTRL, CTRL_DOWN);
    EXPECT_EQ(s.ui.tool, ToolKind::arrow);
    down('Z', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(s.history.redo.size(), 1u);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_FALSE(up(CTRL, NONE)); // nothing changed, nothing redrawn
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
}

TEST_F(Keys, CtrlYRedoesAndCtrlShortcutsEndTheBadgeSpring) {
    // Filled directly because push_shape would empty the redo list.
    s.history.redo.push_back(line_shape());
    // Ctrl arrives with Shift already down, which lends the badge at once. Shift does not stop
    // Ctrl+Y from working as redo.
    down(CTRL, BOTH_DOWN);
    EXPECT_EQ(s.ui.tool, ToolKind::badge);
    down('Y', BOTH_DOWN);
    EXPECT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(toast(s), "Redo");
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    down('Y', BOTH_DOWN); // nothing left to redo: the message all the same
    EXPECT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(toast(s), "Redo");
}

TEST_F(Keys, SaveAndCopyShortcutsEndTheCtrlSpringButNotAKeySpring) {
    for (uint32_t key : {uint32_t{'S'}, uint32_t{'C'}}) {
        // Each round needs a clean start, since the loop shares one state between both shortcuts.
        s.ui.tool = ToolKind::freehand;
        s.temporary_tool = std::nullopt;
        down(CTRL, CTRL_DOWN);
        ASSERT_EQ(s.ui.tool, ToolKind::arrow);
        down(key, CTRL_DOWN);
        EXPECT_EQ(s.ui.tool, ToolKind::freehand) << char(key);
        EXPECT_EQ(s.temporary_tool, std::nullopt) << char(key);
        up(CTRL, NONE);
    }
    // This loan belongs to R, which is still held, so a Ctrl shortcut must leave it alone.
    down('R');
    down('Z', CTRL_DOWN); // a key spring is not a Ctrl spring
    EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
}

std::vector<std::string> export_calls() {
    return fake::export_log().calls;
}

// Two displays side by side, 40x30 and 24x32, fill the 64x32 drawing area. Their sizes differ so
// that the recorded bitmap size tells which one was exported.
class Shortcuts : public Keys {
protected:
    void SetUp() override {
        // Must run first: it replaces the whole state, and with it any monitors set earlier.
        Keys::SetUp();
        MonitorInfo first;
        first.width = 40;
        first.height = 30;
        MonitorInfo second;
        second.index = 1;
        second.left = 40;
        second.width = 24;
        second.height = 32;
        s.monitors = {first, second};
    }
};

TEST_F(Shortcuts, CtrlSSavesTheFirstDisplayAsPng) {
    fake::export_log().dialog_answer.reset(); // cancelled: nothing written, no message
    down('S', CTRL_DOWN);
    // The log holds other export steps too, so the tests look for the one call they care about
    // instead of comparing the whole list.
    const auto calls = export_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "dialog"), calls.end());
    EXPECT_EQ(fake::export_log().dialog_extension, u"png");
    EXPECT_EQ(toast(s), "<none>");
}

TEST_F(Shortcuts, CtrlCWithoutASelectionCopiesTheFirstDisplay) {
    down('C', CTRL_DOWN);
    const auto calls = export_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "place bitmap 40 30"), calls.end());
}

TEST_F(Shortcuts, CtrlCWithASelectionCopiesItAndKeepsIt) {
    // The rectangle is left, top, right, bottom, so the copy is 30 - 10 = 20 wide and 25 - 5 = 20
    // high.
    s.snip_rect = {10, 5, 30, 25};
    s.snip_rect_valid = true;
    down('C', CTRL_DOWN);
    const auto calls = export_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "place bitmap 20 20"), calls.end());
    EXPECT_EQ(toast(s), "Snipped region copied to clipboard!");
    EXPECT_TRUE(s.snip_rect_valid);
    // Clears the log and answers of the first copy, and the toast with them below, so that the
    // failure message can only come from the second attempt.
    fake::reset_export();
    fake::export_log().clipboard_opens = false; // held by another program: said so
    s.toast_text.reset();
    down('C', CTRL_DOWN);
    EXPECT_EQ(toast(s), "Could not copy to the clipboard");
    EXPECT_TRUE(s.snip_rect_valid);
}

TEST_F(Keys, DeleteClearsEverythingAndRepeats) {
    s.history.shapes.push_back(line_shape());
    s.history.redo.push_back(line_shape());
    // Any value above 1 will do: the counter has to return to 1 with the shapes gone, or the next
    // badge on the empty canvas would not start at one.
    s.history.next_badge = 4;
    s.snip_rect_valid = true;
    s.curve_pending = true;
    down(DEL);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(s.history.redo.empty());
    EXPECT_EQ(s.history.next_badge, 1u);
    EXPECT_FALSE(s.snip_rect_valid);
    EXPECT_FALSE(s.curve_pending);
    EXPECT_EQ(toast(s), "Drawings cleared (Clean canvas)");
    s.history.shapes.push_back(line_shape());
    // Unlike tool keys and modifiers, Delete acts on auto-repeat as well.
    down(DEL, NONE, T0, true);
    EXPECT_TRUE(s.history.shapes.empty());
}

// ---- text entry ---------------------------------------------------------------------------

TEST_F(Keys, TypedWordWithSpacesAroundIsCommittedAloneByEnter) {
    s.text_active = true;
    s.text_anchor = {12, 14};
    // The carriage return is the character Enter produces, and it commits the text. Spaces at both
    // ends are trimmed before the shape is stored.
    type(u"  word  \r");
    EXPECT_FALSE(s.text_active);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(std::get<TextShape>(s.history.shapes[0].data).text, "word");
}

// Trimming leaves nothing, so entry ends without adding an empty shape that undo would have to
// step over.
TEST_F(Keys, OnlySpacesMakeNoShape) {
    s.text_active = true;
    type(u"    \r");
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.history.shapes.empty());
}

// The accented letters take two bytes each in UTF-8. Backspace has to remove whole characters:
// dropping a single byte would leave broken text, and the shorter strings below would not match.
TEST_F(Keys, AccentedLettersAreStoredAsUtf8AndBackspaceRemovesOneCharacter) {
    s.text_active = true;
    type(u"Árvíztűrő");
    EXPECT_EQ(s.text_buffer, "Árvíztűrő");
    type(u"\b");
    EXPECT_EQ(s.text_buffer, "Árvíztűr");
    type(u"\b\b");
    EXPECT_EQ(s.text_buffer, "Árvízt");
    s.text_buffer = "€";
    type(u"\b\b"); // a three-byte character goes whole; a second Backspace finds nothing
    EXPECT_EQ(s.text_buffer, "");
}

TEST_F(Keys, ControlCharactersAndUnpairedSurrogateHalvesAreNotStoredButRepaint) {
    s.text_active = true;
    type(u"a");
    // Tab, line feed and delete, then both ends and the middle of the C1 range 128 to 159, a lone
    // low surrogate, and the first value past the last Unicode code point.
    for (uint32_t code : {9u, 10u, 127u, 128u, 150u, 159u, 0xDE00u, 0x110000u}) {
        EXPECT_TRUE(on_char(s, code)) << code;
        EXPECT_EQ(s.text_buffer, "a") << code;
    }
    on_char(s, 160); // the first printable code after the C1 controls
    EXPECT_EQ(s.text_buffer, "a\u00a0");
}

// Pressing Esc yields both a key message and a character. The character must do nothing, so that
// entry is ended in one place, by the key.
TEST_F(Keys, EscCharacterIsLeftToTheEscKeyWhichEndsEntryWithoutAShape) {
    s.text_active = true;
    type(u"abc\x1b");
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_buffer, "abc");
    down(ESC);
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.text_buffer.empty());
    EXPECT_TRUE(s.history.shapes.empty());
}

TEST_F(Keys, CharactersWithoutTextEntryAreIgnored) {
    EXPECT_EQ(type(u"abc"), 0u);
    EXPECT_TRUE(s.text_buffer.empty());
}

TEST_F(Keys, WhileTypingDeleteToolKeysAndShortcutsDoNothingButF1Works) {
    s.history.shapes.push_back(line_shape());
    s.text_active = true;
    // Both fields name the text tool, so a tool key or modifier that slipped through would show as
    // a change.
    s.ui.tool = ToolKind::text;
    s.selected_tool = ToolKind::text;
    // Either Delete or the Ctrl+Z below would remove the one shape, so its survival shows that
    // both were held back.
    down(DEL);
    down('R');
    up('R', NONE, T0 + 10ms);
    down(SHIFT, SHIFT_DOWN);
    down(CTRL, CTRL_DOWN);
    down('Z', CTRL_DOWN);
    EXPECT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(s.ui.tool, ToolKind::text);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_TRUE(s.text_active);
    down(F1);
    EXPECT_EQ(s.dialog, DialogKind::guide);
    // F1 toggles the guide, and closing it returns to the text entry, which stayed active
    // throughout.
    down(F1);
    EXPECT_EQ(s.dialog, DialogKind::none);
    EXPECT_TRUE(s.text_active);
}

TEST_F(Keys, F1OpensTheGuideOverAnotherDialog) {
    s.dialog = DialogKind::about;
    // The hovered part belongs to the dialog being replaced, so it must be reset along with it.
    s.dialog_hover = DialogHover::close;
    down(F1);
    EXPECT_EQ(s.dialog, DialogKind::guide);
    EXPECT_EQ(s.dialog_hover, DialogHover::none);
}

TEST_F(Keys, ADialogTakesTheKeysAwayFromTheTools) {
    s.dialog = DialogKind::guide;
    down('R');
    down(DEL);
    s.history.shapes.push_back(line_shape());
    down('Z', CTRL_DOWN);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

// Each Esc peels off one layer, the topmost first: the menu, then the text entry, then the overlay
// itself. The typed text survives the first press and is discarded by the second.
TEST_F(Keys, MenuAndTextOpenTheFirstEscClosesTheMenuTheSecondEndsTheText) {
    s.ui.open_menu = MenuKind::colour;
    s.text_active = true;
    type(u"hi");
    down(ESC);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_TRUE(s.text_active);
    EXPECT_EQ(s.text_buffer, "hi");
    down(ESC);
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
    down(ESC);
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
}

// ---- pipette key --------------------------------------------------------------------------

size_t screen_copies() {
    // Counts the recorded calls that begin with "copy"; rfind with position 0 is a prefix test.
    const auto& calls = fake::screen().calls;
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("copy", 0) == 0; }));
}

TEST_F(Keys, PipetteKeyTakesAPictureAndClosesTheMenu) {
    fake::screen().rect = {0, 0, 64, 32};
    // Four bytes per pixel, all of one value, so a single byte is enough to recognise which
    // picture was kept.
    fake::screen().picture = PixelBuffer(64 * 32 * 4, 0x33);
    // The tool in effect and the selected one differ on purpose: the pipette has to remember the
    // circle that was in use, not the line.
    s.ui.tool = ToolKind::circle;
    s.selected_tool = ToolKind::line;
    s.ui.open_menu = MenuKind::colour;
    s.ui.hovered_menu_item = MenuItemId{};
    down('I');
    EXPECT_EQ(s.ui.tool, ToolKind::pipette);
    EXPECT_EQ(s.tool_before_pipette, ToolKind::circle);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_FALSE(s.ui.hovered_menu_item.has_value());
    ASSERT_TRUE(s.pipette_pixels.has_value());
    EXPECT_EQ(s.pipette_pixels->size(), 64u * 32u * 4u);
    EXPECT_EQ((*s.pipette_pixels)[0], 0x33);
    EXPECT_EQ(toast(s), "Picker: Click anywhere on screen to sample color! (Esc to cancel)");
    EXPECT_EQ(screen_copies(), 1u);
    EXPECT_FALSE(s.held_since.has_value()); // not spring-loaded
    up('I', NONE, T0 + 10ms);
    EXPECT_EQ(s.ui.tool, ToolKind::pipette);
}

// At the second press the tool in effect is the pipette itself. Remembering that would make Esc
// return to the pipette, so the selected line is remembered instead.
TEST_F(Keys, PipetteKeyTwiceReturnsToTheSelectedToolAndTakesANewPicture) {
    s.ui.tool = ToolKind::circle;
    s.selected_tool = ToolKind::line;
    down('I');
    up('I');
    down('I', NONE, T0, true); // a repeat starts nothing
    EXPECT_EQ(screen_copies(), 1u);
    // A new fill value proves that the second press replaces the stored picture and does not reuse
    // the first.
    fake::screen().picture = PixelBuffer(64 * 32 * 4, 0x77);
    down('I');
    EXPECT_EQ(s.tool_before_pipette, ToolKind::line);
    EXPECT_EQ(screen_copies(), 2u);
    EXPECT_EQ((*s.pipette_pixels)[0], 0x77);
    down(ESC);
    EXPECT_EQ(s.ui.tool, ToolKind::line);
    EXPECT_EQ(toast(s), "Picker cancelled");
}

} // namespace
} // namespace zeplar
