// Tooltips: a toolbar button's name and key after the pointer rests on it, beside it on its
// display, gone when the pointer leaves or presses, and never in a picture.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "input/mouse.h"
#include "input/tooltip_input.h"
#include "render/frame.h"
#include "shown_overlay_fixture.h"
#include "ui/toolbar.h"
#include "ui/tooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;

// One button in one language under the default key bindings. The expected text is the whole
// tooltip: the button's name, then its key in parentheses.
struct TipCase {
    const char* name;
    ToolbarButton button;
    Language language;
    std::string expected;
};

// The language changes the name but not the key: Rectangle and Highlighter stand here in both
// languages, with (R) and (H) each time. Undo, redo, clear and close cover keys that are a
// combination or a named key instead of a single letter.
const TipCase TIP_CASES[] = {
    {"RectangleEnglish", tool_button(ToolKind::rectangle), Language::English, "Rectangle (R)"},
    {"RectangleHungarian", tool_button(ToolKind::rectangle), Language::Hungarian,
     "Téglalap (R)"},
    {"PenEnglish", tool_button(ToolKind::freehand), Language::English, "Pen (P)"},
    {"BlurHungarian", tool_button(ToolKind::blur), Language::Hungarian, "Elmosás (X)"},
    {"SnipEnglish", ToolbarButton::snip, Language::English, "Snip (S)"},
    {"UndoEnglish", ToolbarButton::undo, Language::English, "Undo (Ctrl+Z)"},
    {"RedoHungarian", ToolbarButton::redo, Language::Hungarian, "Újra (Ctrl+Y)"},
    {"ClearEnglish", ToolbarButton::clear, Language::English, "Clear the drawing (Delete)"},
    {"CloseHungarian", ToolbarButton::close, Language::Hungarian, "Bezárás (Esc)"},
    {"HighlighterEnglish", ToolbarButton::highlighter, Language::English, "Highlighter (H)"},
    {"HighlighterHungarian", ToolbarButton::highlighter, Language::Hungarian, "Kiemelő (H)"},
};

class TooltipText : public ::testing::TestWithParam<TipCase> {};

TEST_P(TooltipText, NameAndKey) {
    EXPECT_EQ(tooltip_text(GetParam().button, GetParam().language, KeyBindings{}),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooltipText, ::testing::ValuesIn(TIP_CASES), test::CaseName{});

TEST(Tooltip, EveryButtonHasAToolipInBothLanguages) {
    const UiState ui;
    // The loop binds to a data member of the returned layout, which keeps a layout returned by
    // value alive until the loop ends. A getter handing out a reference would not do that before
    // C++23.
    for (const ToolbarItem& item : build_toolbar_layout(ui).items) {
        const std::string english = tooltip_text(item.id, Language::English, KeyBindings{});
        const std::string hungarian = tooltip_text(item.id, Language::Hungarian, KeyBindings{});
        // The id is printed because an empty text could not tell which button failed.
        EXPECT_FALSE(english.empty()) << int(item.id);
        // Equal texts count as a forgotten translation, so a new button whose name is spelled
        // alike in both languages would fail here.
        EXPECT_NE(english, hungarian) << english;
    }
}

TEST(Tooltip, AToolsKeyIsTheBoundOne) {
    KeyBindings keys;
    // The tooltip has to read the bindings it is given: with Q assigned the text ends in (Q),
    // where the default bindings give (R).
    assign_key(keys, ToolKind::rectangle, U'Q');
    EXPECT_EQ(tooltip_text(tool_button(ToolKind::rectangle), Language::English, keys),
              "Rectangle (Q)");
}

// ---- where it goes -----------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    Rect button;
    std::vector<Rect> displays;
    Rect expected;
};

// Two displays side by side, meeting at x = 1280. It must stay defined before PLACES, which copies
// it while being initialised: such objects are built in the order they are defined in the file.
const std::vector<Rect> TWO = {{0, 0, 1280, 720}, {1280, 0, 2880, 900}};

// In the first case the button's centre is x = 118, so a tooltip 100 wide runs from 68 to 168, and
// its top is 72 + 8 = 80. Centred on 1263 the second would reach 1313, so it is pushed back to
// 1276, 4 short of the display's edge. The third would start at 1250 and is moved to 1280 + 4 =
// 1284. In the last, 716 + 8 + 26 = 750 is past the bottom at 720, so the tooltip ends 8 above the
// button, at 672.
const PlaceCase PLACES[] = {
    // Below the button, centred on it.
    {"Below", {100, 36, 136, 72}, TWO, {68, 80, 168, 106}},
    // At the right end of the first display: kept inside it, not spilling onto the second.
    {"KeptOnItsDisplay", {1250, 36, 1276, 72}, TWO, {1176, 80, 1276, 106}},
    // On the second display, at its left edge.
    {"SecondDisplay", {1282, 36, 1318, 72}, TWO, {1284, 80, 1384, 106}},
    // A toolbar dragged to the bottom: above the button.
    {"AboveAtTheBottom", {100, 680, 136, 716}, TWO, {68, 646, 168, 672}},
};

class TooltipPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TooltipPlace, BesideTheButtonOnItsDisplay) {
    // A width of 80 goes in and each expected rect is 100 wide, so the function adds 20 of its
    // own.
    EXPECT_EQ(tooltip_rect(GetParam().button, 80, GetParam().displays), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooltipPlace, ::testing::ValuesIn(PLACES), test::CaseName{});

// ---- when it shows -----------------------------------------------------------------------

class TooltipFlow : public ::testing::Test {
protected:
    OverlayState s;
    // Taken from the real layout in SetUp, so the tests follow the button if the toolbar is
    // rearranged.
    Rect rectangle_button;

