/*
 * Drives the guide, settings and about dialogs through the real input handlers and checks the
 * state they leave behind, with files, the autostart value and the window replaced by fakes. A
 * test opens a dialog, asks the layout functions where a control is, clicks or types there, then
 * inspects OverlayState and the fakes. Choices made in the settings dialog collect in
 * pending_settings, the working copy. They reach current_settings(), the file, the autostart value
 * and the overlay language when saved with the bottom button or Enter. The fakes and the settings
 * cache outlive a single test, so the fixture clears them before each one.
 */
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "input/dialog_input.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "render/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zeplar {
namespace {

// Key under which the fake file system holds the settings text. Tests seed this entry before
// opening the dialog and read it back after a save, so it has to match the path the settings code
// works with.
const std::string EXE_JSON = "C:\\Tools\\Zeplar.json";

// Windows virtual-key codes. Letters and digits need no constant here, because their codes equal
// the upper-case ASCII character, so tests pass 'C' or '7' directly.
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_F1 = 112;
constexpr uint32_t KEY_F5 = 116;

// The average of opposite edges: a rectangle from 100 to 140 across gives x = 120. It is the
// default click point because it stays clear of the borders, which have tests of their own.
Point middle(const Rect& r) {
    return {(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f};
}

// One 1920 x 1080 display with the pointer in the middle: every dialog opens centred.
class DialogInput : public ::testing::Test {
protected:
    // The fakes are emptied before the cached settings are dropped, so the next settings read
    // starts from no file and no autostart value and yields the defaults. Tests rely on this when
    // they compare with SettingsRecord{}.
    void SetUp() override {
        fake::reset_files();
        fake::reset_run_key();
        fake::reset_window();
        forget_cached_settings();
        fake::window_log().cursor = {960, 540};
        MonitorInfo m;
        m.width = 1920;
        m.height = 1080;
        m.primary = true;
        state.monitors = {m};
        state.width = 1920;
        state.height = 1080;
    }
    // A test that saves leaves its settings in the cache. Dropping them here as well protects
    // tests in the same process that do not use this fixture.
    void TearDown() override { forget_cached_settings(); }

    // Opening the settings dialog refills the working copy, so a test that wants its own value in
    // pending_settings must set it after this call.
    void open(DialogKind dialog) { open_dialog(state, dialog); }
    // Needs an open dialog, as the result is dereferenced without a check. Take what you need from
    // it before a click that closes the dialog. It is worked out afresh on each call, so it
    // follows the dialog now open.
    DialogLayout layout() const { return *dialog_layout(state); }
    // Computed from the panel rectangle alone, so it gives the controls of both pages whichever
    // one is showing. Tests use this to click where a control of the hidden page would be.
    SettingsLayout controls() const { return settings_layout(layout().panel); }
    void click(Point p) { dialog_click(state, p); }
    void click(const Rect& r) { click(middle(r)); }
    // Goes in through the general keyboard handler rather than dialog_key_down, so these tests
    // also cover the routing of keys to an open dialog. No modifier is held.
    void key(uint32_t code) { on_key_down(state, code, false, Modifiers{}, TimePoint{}); }
    // Searches the rows by action. KeyAction accepts a ToolKind as well as a PointerSwitch, so
    // callers can pass either without a cast.
    KeyRow row_of(KeyAction action) const {
        // Looping over a data member of the returned temporary keeps the whole layout alive until
        // the loop ends. That would not hold in the same way if keys became a member function
        // returning a reference.
        for (const KeyRow& row : controls().keys) {
            if (row.action == action) {
                return row;
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so the test is
        // marked as failed and runs on with an empty row. Later failures in that test are then
        // only a consequence.
        ADD_FAILURE() << "no row for that action";
        return {};
    }
    // Gives an empty string when no message is showing. Tests that must prove there was no message
    // look at toast_text.has_value() instead.
    std::string toast() const { return state.toast_text.value_or(""); }

    // GoogleTest builds a new fixture object for each test, so hover, page, capture and message
    // start from their defaults every time.
    OverlayState state;
};

// ---- opening ------------------------------------------------------------------------

TEST_F(DialogInput, OpeningSettingsRefillsTheWorkingCopyFromTheFileOnTheGeneralPage) {
    fake::files().files[EXE_JSON] = R"({"language": "en", "global_hotkey": "F8"})";
    // This and the next three lines set stale values that differ from what opening must produce.
    // Without them the expectations below could pass even if opening left the fields alone.
    state.pending_settings.global_hotkey = "unsaved";
    state.settings_page = 1;
    state.capture_slot = ToolKind::line;
    state.dialog_hover = DialogHover::close;
    open(DialogKind::settings);
    EXPECT_EQ(state.dialog, DialogKind::settings);
    EXPECT_EQ(state.dialog_hover, DialogHover::none);
    EXPECT_EQ(state.settings_page, 0u);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(state.pending_settings.language, Language::English);
    EXPECT_EQ(state.pending_settings.global_hotkey, "F8");
}

// The file says English but the working copy is expected to stay Hungarian, which shows that these
// two dialogs do not refill it. The page index is likewise left at 1.
TEST_F(DialogInput, OpeningGuideOrAboutKeepsTheWorkingCopy) {
    fake::files().files[EXE_JSON] = R"({"language": "en"})";
    for (DialogKind dialog : {DialogKind::guide, DialogKind::about}) {
        state.pending_settings.global_hotkey = "unsaved";
        state.settings_page = 1;
        open(dialog);
        EXPECT_EQ(state.dialog, dialog);
        EXPECT_EQ(state.pending_settings.global_hotkey, "unsaved");
        EXPECT_EQ(state.pending_settings.language, Language::Hungarian);
        EXPECT_EQ(state.settings_page, 1u);
    }
}

// ---- hover ----------------------------------------------------------------------------

struct HoverCase {
    const char* name;
    DialogKind dialog;
    // A function rather than a fixed point, because the rectangles are known only once the dialog
    // is open.
    std::function<Point(const DialogLayout&)> point;
    DialogHover hover;
};

// GoogleTest prints a parameter through this operator when a case fails. Without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const HoverCase& c) {
    return os << c.name;
}

class HoverOverDialog : public DialogInput, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverOverDialog, CloseButtonBottomButtonOrNothing) {
    const HoverCase& c = GetParam();
    open(c.dialog);
    // so that every case changes it
    state.dialog_hover = c.hover == DialogHover::none ? DialogHover::button : DialogHover::none;
    // Uses the general pointer handler, so the test covers the hand-over to the dialog as well as
    // the hit test itself.
    on_pointer_move(state, c.point(layout()));
    EXPECT_EQ(state.dialog_hover, c.hover);
    EXPECT_EQ(state.dialog, c.dialog);
}

// The corner and edge points fix the rule that a button's border belongs to the button: x equal to
// its right edge still hits, while one pixel left of the close button does not. Keep these cases
// if the hit test changes, since the middle points alone would not notice a shifted border.
const HoverCase HOVER_CASES[] = {
    {"guide_close", DialogKind::guide, [](const DialogLayout& l) { return middle(l.close); },
     DialogHover::close},
    {"guide_close_corner", DialogKind::guide,
     [](const DialogLayout& l) {
         return Point{l.close.left, l.close.bottom};
     },
     DialogHover::close},
    {"guide_button", DialogKind::guide, [](const DialogLayout& l) { return middle(l.button); },
     DialogHover::button},
    {"settings_button_edge", DialogKind::settings,
     [](const DialogLayout& l) {
         return Point{l.button.right, l.button.top};
     },
     DialogHover::button},
    {"settings_close", DialogKind::settings, [](const DialogLayout& l) { return middle(l.close); },
     DialogHover::close},
    {"about_button", DialogKind::about, [](const DialogLayout& l) { return middle(l.button); },
     DialogHover::button},
    {"about_panel", DialogKind::about, [](const DialogLayout& l) { return middle(l.panel); },
     DialogHover::none},
    {"just_left_of_close", DialogKind::about,
     [](const DialogLayout& l) {
         return Point{l.close.left - 1, l.close.top + 5};
     },
     DialogHover::none},
    {"outside_panel", DialogKind::settings,
     [](const DialogLayout& l) {
         return Point{l.panel.left - 50, l.panel.top - 50};
     },
     DialogHover::none},
};

// No name generator is passed, so the tests are numbered. The name of a case appears through its
// stream operator, and inserting a case in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Points, HoverOverDialog, ::testing::ValuesIn(HOVER_CASES));

TEST_F(DialogInput, CursorIsTheHandOverAButtonAndTheArrowElsewhere) {
    // The addresses of two locals serve as two distinct, non-null handles. The test only compares
    // them, so they need not refer to real cursors.
    int arrow_stand_in = 0;
    int hand_stand_in = 0;
    const auto arrow = reinterpret_cast<CursorHandle>(&arrow_stand_in);
    const auto hand = reinterpret_cast<CursorHandle>(&hand_stand_in);
    state.cursors.arrow = arrow;
    state.cursors.hand = hand;
    state.ui.tool = ToolKind::pipette; // a dialog goes before every tool's cursor
    open(DialogKind::about);
    const struct {
        Point point;
        CursorHandle cursor;
    } cases[] = {{middle(layout().close), hand},
                 {middle(layout().button), hand},
                 {middle(layout().panel), arrow},
                 {Point{1, 1}, arrow}};
    for (const auto& c : cases) {
        // The pointer has to move first: choose_cursor gets no point and can judge only by what
        // the state holds.
        on_pointer_move(state, c.point);
        EXPECT_EQ(choose_cursor(state), c.cursor);
    }
}

// ---- closing ------------------------------------------------------------------------

TEST_F(DialogInput, CloseButtonDuringKeyCaptureDropsItAndKeepsTheKey) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    click(row_of(ToolKind::circle).rect);
    // Fatal on purpose: if no capture were running, the checks below that it was dropped would
    // prove nothing.
    ASSERT_EQ(state.capture_slot, ToolKind::circle);
    click(layout().close);
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.dialog_hover, DialogHover::none);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(key_for_tool(state.pending_settings.keybindings, ToolKind::circle), U'C');
    // A key pressed now reaches no capture.
    key('Z');
    // Compares the complete set of bindings, so the late key press is caught whichever tool it
    // might have landed on.
    EXPECT_EQ(state.pending_settings.keybindings, KeyBindings{});
    EXPECT_TRUE(fake::files().writes.empty());
}

struct PanelClickCase {
    const char* name;
    std::function<Point(const Rect&)> point; // from the panel
    bool stays_open;
};

std::ostream& operator<<(std::ostream& os, const PanelClickCase& c) {
    return os << c.name;
}

class PanelClick : public DialogInput, public ::testing::WithParamInterface<PanelClickCase> {};

TEST_P(PanelClick, EmptyPanelSpaceKeepsTheDialogJustOutsideClosesIt) {
    const PanelClickCase& c = GetParam();
    for (DialogKind dialog : {DialogKind::guide, DialogKind::settings, DialogKind::about}) {
        open(dialog);
        // Taken after opening, because opening the settings dialog itself rewrites the working
        // copy and the page. Only the effect of the click is then compared.
        const SettingsRecord before = state.pending_settings;
        const uint64_t page = state.settings_page;
        click(c.point(layout().panel));
        // The dialog is added to the failure text because one case runs through three of them. It
        // is cast up to int since a uint8_t would be streamed as a character.
        EXPECT_EQ(state.dialog, c.stays_open ? dialog : DialogKind::none)
            << int(static_cast<uint8_t>(dialog));
        // Nothing else happens.
        EXPECT_EQ(state.pending_settings, before);
        EXPECT_EQ(state.settings_page, page);
        EXPECT_FALSE(state.toast_text.has_value());
        EXPECT_TRUE(fake::files().writes.empty());
    }
}

// Points exactly on the panel's corners still count as inside, while one pixel beyond an edge
// closes the dialog. Each outside point crosses a single edge and keeps its other coordinate
// within the panel, so the four sides are tested separately.
INSTANTIATE_TEST_SUITE_P(
    Points, PanelClick,
    ::testing::Values(PanelClickCase{"title_row",
                                     [](const Rect& p) {
                                         return Point{p.left + 200, p.top + 25};
                                     },
                                     true},
                      PanelClickCase{"top_left_corner",
                                     [](const Rect& p) {
                                         return Point{p.left, p.top};
                                     },
                                     true},
                      PanelClickCase{"bottom_right_corner",
                                     [](const Rect& p) {
                                         return Point{p.right, p.bottom};
                                     },
                                     true},
                      PanelClickCase{"beside_the_tabs",
                                     [](const Rect& p) {
                                         return Point{p.left + 400, p.top + 70};
                                     },
                                     true},
                      PanelClickCase{"just_left",
                                     [](const Rect& p) {
                                         return Point{p.left - 1, p.top + 100};
                                     },
                                     false},
                      PanelClickCase{"just_above",
                                     [](const Rect& p) {
                                         return Point{p.left + 100, p.top - 1};
                                     },
                                     false},
                      PanelClickCase{"just_right",
                                     [](const Rect& p) {
                                         return Point{p.right + 1, p.bottom - 1};
                                     },
                                     false},
                      PanelClickCase{"just_below",
                                     [](const Rect& p) {
                                         return Point{p.left + 100, p.bottom + 1};
                                     },
                                     false}));

// Closing clears the capture but leaves the page index at 1. It goes back to 0 when the settings
// dialog is next opened, not when it is closed.
TEST_F(DialogInput, OutsideClickDropsARunningCapture) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    click(row_of(ToolKind::text).rect);
    click(Point{5, 5});
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    // The page survives closing.
    EXPECT_EQ(state.settings_page, 1u);
}

TEST_F(DialogInput, BottomButtonOfGuideAndAboutClosesWithoutSaving) {
    for (DialogKind dialog : {DialogKind::guide, DialogKind::about}) {
        open(dialog);
        // Leaves an unsaved change in the working copy on purpose. If the button saved here as it
        // does in the settings dialog, the overlay language would turn English and the check below
        // would fail.
        state.pending_settings.language = Language::English;
        click(layout().button);
        EXPECT_EQ(state.dialog, DialogKind::none);
        EXPECT_EQ(state.ui.language, Language::Hungarian);
        EXPECT_FALSE(state.toast_text.has_value());
    }
    EXPECT_TRUE(fake::files().writes.empty());
    EXPECT_TRUE(fake::run_key().set_calls.empty());
}

// Calls the three dialog handlers directly, so each must cope by itself with no dialog being open,
// whatever the outer handlers do before them. Enter is used because it is the key that can trigger
// a save.
TEST_F(DialogInput, NoDialogNoReaction) {
    state.dialog_hover = DialogHover::none;
    dialog_click(state, {960, 540});
    dialog_pointer_move(state, {960, 540});
    dialog_key_down(state, KEY_ENTER);
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.dialog_hover, DialogHover::none);
    EXPECT_TRUE(fake::files().writes.empty());
}