    void SetUp() override {
        test::visible_overlay_800x600(s);
        const auto item =
            find_toolbar_item(build_toolbar_layout(s.ui), tool_button(ToolKind::rectangle));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unset button rect.
        ASSERT_TRUE(item.has_value());
        rectangle_button = {item->left, item->top, item->right, item->bottom};
        // Drops what the set-up itself logged, so the timer checks compare only calls made by the
        // test.
        fake::window_log().calls.clear();
    }

    // The timer calls among the window's (a move sets the cursor too).
    static std::vector<std::string> timer_calls() {
        std::vector<std::string> out;
        for (const std::string& c : fake::window_log().calls) {
            if (c.find("timer") != std::string::npos) {
                out.push_back(c);
            }
        }
        return out;
    }

    Point on_button() const {
        return {(rectangle_button.left + rectangle_button.right) / 2,
                (rectangle_button.top + rectangle_button.bottom) / 2};
    }

    std::vector<std::string> texts_drawn() {
        // Each call renders a new frame into an emptied log, so the answer is about the present
        // state and not about a tooltip drawn earlier. The window's log, which holds the timer
        // calls, is left alone.
        fake::canvas().calls.clear();
        render_frame(s);
        std::vector<std::string> out;
        for (const DrawCall& c : fake::canvas().calls) {
            if (c.kind == CallKind::draw_text) {
                out.push_back(c.text);
            }
        }
        return out;
    }

    bool shows(const std::string& text) {
        const auto t = texts_drawn();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};

TEST_F(TooltipFlow, ShowsAfterTheWaitAndGoesWhenThePointerLeaves) {
    on_pointer_move(s, on_button());
    // The old timer is stopped before the new one is set, even on the first move, and the
    // comparison is exact in both order and number.
    EXPECT_EQ(timer_calls(), (std::vector<std::string>{"kill_timer 9996", "set_timer 9996 600"}));
    EXPECT_FALSE(shows("Rectangle (R)")); // not before the wait
    // A move on the same button neither restarts the wait nor asks for a frame.
    fake::window_log().calls.clear();
    EXPECT_FALSE(on_pointer_move(s, {on_button().x + 1, on_button().y}));
    EXPECT_TRUE(timer_calls().empty());

    EXPECT_TRUE(on_tooltip_timer(s));
    EXPECT_TRUE(shows("Rectangle (R)"));
    EXPECT_FALSE(on_tooltip_timer(s)); // a late second tick changes nothing

    // Off the toolbar: it goes, and a frame is asked for.
    fake::window_log().calls.clear();
    // The pointer leaves while the tooltip is up, so the move must return true; otherwise the old
    // picture would stay on screen.
    EXPECT_TRUE(on_pointer_move(s, {400, 400}));
    EXPECT_EQ(timer_calls(), (std::vector<std::string>{"kill_timer 9996"}));
    EXPECT_FALSE(shows("Rectangle (R)"));
    // The wait that ended after the pointer left shows nothing.
    EXPECT_FALSE(on_tooltip_timer(s));
    EXPECT_FALSE(shows("Rectangle (R)"));
}

TEST_F(TooltipFlow, AnotherButtonStartsItsOwnWait) {
    on_pointer_move(s, on_button());
    on_tooltip_timer(s);
    const auto undo = find_toolbar_item(build_toolbar_layout(s.ui), ToolbarButton::undo);
    ASSERT_TRUE(undo.has_value());
    fake::window_log().calls.clear();
    // True although the new tooltip is not due yet: the one shown for the first button has to be
    // taken off. Neither text is drawn until the new wait ends.
    EXPECT_TRUE(on_pointer_move(s, {(undo->left + undo->right) / 2, (undo->top + undo->bottom) / 2}));
    EXPECT_EQ(timer_calls(), (std::vector<std::string>{"kill_timer 9996", "set_timer 9996 600"}));
    EXPECT_FALSE(shows("Rectangle (R)"));
    EXPECT_FALSE(shows("Undo (Ctrl+Z)"));
    on_tooltip_timer(s);
    EXPECT_TRUE(shows("Undo (Ctrl+Z)"));
}

TEST_F(TooltipFlow, APressTakesItAway) {
    on_pointer_move(s, on_button());
    on_tooltip_timer(s);
    ASSERT_TRUE(shows("Rectangle (R)"));
    // The pointer has not moved since the tooltip appeared, so the press alone must hide it.
    on_left_button_down(s, on_button(), Modifiers{}, false);
    EXPECT_FALSE(shows("Rectangle (R)"));
}

TEST_F(TooltipFlow, NeverInACaptureFrame) {
    on_pointer_move(s, on_button());
    on_tooltip_timer(s);
    ASSERT_TRUE(shows("Rectangle (R)"));
    // Only this flag changes between the two frames: rendering has to leave the tooltip out by
    // itself, with no pointer move or timer to clear it.
    s.capture_in_progress = true;
    EXPECT_FALSE(shows("Rectangle (R)"));
}

TEST_F(TooltipFlow, InTheOverlaysLanguage) {
    s.ui.language = Language::Hungarian;
    on_pointer_move(s, on_button());
    on_tooltip_timer(s);
    EXPECT_TRUE(shows("Téglalap (R)"));
}

} // namespace
} // namespace zeplar