// ---- the General page -----------------------------------------------------------------

struct GeneralCase {
    const char* name;
    std::function<Rect(const SettingsLayout&)> control;
    // Applied to a copy of the record to build the expected result. A case that should have no
    // effect passes an empty function.
    std::function<void(SettingsRecord&)> change; // what one click does to the defaults
};

std::ostream& operator<<(std::ostream& os, const GeneralCase& c) {
    return os << c.name;
}

class GeneralPage : public DialogInput, public ::testing::WithParamInterface<GeneralCase> {};

// The whole record is compared, so a click that sets the right field but also touches another one
// fails. The remaining checks show that neither the settings in use, the overlay language, the
// file nor the autostart value changes before a save.
TEST_P(GeneralPage, EachControlChangesOnlyTheWorkingCopy) {
    const GeneralCase& c = GetParam();
    open(DialogKind::settings);
    SettingsRecord expected = state.pending_settings;
    c.change(expected);
    click(c.control(controls()));
    EXPECT_EQ(state.pending_settings, expected);
    EXPECT_EQ(state.dialog, DialogKind::settings);
    EXPECT_EQ(current_settings(), SettingsRecord{});
    EXPECT_EQ(state.ui.language, Language::Hungarian);
    EXPECT_TRUE(fake::files().writes.empty());
    EXPECT_TRUE(fake::run_key().set_calls.empty());
}

// Language and hotkey are choices, not switches: clicking the language already chosen leaves it
// chosen. The first hotkey, hotkeys[0], has its own test below because it is also the default and
// a click on it here would show no change.
INSTANTIATE_TEST_SUITE_P(
    Controls, GeneralPage,
    ::testing::Values(
        GeneralCase{"english", [](const SettingsLayout& l) { return l.languages[1]; },
                    [](SettingsRecord& r) { r.language = Language::English; }},
        GeneralCase{"hungarian_again", [](const SettingsLayout& l) { return l.languages[0]; },
                    [](SettingsRecord&) {}},
        GeneralCase{"hotkey_f8", [](const SettingsLayout& l) { return l.hotkeys[1]; },
                    [](SettingsRecord& r) { r.global_hotkey = "F8"; }},
        GeneralCase{"hotkey_ctrl_alt_d", [](const SettingsLayout& l) { return l.hotkeys[2]; },
                    [](SettingsRecord& r) { r.global_hotkey = "Ctrl+Alt+D"; }},
        GeneralCase{"hotkey_win_alt_d", [](const SettingsLayout& l) { return l.hotkeys[3]; },
                    [](SettingsRecord& r) { r.global_hotkey = "Win+Alt+D"; }},
        GeneralCase{"autostart_on_its_label",
                    [](const SettingsLayout& l) {
                        // A strip 5 pixels wide at the right end of the row. The click lands in
                        // its middle, 2.5 pixels from the right edge, which shows that the full
                        // row width reacts and not just its left part.
                        return Rect{l.autostart_row.right - 5, l.autostart_row.top,
                                    l.autostart_row.right, l.autostart_row.bottom};
                    },
                    [](SettingsRecord& r) { r.autostart = true; }},
        GeneralCase{"update_check_off", [](const SettingsLayout& l) { return l.update_row; },
                    [](SettingsRecord& r) { r.check_updates = false; }},
        GeneralCase{"editable_png_off", [](const SettingsLayout& l) { return l.editable_row; },
                    [](SettingsRecord& r) { r.editable_png = false; }},
        // The key rows belong to the other page: here they are empty space.
        GeneralCase{"key_row_position", [](const SettingsLayout& l) { return l.keys[1].rect; },
                    [](SettingsRecord&) {}},
        GeneralCase{"reset_position", [](const SettingsLayout& l) { return l.reset_button; },
                    [](SettingsRecord&) {}}));

// The clicks alternate between two switches, so after the second click both are flipped and each
// must return on its own. Comparing with the defaults then covers both at once.
TEST_F(DialogInput, SwitchesFlipBackOnASecondClick) {
    open(DialogKind::settings);
    click(controls().update_row);
    click(controls().autostart_row);
    click(controls().update_row);
    click(controls().autostart_row);
    EXPECT_EQ(state.pending_settings, SettingsRecord{});
}

// "Alt+Q" is none of the four hotkeys the dialog offers, yet it loads unchanged from the file.
// Picking a choice must overwrite it even though no choice was marked before.
TEST_F(DialogInput, HotkeyChoiceReplacesAnyLabel) {
    fake::files().files[EXE_JSON] = R"({"global_hotkey": "Alt+Q"})";
    open(DialogKind::settings);
    ASSERT_EQ(state.pending_settings.global_hotkey, "Alt+Q");
    click(controls().hotkeys[0]);
    EXPECT_EQ(state.pending_settings.global_hotkey, "Ctrl+2");
}

TEST_F(DialogInput, EnglishThenCloseLeavesTheLanguageUntilTheNextOpeningFromAMenu) {
    open(DialogKind::settings);
    click(controls().languages[1]);
    EXPECT_EQ(state.pending_settings.language, Language::English);
    click(layout().close);
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.ui.language, Language::Hungarian);
    EXPECT_EQ(current_settings().language, Language::Hungarian);
    EXPECT_TRUE(fake::files().writes.empty());
    // The Guide opened with F1 still speaks the unsaved choice...
    key(KEY_F1);
    EXPECT_EQ(state.dialog, DialogKind::guide);
    EXPECT_EQ(state.pending_settings.language, Language::English);
    // ...until the Settings dialog is opened again from a menu.
    open(DialogKind::settings);
    EXPECT_EQ(state.pending_settings.language, Language::Hungarian);
}

// ---- tabs and key capture -------------------------------------------------------------

TEST_F(DialogInput, TabsSwitchPagesAndDropACapture) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    EXPECT_EQ(state.settings_page, 1u);
    click(row_of(ToolKind::blur).rect);
    EXPECT_EQ(state.capture_slot, ToolKind::blur);
    click(controls().keys_tab); // the same tab again
    EXPECT_EQ(state.settings_page, 1u);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    click(row_of(ToolKind::blur).rect);
    click(controls().general_tab);
    EXPECT_EQ(state.settings_page, 0u);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(state.dialog, DialogKind::settings);
}

// No click ends the capture in between, so each new row simply takes it over. Clicking the
// top-left and bottom-right corners also shows that a row's borders belong to the row.
TEST_F(DialogInput, EveryKeyRowCapturesItsOwnToolAndAnotherRowMovesTheCapture) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    for (const KeyRow& row : controls().keys) {
        // Both ends of the row count.
        click(Point{row.rect.left, row.rect.top});
        EXPECT_EQ(state.capture_slot, row.action);
        click(Point{row.rect.right, row.rect.bottom});
        EXPECT_EQ(state.capture_slot, row.action);
    }
    // The gap between two rows is no row.
    const Rect first = controls().keys[0].rect;
    // One pixel below the first row. The capture must neither jump to that row nor be cancelled,
    // so it stays with the row clicked last in the loop.
    click(Point{first.left + 10, first.bottom + 1});
    EXPECT_EQ(state.capture_slot, ToolKind::highlighter); // the last row's
    EXPECT_EQ(state.dialog, DialogKind::settings);
}

struct AssignCase {
    Language language;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const AssignCase& c) {
    return os << c.message;
}

class AssignKey : public DialogInput, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AssignKey, TakenKeySwapsAndTheMessageNamesTheToolThatGotIt) {
    open(DialogKind::settings);
    // Set after opening, which would overwrite it. The overlay itself stays Hungarian, so the
    // English case shows that the message follows the language of the working copy.
    state.pending_settings.language = GetParam().language;
    click(controls().keys_tab);
    click(row_of(ToolKind::rectangle).rect);
    // By default the rectangle has R and the circle has C. Giving C to the rectangle hands R to
    // the circle, so no tool loses its key and no key is held twice.
    key('C');
    const KeyBindings& keys = state.pending_settings.keybindings;
    EXPECT_EQ(key_for_tool(keys, ToolKind::rectangle), U'C');
    EXPECT_EQ(key_for_tool(keys, ToolKind::circle), U'R');
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(toast(), GetParam().message);
    EXPECT_EQ(state.dialog, DialogKind::settings);
    // Only the working copy changed; the keys in use are still the old ones.
    EXPECT_EQ(tool_for_key(current_settings().keybindings, U'C'), ToolKind::circle);
    EXPECT_TRUE(fake::files().writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AssignKey,
    ::testing::Values(AssignCase{Language::English, "'C' key assigned to: Rectangle"},
                      AssignCase{Language::Hungarian, "'C' billentyű beállítva: Téglalap"}));

TEST_F(DialogInput, DigitGoesToTheCapturedToolAndAFreeKeySwapsNothing) {
    open(DialogKind::settings);
    state.pending_settings.language = Language::English;
    click(controls().keys_tab);
    click(row_of(ToolKind::pipette).rect);
    key('7');
    KeyBindings expected;
    // Slot 11 holds the picker's key. Building the expected bindings from the defaults with this
    // single change also proves that no other slot moved.
    expected.keys[11] = U'7';
    EXPECT_EQ(state.pending_settings.keybindings, expected);
    EXPECT_EQ(toast(), "'7' key assigned to: Picker");
}

// No key does two things: a key a switch holds, or a tool's key for a switch, is refused with
// a message naming its holder, and the row waits on for another key.
TEST_F(DialogInput, AKeyAnotherKindOfActionHoldsIsRefusedAndTheRowWaitsOn) {
    open(DialogKind::settings);
    state.pending_settings.language = Language::English;
    click(controls().keys_tab);
    click(row_of(PointerSwitch::spotlight).rect);
    // P belongs to the pen, a tool, while the waiting row is a switch. A swap happens only between
    // tools, so the bindings stay as they were and the capture goes on until the free key G
    // arrives.
    key('P');
    EXPECT_EQ(state.pending_settings.keybindings, KeyBindings{});
    EXPECT_EQ(toast(), "'P' is already taken by: Pen");
    EXPECT_EQ(state.capture_slot, PointerSwitch::spotlight);
    key('G');
    EXPECT_EQ(key_for(state.pending_settings.keybindings, PointerSwitch::spotlight), U'G');
    EXPECT_EQ(toast(), "'G' key assigned to: Spotlight");
    EXPECT_EQ(state.capture_slot, std::nullopt);

    state.pending_settings.language = Language::Hungarian;
    click(row_of(ToolKind::circle).rect);
    // The opposite direction: a tool's row asks for O, which the cursor highlight switch holds. It
    // is refused in the same way, and the circle keeps C.
    key('O');
    EXPECT_EQ(toast(), "'O' billentyű már foglalt: Kurzorkiemelés");
    EXPECT_EQ(key_for_tool(state.pending_settings.keybindings, ToolKind::circle), U'C');
    EXPECT_EQ(state.capture_slot, ToolKind::circle);
}

// The laser starts with K and the line with L. Typing L on the laser's row exchanges them, where a
// pointer switch in its place would have been refused.
TEST_F(DialogInput, TheLaserIsAToolAndSwapsWithAnotherTool) {
    open(DialogKind::settings);
    state.pending_settings.language = Language::English;
    click(controls().keys_tab);
    click(row_of(ToolKind::laser).rect);
    key('L');
    EXPECT_EQ(key_for_tool(state.pending_settings.keybindings, ToolKind::laser), U'L');
    EXPECT_EQ(key_for_tool(state.pending_settings.keybindings, ToolKind::line), U'K');
    EXPECT_EQ(toast(), "'L' key assigned to: Laser pointer");
}

// A tool's own key must not be reported as taken. It counts as a normal assignment, with the usual
// message, and the bindings come out equal to the defaults.
TEST_F(DialogInput, ItsOwnKeyAgainChangesNothingButEndsTheCapture) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    click(row_of(ToolKind::snip).rect);
    key('S');
    EXPECT_EQ(state.pending_settings.keybindings, KeyBindings{});
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(toast(), "'S' billentyű beállítva: Kivágás");
}

class IgnoredKey : public DialogInput, public ::testing::WithParamInterface<uint32_t> {};

// Enter is among these keys: while a row waits it does not save, although it does so otherwise. No
// message appears either, unlike for a key that is refused because it is taken.
TEST_P(IgnoredKey, DuringCaptureChangesNothingAndTheRowKeepsWaiting) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    click(row_of(ToolKind::arrow).rect);
    const SettingsRecord before = state.pending_settings;
    key(GetParam());
    EXPECT_EQ(state.pending_settings, before);
    EXPECT_EQ(state.capture_slot, ToolKind::arrow);
    EXPECT_EQ(state.dialog, DialogKind::settings);
    EXPECT_FALSE(state.toast_text.has_value());
    EXPECT_TRUE(fake::files().writes.empty());
    // A letter afterwards still lands on the waiting row.
    key('Q');
    EXPECT_EQ(key_for_tool(state.pending_settings.keybindings, ToolKind::arrow), U'Q');
}

// The accepted codes are 48 to 57 for digits and 65 to 90 for letters, so 47, 58, 64 and 91 test
// both ends of each range. Code 97 would be a lower-case 'a' if read as a character but is a
// keypad key here, so codes must not be treated as text.
INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKey,
                         ::testing::Values(KEY_F5, KEY_ENTER,
                                           186u,  // ;
                                           188u,  // ,
                                           190u,  // .
                                           32u,   // space
                                           16u,   // shift
                                           97u,   // numeric keypad 1
                                           46u,   // delete
                                           47u,   // just below the digits
                                           58u,   // just above them
                                           64u,   // just below the letters
                                           91u)); // just above them (the Windows key)

TEST_F(DialogInput, ResetRestoresAllTwelveKeysInTheWorkingCopyOnly) {
    SettingsRecord saved;
    for (size_t i = 0; i < saved.keybindings.keys.size(); ++i) {
        // Slots 0 to 9 get the digits '0' to '9'. At slot 10 the remainder starts again at 0,
        // which would repeat '0' and then '1', so slots 10 and 11 are given letters below.
        saved.keybindings.keys[i] = U'0' + static_cast<char32_t>(i % 10);
    }
    saved.keybindings.keys[10] = U'Y';
    saved.keybindings.keys[11] = U'Z';
    // Saving first makes these bindings the ones in use. The file text and the number of writes
    // are noted only afterwards, so any later difference must come from the reset button.
    save_settings(saved);
    const std::string file = fake::files().files[EXE_JSON];
    const size_t writes = fake::files().writes.size();

    open(DialogKind::settings);
    ASSERT_EQ(state.pending_settings.keybindings, saved.keybindings);
    state.pending_settings.language = Language::English;
    click(controls().keys_tab);
    // Starts a capture so that the reset can also be seen to cancel it.
    click(row_of(ToolKind::curve).rect);
    click(controls().reset_button);
    EXPECT_EQ(state.pending_settings.keybindings, KeyBindings{});
    EXPECT_EQ(state.capture_slot, std::nullopt);
    EXPECT_EQ(toast(), "Default keybindings restored!");
    EXPECT_EQ(state.dialog, DialogKind::settings);
    EXPECT_EQ(current_settings().keybindings, saved.keybindings);
    EXPECT_EQ(fake::files().files[EXE_JSON], file);
    EXPECT_EQ(fake::files().writes.size(), writes);

    state.pending_settings.language = Language::Hungarian;
    // The bindings are already the defaults here, and the message still appears, now in the other
    // language of the working copy.
    click(controls().reset_button);
    EXPECT_EQ(toast(), "Alapértelmezett gombkiosztás visszaállítva!");
}

TEST_F(DialogInput, GeneralControlsAreEmptySpaceOnTheKeysPage) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    const SettingsRecord before = state.pending_settings;
    for (const Rect& r : {controls().languages[0], controls().languages[1]}) {
        click(Point{r.left, r.top}); // on the hint line, above the first key rows
        EXPECT_EQ(state.pending_settings, before);
        EXPECT_EQ(state.dialog, DialogKind::settings);
    }
    click(controls().update_row); // its middle lies between the two columns of rows
    EXPECT_EQ(state.pending_settings, before);
    EXPECT_EQ(state.capture_slot, std::nullopt);
}

// ---- saving ---------------------------------------------------------------------------

const std::string SAVED_TEXT = "{\n"
                               "  \"language\": \"en\",\n"
                               "  \"global_hotkey\": \"Win+Alt+D\",\n"
                               "  \"autostart\": true,\n"
                               "  \"check_updates\": false,\n"
                               "  \"editable_png\": true,\n"
                               "  \"last_color\": [255, 59, 48],\n"
                               "  \"last_thickness\": 4.0,\n"
                               "  \"spotlight_radius\": 160,\n"
                               "  \"highlighter_color\": [255, 235, 59],\n"
                               "  \"highlighter_thickness\": 18.0,\n"
                               "  \"text_backdrop\": \"none\",\n"
                               "  \"keybindings\": {\n"
                               "    \"freehand\": \"P\",\n"
                               "    \"line\": \"L\",\n"
                               "    \"arrow\": \"A\",\n"
                               "    \"rectangle\": \"C\",\n"
                               "    \"filled_rectangle\": \"M\",\n"
                               "    \"circle\": \"R\",\n"
                               "    \"badge\": \"N\",\n"
                               "    \"curve\": \"V\",\n"
                               "    \"text\": \"T\",\n"
                               "    \"blur\": \"X\",\n"
                               "    \"snip\": \"S\",\n"
                               "    \"pipette\": \"9\",\n"
                               "    \"laser\": \"K\",\n"
                               "    \"spotlight\": \"F\",\n"
                               "    \"cursor_highlight\": \"O\",\n"
                               "    \"highlighter\": \"H\"\n"
                               "  }\n"
                               "}\n";

// The parameter picks the way of saving: true presses Enter, false clicks the bottom button. Both
// must end in exactly the same state.
class Saving : public DialogInput, public ::testing::WithParamInterface<bool> {};

TEST_P(Saving, StoresTheWorkingCopyEverywhereAndSwitchesTheOverlayLanguage) {
    const bool with_enter = GetParam();
    open(DialogKind::settings);
    click(controls().languages[1]);
    click(controls().hotkeys[3]);
    click(controls().autostart_row);
    click(controls().update_row);
    click(controls().keys_tab);
    click(row_of(ToolKind::rectangle).rect);
    key('C');
    click(row_of(ToolKind::pipette).rect);
    key('9');
    ASSERT_EQ(state.dialog, DialogKind::settings);
    // Changes on both pages have been made by now, so an early write by any of these controls
    // would show up here and not be mistaken for the save.
    ASSERT_TRUE(fake::files().writes.empty());

    if (with_enter) {
        // Enter saves here because the '9' above ended the last capture. With a row still waiting
        // it would be ignored.
        key(KEY_ENTER);
    } else {
        click(layout().button);
    }
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.dialog_hover, DialogHover::none);
    EXPECT_EQ(state.ui.language, Language::English);
    EXPECT_EQ(toast(), "Settings saved");
    // Compares the complete text, so field order, indentation and the final line break count too.
    // It contains the swapped keys, C for the rectangle and R for the circle, and 9 for the
    // picker. Fields the test did not touch are expected at their defaults, so a changed default
    // needs a change in that text as well.
    EXPECT_EQ(fake::files().files[EXE_JSON], SAVED_TEXT);
    // Closing after a save leaves the working copy as it was, so it can be compared with the
    // settings now in use.
    EXPECT_EQ(current_settings(), state.pending_settings);
    // Exactly one call with true is expected. The stored path has quotes around it, as a Run entry
    // is a command line in which a space would otherwise end the program name.
    ASSERT_EQ(fake::run_key().set_calls, std::vector<bool>{true});
    EXPECT_EQ(fake::run_key().value, "\"C:\\Tools\\Zeplar.exe\"");
    // The new keys are the ones in use now.
    EXPECT_EQ(tool_for_key(current_settings().keybindings, U'C'), ToolKind::rectangle);
}

// The generator gives readable test names in place of 0 and 1. Such names may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BottomButtonOrEnter, Saving, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "enter" : "button"; });

TEST_F(DialogInput, SavingWithStartWithWindowsOffRemovesTheRunValue) {
    // Set before opening and with no settings file present, so the switch can only start as on
    // because this value exists. The path in it differs from the one a save writes, which shows
    // that its presence counts and not its content.
    fake::run_key().value = "\"C:\\Elsewhere\\Zeplar.exe\"";
    open(DialogKind::settings);
    ASSERT_TRUE(state.pending_settings.autostart); // the value's presence is the default
    click(controls().autostart_row);
    click(layout().button);
    // Switching off is passed on as a single call with false, after which the value is gone rather
    // than left empty.
    EXPECT_EQ(fake::run_key().set_calls, std::vector<bool>{false});
    EXPECT_FALSE(fake::run_key().value.has_value());
    EXPECT_EQ(toast(), "Beállítások elmentve");
    EXPECT_EQ(state.ui.language, Language::Hungarian);
}

TEST_F(DialogInput, SavingWhileACaptureWaitsDropsTheCapture) {
    open(DialogKind::settings);
    click(controls().keys_tab);
    click(row_of(ToolKind::line).rect);
    click(layout().button);
    EXPECT_EQ(state.dialog, DialogKind::none);
    EXPECT_EQ(state.capture_slot, std::nullopt);
    // The expected text is that of the untouched defaults, so the abandoned capture left no trace
    // in what was saved.
    EXPECT_EQ(fake::files().files[EXE_JSON], format_settings(SettingsRecord{}));
}

// Enter stands for the bottom button in the settings dialog only. Here it neither saves nor
// closes, and a tool's letter does not close the dialog either.
TEST_F(DialogInput, EnterInGuideOrAboutSavesNothing) {
    for (DialogKind dialog : {DialogKind::guide, DialogKind::about}) {
        open(dialog);
        key(KEY_ENTER);
        key('C');
        EXPECT_EQ(state.dialog, dialog);
    }
    EXPECT_TRUE(fake::files().writes.empty());
    EXPECT_FALSE(state.toast_text.has_value());
}

// C and 1 would be accepted if a row were waiting. Without a capture they must change no binding.
TEST_F(DialogInput, OtherKeysWithoutCaptureAreIgnoredBySettings) {
    open(DialogKind::settings);
    for (uint32_t code : {uint32_t{'C'}, uint32_t{'1'}, KEY_F5, 46u}) {
        key(code);
    }
    EXPECT_EQ(state.dialog, DialogKind::settings);
    EXPECT_EQ(state.pending_settings, SettingsRecord{});
    // Guards against keys passing through the open dialog to the drawing beneath it.
    EXPECT_TRUE(state.history.shapes.empty());
    EXPECT_TRUE(fake::files().writes.empty());
}

} // namespace
} // namespace zeplar
