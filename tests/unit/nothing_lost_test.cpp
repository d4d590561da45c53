// Off the main paths a person must not lose the drawing nor be left in a mode they did not
// choose: drags, springs, keys that go elsewhere, repeated keys, dialogs; and what is thrown
// away on purpose (a hide, a clear) comes back with one undo.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/dialog_input.h"
#include "input/escape.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "render/dialogs.h"
#include "render/frame.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"
#include "settings/settings.h"
#include "shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;

// These are Windows virtual-key codes. Letters need no constants because their virtual-key code
// equals the uppercase ASCII letter, so the tests pass 'R' or 'Z' directly.
constexpr uint32_t SHIFT = 16;
constexpr uint32_t CTRL = 17;
constexpr uint32_t ENTER = 13;
constexpr uint32_t ESC = 27;
constexpr uint32_t DEL = 46;
constexpr uint32_t F1 = 112;

constexpr Modifiers NONE{};
// The first flag is Ctrl and the second is Shift, as the Shift spring further down passes {false,
// true, false}. Modifiers are handed over apart from the key, so a Ctrl+Z here needs no earlier
// Ctrl key-down, and none of the arrow spring that a bare Ctrl starts.
constexpr Modifiers CTRL_DOWN{true, false, false};

// One fixed start for every simulated key, so that taps and holds are told apart by explicit
// offsets and not by the real clock. A release 50 ms after its press counts as a tap below, one
// after 500 or 600 ms as the end of a hold.
const TimePoint T0 = TimePoint{} + 100s;
// The two points lie on different displays of the fixture, which meet at x = 400, so a drag from
// one to the other crosses the border between them.
const Point CANVAS_A{300, 400};
const Point CANVAS_B{500, 450};

// Counts exact matches only: a logged call with arguments must be given whole, such as "set_timer
// 9997 30". The cast turns the signed result of std::count into the type the tests compare with
// 1u.
size_t count_of(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// With no toast showing, the placeholder makes a comparison fail with a readable message instead
// of reading an empty optional.
std::string toast(const OverlayState& s) {
    return s.toast_text.value_or("<none>");
}

// Every call gives an equal shape, so the tests tell shapes apart by their kind and count them,
// but can't say which of two lines they got back.
Shape line_shape() {
    return Shape{{1, 2, 3}, LineShape{4, 1, {10, 200}, {60, 250}}};
}

// The number comes from the caller and must follow the order of pushing. Pushing a badge moves
// next_badge on: after badges 1 and 2 the next one drawn gets 3.
Shape badge_shape(uint64_t number) {
    return Shape{{1, 2, 3}, BadgeShape{4, 1, {100, 300}, {120, 330}, number}};
}

// An 800 x 600 overlay over two displays side by side, 400 pixels wide each, English.
class NothingLost : public ::testing::Test {
protected:
    // The log is cleared after the overlay is shown, because showing it makes window calls of its
    // own. The rows that expect exactly one or no release_capture, register_escape or timer call
    // rely on starting from an empty log.
    void SetUp() override {
        test::show_over_displays(
            s, 800, 600,
            {DisplayEntry{true, 0, 0, 400, 600, true}, DisplayEntry{true, 400, 0, 800, 600, false}},
            T0);
        fake::window_log().calls.clear();
    }
    // Settings are cached outside the fixture, so they are dropped after each test to keep one
    // test's settings from reaching the next.
    void TearDown() override { forget_cached_settings(); }

    OverlayState s;
};

// Writes both fields directly, without a key press, so no spring or tap is left behind. They are
// set together because the tool in hand and the chosen tool are checked separately later, and a
// test must begin with them equal.
void use(OverlayState& s, ToolKind tool) {
    s.ui.tool = tool;
    s.selected_tool = tool;
}

// The defaults describe a first press at T0 with no modifiers. The order differs from on_key_down,
// which takes the repeat flag before the modifiers.
void down(OverlayState& s, uint32_t key, Modifiers m = NONE, TimePoint at = T0,
          bool repeat = false) {
    on_key_down(s, key, repeat, m, at);
}

// With the default time the release falls at the same moment as a press at T0. Tests that depend
// on tap or hold must pass their own time.
void up(OverlayState& s, uint32_t key, Modifiers m = NONE, TimePoint at = T0) {
    on_key_up(s, key, m, at);
}

// Sends one UTF-16 unit per call, the way character messages arrive, so a character outside the
// basic plane comes as two calls. A "\r" in the string is the Enter that finishes a text.
void type(OverlayState& s, std::u16string_view units) {
    for (char16_t u : units) {
        on_char(s, u);
    }
}

// Leaves the button down and the drag open. The caller decides how it ends: by a release, Esc, the
// right button or a lost capture.
void start_drag(OverlayState& s) {
    on_left_button_down(s, CANVAS_A);
    on_pointer_move(s, CANVAS_B);
}

// ---- the faults ---------------------------------------------------------------------------

struct FaultCase {
    // Plain function pointers, so the lambdas in the rows can't capture anything and get the state
    // as an argument. The check gets it const, which keeps every action in run.
    const char* name;
    void (*run)(OverlayState&);
    void (*check)(const OverlayState&);
};

class Faults : public NothingLost, public ::testing::WithParamInterface<FaultCase> {};

// The fixture is built anew for each row, so no row sees the tool, history or window log of the
// one before.
TEST_P(Faults, LeaveNoStuckModeAndLoseNoDrawing) {
    GetParam().run(s);
    GetParam().check(s);
}

// Each row becomes a test of its own, named through test::CaseName(). Googletest accepts only
// unique names made of letters, digits and underscores, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Rows, Faults,
    ::testing::Values(
        // The Ctrl of Ctrl+2 took the arrow spring; its key-up went to another window.
        FaultCase{"hide_and_show_after_ctrl_down_end_the_arrow_spring",
                  [](OverlayState& s) {
                      use(s, ToolKind::rectangle);
                      down(s, CTRL, CTRL_DOWN);
                      // No key-up for Ctrl is ever sent. The hide and show alone must end the
                      // spring and give back the rectangle, or the arrow would stay in hand with
                      // nothing held down.
                      hide_overlay(s);
                      show_overlay(&s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
                      EXPECT_EQ(s.temporary_tool, std::nullopt);
                  }},
        FaultCase{"show_again_over_a_held_tool_key_ends_its_spring",
                  [](OverlayState& s) {
                      use(s, ToolKind::circle);
                      down(s, 'R');
                      // The overlay is already visible here and R is still down. Showing it again
                      // has to drop the held key as well as the tool, since a held_since left
                      // behind would still be there when the release came.
                      show_overlay(&s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::circle);
                      EXPECT_FALSE(s.held_since.has_value());
                  }},
        FaultCase{"esc_during_a_shape_drag_cancels_only_the_drag",
                  [](OverlayState& s) {
                      push_shape(s.history, line_shape());
                      use(s, ToolKind::rectangle);
                      start_drag(s);
                      down(s, ESC);
                      // The physical button is still down after Esc, so its release arrives later.
                      // It must find no drag to finish, or the cancelled rectangle would be added
                      // as a second shape.
                      on_left_button_up(s, CANVAS_B, NONE);
                  },
                  [](const OverlayState& s) {
                      EXPECT_TRUE(OVERLAY_VISIBLE.load());
                      EXPECT_FALSE(s.drawing);
                      EXPECT_EQ(s.history.shapes.size(), 1u); // the earlier shape, no new one
                  }},
        FaultCase{"esc_hotkey_during_a_snip_drag_cancels_only_the_drag",
                  [](OverlayState& s) {
                      push_shape(s.history, line_shape());
                      use(s, ToolKind::snip);
                      start_drag(s);
                      // Goes straight to the Esc handling, past the key-down route of the row
                      // above. The earlier shape and the visible overlay show that only the
                      // innermost level, the drag, was taken.
                      handle_escape(s);
                      on_left_button_up(s, CANVAS_B, NONE);
                  },
                  [](const OverlayState& s) {
                      EXPECT_TRUE(OVERLAY_VISIBLE.load());
                      EXPECT_FALSE(s.snip_dragging);
                      EXPECT_FALSE(s.snip_rect_valid);
                      EXPECT_EQ(s.history.shapes.size(), 1u);
                  }},
        FaultCase{"right_button_during_a_snip_drag_cancels_only_the_drag",
                  [](OverlayState& s) {
                      push_shape(s.history, line_shape());
                      use(s, ToolKind::snip);
                      start_drag(s);
                      on_right_button_down(s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_TRUE(OVERLAY_VISIBLE.load());
                      EXPECT_FALSE(s.snip_dragging);
                      EXPECT_EQ(s.history.shapes.size(), 1u);
                      // The drag took the mouse capture and this row sends no button-up, so the
                      // cancel itself has to release it, and do so once.
                      EXPECT_EQ(count_of(fake::window_log().calls, "release_capture"), 1u);
                  }},
        FaultCase{"held_esc_takes_one_level_per_press",
                  [](OverlayState& s) {
                      push_shape(s.history, line_shape());
                      open_dialog(s, DialogKind::guide);
                      down(s, ESC);
                      // The first press closes the guide. If the repeats counted too, the next
                      // would hide the overlay, as no level is left above it.
                      for (int i = 0; i < 30; ++i) {
                          down(s, ESC, NONE, T0, true);
                      }
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.dialog, DialogKind::none);
                      EXPECT_TRUE(OVERLAY_VISIBLE.load());
                      EXPECT_EQ(s.history.shapes.size(), 1u);
                  }},
        FaultCase{"held_esc_hotkey_takes_one_level_per_press",
                  [](OverlayState& s) {
                      push_shape(s.history, line_shape());
                      open_dialog(s, DialogKind::guide);
                      for (int i = 0; i < 30; ++i) {
                          // Unlike on_key_down, the hotkey call carries no repeat flag. The press
                          // is remembered in escape_held instead, and only the first of the 30
                          // calls closes the dialog and starts the timer, hence the single
                          // set_timer below.
                          on_escape_hotkey(s); // the first press and its repeats
                      }
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.dialog, DialogKind::none);
                      EXPECT_TRUE(OVERLAY_VISIBLE.load());
                      EXPECT_EQ(count_of(fake::window_log().calls, "set_timer 9997 30"), 1u);
                  }},
        FaultCase{"esc_hotkey_after_its_release_is_the_next_level",
                  [](OverlayState& s) {
                      open_dialog(s, DialogKind::guide);
                      on_escape_hotkey(s);
                      // The release clears escape_held and stops the timer, which lets the second
                      // press count as new: the first closed the guide, the second hides the
                      // overlay. Without the release it would be taken for a repeat.
                      on_escape_released(s);
                      on_escape_hotkey(s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_TRUE(s.escape_held);           // the second press, down now
                      EXPECT_FALSE(OVERLAY_VISIBLE.load()); // nothing left: it hid
                      EXPECT_EQ(count_of(fake::window_log().calls, "kill_timer 9997"), 1u);
                  }},
        FaultCase{"held_f1_toggles_the_guide_once",
                  [](OverlayState& s) {
                      down(s, F1);
                      // Five repeats make six key-downs with the first press. If each one toggled,
                      // the even number would end with the guide closed, so the check would
                      // notice.
                      for (int i = 0; i < 5; ++i) {
                          down(s, F1, NONE, T0, true);
                      }
                  },
                  [](const OverlayState& s) { EXPECT_EQ(s.dialog, DialogKind::guide); }},
        FaultCase{"lost_capture_ends_a_shape_drag_without_a_shape",
                  [](OverlayState& s) {
                      use(s, ToolKind::rectangle);
                      start_drag(s);
                      on_capture_lost(s);
                      // The release may still come after the capture has gone. With no drag left
                      // it must add nothing, although it lies well away from the start and would
                      // make a full-sized rectangle.
                      on_left_button_up(s, Point{700, 500}, NONE);
                  },
                  [](const OverlayState& s) {
                      EXPECT_FALSE(s.drawing);
                      EXPECT_TRUE(s.stroke_points.empty());
                      EXPECT_TRUE(s.history.shapes.empty());
                      // The capture is another window's now: it is not released from it.
                      EXPECT_EQ(count_of(fake::window_log().calls, "release_capture"), 0u);
                  }},
        FaultCase{"lost_capture_ends_a_snip_drag_without_a_selection",
                  [](OverlayState& s) {
                      use(s, ToolKind::snip);
                      start_drag(s);
                      on_capture_lost(s);
                      on_left_button_up(s, Point{700, 500}, NONE);
                  },
                  [](const OverlayState& s) {
                      EXPECT_FALSE(s.snip_dragging);
                      EXPECT_FALSE(s.snip_rect_valid);
                  }},
        FaultCase{"lost_capture_ends_toolbar_and_slider_drags",
                  [](OverlayState& s) {
                      // The flags are set by hand in place of three real drags, and all at once,
                      // so a single loss of capture must clear every one of them.
                      s.toolbar_dragging = true;
                      s.hue_dragging = true;
                      s.shade_dragging = true;
                      on_capture_lost(s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_FALSE(s.toolbar_dragging || s.hue_dragging || s.shade_dragging);
                  }},
        FaultCase{"lost_focus_ends_a_key_spring",
                  [](OverlayState& s) {
                      use(s, ToolKind::circle);
                      down(s, 'R');
                      on_focus_lost(s);
                      // Had the press survived the lost focus, this release would choose the
                      // rectangle for good. That is why selected_tool is checked along with the
                      // tool in hand.
                      up(s, 'R', NONE, T0 + 100ms); // would be a tap, had it counted
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::circle);
                      EXPECT_EQ(s.selected_tool, ToolKind::circle);
                      EXPECT_EQ(s.temporary_tool, std::nullopt);
                      EXPECT_FALSE(s.held_since.has_value());
                  }},
        FaultCase{"lost_focus_ends_the_arrow_spring",
                  [](OverlayState& s) {
                      use(s, ToolKind::blur);
                      down(s, CTRL, CTRL_DOWN);
                      on_focus_lost(s);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::blur);
                      EXPECT_EQ(s.temporary_tool, std::nullopt);
                  }},
        FaultCase{"held_text_key_types_nothing_and_its_release_ends_the_spring",
                  [](OverlayState& s) {
                      use(s, ToolKind::line);
                      down(s, 'T');
                      // The click starts a text while T is still held. The repeats then bring both
                      // a key-down and a character marked as repeated, and neither may put a "t"
                      // into the text.
                      on_left_button_down(s, CANVAS_A);
                      for (int i = 0; i < 3; ++i) {
                          down(s, 'T', NONE, T0 + 300ms, true);
                          on_char(s, 't', true);
                      }
                      // After 600 ms this ends a hold, so the tool goes back to the line. The text
                      // begun under the spring has to outlive it: the "hi" typed next still lands
                      // in it, and Enter makes it a shape.
                      up(s, 'T', NONE, T0 + 600ms);
                      type(s, u"hi\r");
                  },
                  [](const OverlayState& s) {
                      ASSERT_EQ(s.history.shapes.size(), 1u);
                      EXPECT_EQ(std::get<TextShape>(s.history.shapes[0].data).text, "hi");
                      EXPECT_EQ(s.ui.tool, ToolKind::line);
                      EXPECT_FALSE(s.held_since.has_value());
                      EXPECT_EQ(s.temporary_tool, std::nullopt);
                  }},
        FaultCase{"characters_while_a_dialog_is_open_go_nowhere",
                  [](OverlayState& s) {
                      use(s, ToolKind::text);
                      on_left_button_down(s, CANVAS_A);
                      type(s, u"ab");
                      down(s, F1);
                      // Both characters would have an effect if they got through: the x would
                      // lengthen the text to "abx" and the Enter would turn it into a shape. The
                      // text waits unchanged behind the dialog instead.
                      type(s, u"x\r");
                  },
                  [](const OverlayState& s) {
                      EXPECT_TRUE(s.text_active);
                      EXPECT_EQ(s.text_buffer, "ab");
                      EXPECT_TRUE(s.history.shapes.empty());
                  }},
        FaultCase{"a_spring_ending_under_the_pipette_keeps_the_pipette",
                  [](OverlayState& s) {
                      use(s, ToolKind::circle);
                      down(s, 'R');
                      down(s, 'I', NONE, T0 + 100ms);
                      // R was held for 500 ms, so this ends a spring and is no tap. It may not put
                      // the circle back in hand, since the pipette was taken later. The circle is
                      // only what the pipette returns to, not the sprung rectangle.
                      up(s, 'R', NONE, T0 + 500ms);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::pipette);
                      EXPECT_TRUE(s.pipette_pixels.has_value());
                      EXPECT_EQ(s.tool_before_pipette, ToolKind::circle);
                  }},
        FaultCase{"a_tap_under_the_pipette_changes_what_it_returns_to",
                  [](OverlayState& s) {
                      use(s, ToolKind::circle);
                      down(s, 'I');
                      on_key_down(s, 'A', false, NONE, T0 + 10ms);
                      up(s, 'A', NONE, T0 + 50ms);
                      // The A was down for 40 ms, a tap, so the chosen tool became the arrow while
                      // the pipette stayed in hand. Sampling ends the pipette and gives the arrow,
                      // not the circle it was opened from.
                      on_left_button_down(s, CANVAS_A); // samples
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::arrow);
                      EXPECT_EQ(s.selected_tool, ToolKind::arrow);
                      EXPECT_FALSE(s.pipette_pixels.has_value());
                  }},
        FaultCase{"a_character_beyond_the_basic_plane_is_typed_whole",
                  [](OverlayState& s) {
                      use(s, ToolKind::text);
                      on_left_button_down(s, CANVAS_A);
                      // The emoji reaches on_char as the two halves 0xD83D and 0xDE00, which must
                      // be joined before they are added to the text. The lone first half sent
                      // afterwards is dropped once "b" follows, and "b" itself is kept.
                      type(s, u"a\U0001F600");
                      type(s, u"\xD83D"); // a first half whose partner never comes
                      type(s, u"b");
                  },
                  [](const OverlayState& s) { EXPECT_EQ(s.text_buffer, "a\U0001F600b"); }},
        FaultCase{"fallback_esc_with_its_character_counts_once",
                  [](OverlayState& s) {
                      use(s, ToolKind::text);
                      on_left_button_down(s, CANVAS_A);
                      type(s, u"ab");
                      s.ui.open_menu = MenuKind::canvas;
                      // One physical press gives two events, the key-down and then the character
                      // 0x1b. The key-down uses up the press on the open menu, so the character
                      // must neither cancel the text beneath nor be typed into it.
                      down(s, ESC);
                      type(s, u"\x1b");
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.open_menu, MenuKind::none);
                      EXPECT_TRUE(s.text_active);
                      EXPECT_EQ(s.text_buffer, "ab");
                  }},
        FaultCase{"a_tool_tap_ends_the_snip_selection",
                  [](OverlayState& s) {
                      use(s, ToolKind::snip);
                      on_left_button_down(s, Point{100, 200});
                      on_left_button_up(s, Point{300, 400}, NONE);
                      // The finished selection from (100, 200) to (300, 400) belongs to the snip
                      // tool. Once the tap puts the rectangle in hand, both the selection and its
                      // bar must go.
                      down(s, 'R');
                      up(s, 'R', NONE, T0 + 50ms);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
                      EXPECT_FALSE(s.snip_rect_valid);
                      EXPECT_FALSE(snip_bar_layout(s).has_value());
                  }},
        FaultCase{"a_line_spring_ends_the_snip_selection",
                  [](OverlayState& s) {
                      use(s, ToolKind::snip);
                      on_left_button_down(s, Point{100, 200});
                      on_left_button_up(s, Point{300, 400}, NONE);
                      // Shift springs to the line and the release brings the snip tool back, but
                      // the selection doesn't return with it. Otherwise Ctrl+C would copy a 200 x
                      // 200 region nobody can see any more.
                      down(s, SHIFT, Modifiers{false, true, false});
                      up(s, SHIFT);
                      down(s, 'C', CTRL_DOWN); // would copy a hidden region
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.ui.tool, ToolKind::snip);
                      // In the calls below, 400 x 600 is one display, not the 800-wide overlay.
                      // All three formats are prepared before the clipboard is opened and emptied,
                      // so it is held open only while ready data is placed.
                      EXPECT_FALSE(s.snip_rect_valid);
                      // Without a selection Ctrl+C copies the display instead.
                      EXPECT_EQ(fake::export_log().calls,
                                (std::vector<std::string>{
                                    "prepare dib", "prepare png", "prepare bitmap 400 600",
                                    "open_clipboard", "empty_clipboard", "place dib", "place png",
                                    "place bitmap 400 600", "close_clipboard"}));
                  }},
        FaultCase{"f1_closing_the_settings_ends_the_key_capture",
                  [](OverlayState& s) {
                      open_dialog(s, DialogKind::settings);
                      s.capture_slot = ToolKind::line;
                      // With no dialog open F1 opens the guide, so two presses can end with no
                      // dialog only if the first did not already leave none open. The slot waiting
                      // for a key must be dropped on the way.
                      down(s, F1);
                      down(s, F1);
                  },
                  [](const OverlayState& s) {
                      EXPECT_EQ(s.dialog, DialogKind::none);
                      EXPECT_EQ(s.capture_slot, std::nullopt);
                  }},
        FaultCase{"hide_and_show_end_the_key_capture",
                  [](OverlayState& s) {
                      open_dialog(s, DialogKind::settings);
                      s.capture_slot = ToolKind::line;
                      hide_overlay(s);
                      show_overlay(&s);
                  },
                  [](const OverlayState& s) { EXPECT_EQ(s.capture_slot, std::nullopt); }},
        FaultCase{"an_open_save_dialog_lets_no_input_through",
                  [](OverlayState& s) {
                      // The callback below captures nothing and reaches the state and the counter
                      // through these statics. They outlive a run, so both are set again at its
                      // start.
                      static OverlayState* open;
                      static int dialogs;
                      open = &s;
                      dialogs = 0;
                      use(s, ToolKind::rectangle);
                      // Runs while the fake save dialog is open, as a modal dialog goes on
                      // handling window messages and can call back into the overlay's input
                      // functions before it returns.
                      fake::export_log().during_dialog = [] {
                          // A second save would run this callback again from inside itself.
                          // Returning here stops the recursion, and the dialog count in the check
                          // then reports it as an ordinary failure.
                          if (++dialogs > 1) {
                              return; // a second dialog opened: counted below, not nested on
                          }
                          down(*open, 'S', CTRL_DOWN);          // a second save
                          on_left_button_down(*open, CANVAS_A); // a drag
                          down(*open, 'R');                     // a spring
                      };
                      // Starts the arrow spring from the rectangle. Its key-up never comes,
                      // because the dialog has the keyboard by then, so the rectangle is in hand
                      // at the end only if saving ends the spring.
                      down(s, CTRL, CTRL_DOWN);
                      down(s, 'S', CTRL_DOWN);
                  },
                  [](const OverlayState& s) {
                      const auto& exports = fake::export_log().calls;
                      EXPECT_EQ(count_of(exports, "dialog"), 1u);
                      const auto& window = fake::window_log().calls;
                      EXPECT_EQ(count_of(window, "register_escape"), 1u);
                      // Being the last window call shows that Esc is registered again after the
                      // dialog has closed. The single count shows that the refused second save did
                      // not register it too.
                      EXPECT_EQ(window.back(), "register_escape");
                      EXPECT_FALSE(s.drawing);
                      EXPECT_FALSE(s.save_dialog_open);
                      EXPECT_EQ(s.ui.tool, ToolKind::rectangle);
                  }},
        FaultCase{"an_open_dialog_stays_on_its_display",
                  [](OverlayState& s) {
                      // The left display covers x 0 to 400, so the guide opens there. Moving the
                      // cursor to x = 600 afterwards must not carry it over, where its panel would
                      // begin at 400 or beyond.
                      fake::window_log().cursor = ScreenPoint{100, 500};
                      down(s, F1);
                      fake::window_log().cursor = ScreenPoint{600, 500};
                  },
                  [](const OverlayState& s) {
                      const auto layout = dialog_layout(s);
                      ASSERT_TRUE(layout.has_value());
                      // Centred on the left display (x 0 to 400), at least 10 px in.
                      EXPECT_FLOAT_EQ(layout->panel.left, 10.0f);
                  }}),
    test::CaseName());

TEST_F(NothingLost, AFinishedStrokeKeepsItsPointsWhenItsCaptureIsReleased) {
    use(s, ToolKind::freehand);
    start_drag(s);
    // Releasing the capture tells the window at once that it lost it; by then the drag has
    // ended and its points are still to become the shape.
    s.drawing = false;
    // Played by hand with drawing already false, the state the window is in when the loss is
    // reported during a normal release. Clearing stroke_points here would leave the finished
    // stroke without its points.
    on_capture_lost(s);
    s.drawing = true;
    // The release falls where the last move was and adds no second point there, so the stroke has
    // two points: the press and the move.
    on_left_button_up(s, CANVAS_B, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).points.size(), 2u);
}

TEST_F(NothingLost, ThePipetteAtHideGivesBackTheToolBeforeIt) {
    use(s, ToolKind::badge);
    down(s, 'I');
    hide_overlay(s);
    // Checked before any later show, so it is the hide itself that has to end the pipette and drop
    // its pixels.
    EXPECT_EQ(s.ui.tool, ToolKind::badge);
    EXPECT_FALSE(s.pipette_pixels.has_value());
}

// ---- the drawing brought back ------------------------------------------------------------

TEST_F(NothingLost, TheDrawingOfTheLastShowComesBackOnceWithItsMessage) {
    push_shape(s.history, badge_shape(1));
    push_shape(s.history, line_shape());
    push_shape(s.history, badge_shape(2));
    // Taking back badge 2 also takes the counter back to 2, which is the value expected once the
    // badge and the line have returned.
    undo(s.history); // the undone badge is not part of what is kept
    hide_overlay(s);
    show_overlay(&s);
    // Set after the show and before the undo, because the toast texts compared below depend on the
    // language.
    s.ui.language = Language::English;
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(can_undo(s.history));
    render_frame(s);
    // The canvas is still empty when this frame is drawn, so the kept drawing alone has to enable
    // the button.
    EXPECT_TRUE(s.ui.can_undo); // the toolbar's undo button is enabled

    down(s, 'Z', CTRL_DOWN);
    ASSERT_EQ(s.history.shapes.size(), 2u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::badge);
    EXPECT_EQ(shape_kind(s.history.shapes[1]), ShapeKind::line);
    EXPECT_EQ(s.history.next_badge, 2u);
    EXPECT_EQ(toast(s), "Previous drawing restored");

    // Once: the next undo takes the last shape, as any undo does.
    down(s, 'Z', CTRL_DOWN);
    EXPECT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(toast(s), "Undo");
    // The restored drawing has two shapes. The undo above took the line, this one takes the badge,
    // and the next finds nothing: the kept drawing must not come back a second time.
    down(s, 'Z', CTRL_DOWN);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_FALSE(can_undo(s.history));
}

TEST_F(NothingLost, TheUndoButtonBringsTheDrawingBackInHungarian) {
    push_shape(s.history, line_shape());
    hide_overlay(s);
    show_overlay(&s);
    s.ui.language = Language::Hungarian;
    // The toolbar button must reach the same restore as Ctrl+Z, with its message in the language
    // set just before.
    run_button_action(s, ToolbarButton::undo, {});
    EXPECT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(toast(s), "Előző rajz visszaállítva");
}

// A stray shape after a show does not lose the earlier drawing: it lies beneath the new one,
// one undo past the new steps, and redo walks forward again from there.
TEST_F(NothingLost, DrawingFirstKeepsTheEarlierDrawingBeneath) {
    push_shape(s.history, line_shape());
    push_shape(s.history, line_shape());
    hide_overlay(s);
    show_overlay(&s);
    s.ui.language = Language::English;
    use(s, ToolKind::badge);
    on_left_button_down(s, CANVAS_A);
    on_left_button_up(s, CANVAS_B, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    // The new badge counts from 1: the earlier drawing is no part of this one.
    EXPECT_EQ(std::get<BadgeShape>(s.history.shapes[0].data).number, 1u);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    // The canvas is empty after the badge is undone, yet one step remains: the two lines lie
    // beneath it.
    EXPECT_TRUE(can_undo(s.history));
    down(s, 'Z', CTRL_DOWN);
    EXPECT_EQ(toast(s), "Previous drawing restored");
    ASSERT_EQ(s.history.shapes.size(), 2u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::line);
    // Forward again: the earlier drawing goes back beneath, then the badge returns.
    down(s, 'Y', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    down(s, 'Y', CTRL_DOWN);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_kind(s.history.shapes[0]), ShapeKind::badge);
    EXPECT_EQ(s.history.next_badge, 2u);
    // The next hide's drawing replaces it.
    hide_overlay(s);
    show_overlay(&s);
    down(s, 'Z', CTRL_DOWN);
    // This hide kept the canvas as it was then, the badge alone, so one shape returns. The undo
    // after it empties the canvas for good, as the two earlier lines were replaced and not stacked
    // below.
    ASSERT_EQ(s.history.shapes.size(), 1u);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_FALSE(can_undo(s.history));
}

TEST_F(NothingLost, AHideWithAnEmptyCanvasKeepsTheEarlierDrawing) {
    push_shape(s.history, line_shape());
    hide_overlay(s);
    show_overlay(&s);
    // Keeping the empty canvas here would overwrite the line from the first show, and the undo
    // below would have nothing to bring back.
    hide_overlay(s); // nothing drawn this time
    show_overlay(&s);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

TEST_F(NothingLost, ShowingAgainWhileShownKeepsTheDrawingForUndo) {
    push_shape(s.history, line_shape());
    // No hide comes before this show, so the show itself has to keep the shapes before it empties
    // the canvas.
    show_overlay(&s);
    EXPECT_TRUE(s.history.shapes.empty());
    down(s, 'Z', CTRL_DOWN);
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

TEST_F(NothingLost, TheCaptureIsNotKeptOnlyTheShapes) {
    push_shape(s.history, line_shape());
    hide_overlay(s);
    // The display changes while the overlay is hidden, so the next show captures 640 x 480. The
    // undo may restore the shapes only; bringing back the old capture too would put an 800-wide
    // image on the smaller screen.
    fake::screen().rect = ScreenRect{0, 0, 640, 480};
    fake::screen().displays = {DisplayEntry{true, 0, 0, 640, 480, true}};
    show_overlay(&s);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_EQ(s.width, 640u); // the new screen, with the drawing on it
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

struct ClearCase {
    const char* name;
    void (*clear)(OverlayState&);
};

// Each test of this suite runs once for every way of clearing, so the Delete key and the toolbar
// button are held to the same rules.
class UndoneClear : public NothingLost, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(UndoneClear, BringsEveryShapeBackWithItsBadgeCounter) {
    push_shape(s.history, badge_shape(1));
    push_shape(s.history, line_shape());
    push_shape(s.history, badge_shape(2));
    GetParam().clear(s);
    EXPECT_TRUE(s.history.shapes.empty());
    // A clear starts the numbering again at 1. The counter therefore has to be kept with the
    // shapes, or the badge drawn after the undo would repeat number 1 instead of getting 3.
    EXPECT_EQ(s.history.next_badge, 1u);
    EXPECT_EQ(toast(s), "Drawings cleared (Clean canvas)");

    down(s, 'Z', CTRL_DOWN);
    ASSERT_EQ(s.history.shapes.size(), 3u);
    // One undo brings all three shapes back. The message is the ordinary one, unlike for a drawing
    // from an earlier show, since undo reports the two cases differently.
    EXPECT_EQ(toast(s), "Undo");
    // Numbering goes on after the badges that came back.
    use(s, ToolKind::badge);
    on_left_button_down(s, CANVAS_A);
    on_left_button_up(s, CANVAS_B, NONE);
    ASSERT_EQ(s.history.shapes.size(), 4u);
    EXPECT_EQ(std::get<BadgeShape>(s.history.shapes[3].data).number, 3u);
}

TEST_P(UndoneClear, IsForgottenOnceSomethingIsDrawn) {
    push_shape(s.history, line_shape());
    push_shape(s.history, line_shape());
    GetParam().clear(s);
    // A new shape ends the chance to undo the clear. The first undo below takes the badge and the
    // second finds nothing; a clear still kept would return two lines. A drawing kept by a hide is
    // different and stays beneath new shapes.
    push_shape(s.history, badge_shape(1));
    down(s, 'Z', CTRL_DOWN);
    down(s, 'Z', CTRL_DOWN);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_FALSE(can_undo(s.history));
}

INSTANTIATE_TEST_SUITE_P(Ways, UndoneClear,
                         ::testing::Values(ClearCase{"delete_key",
                                                     [](OverlayState& s) { down(s, DEL); }},
                                           ClearCase{"clear_button",
                                                     [](OverlayState& s) {
                                                         run_button_action(s, ToolbarButton::clear,
                                                                           {});
                                                     }}),
                         test::CaseName());

// Tests the history alone, without an overlay. The flag of keep_drawing tells a clear (false) from
// a hide or new show (true), and decides only what undo later reports, not which shapes return.
TEST(KeptDrawing, HistoryRulesByTable) {
    struct Row {
        const char* name;
        std::function<void(ShapeHistory&)> run;
        size_t shapes;
        Undone undone;
    };
    const std::vector<Row> rows = {
        {"nothing_kept", [](ShapeHistory&) {}, 0, Undone::nothing},
        {"cleared", [](ShapeHistory& h) { keep_drawing(h, false); }, 2, Undone::cleared_drawing},
        {"earlier_show", [](ShapeHistory& h) { keep_drawing(h, true); }, 2,
         Undone::earlier_drawing},
        // A clear, then a hide with the empty canvas: it is the earlier show's drawing now.
        {"cleared_then_hidden",
         [](ShapeHistory& h) {
             keep_drawing(h, false);
             keep_drawing(h, true);
         },
         2, Undone::earlier_drawing},
        {"a_second_clear_of_nothing_keeps_the_first",
         [](ShapeHistory& h) {
             keep_drawing(h, false);
             keep_drawing(h, false);
         },
         2, Undone::cleared_drawing},
        {"clear_shapes_forgets_it",
         [](ShapeHistory& h) {
             keep_drawing(h, false);
             clear_shapes(h);
         },
         0, Undone::nothing},
    };
    for (const Row& row : rows) {
        ShapeHistory h;
        push_shape(h, badge_shape(1));
        push_shape(h, line_shape());
        // An undone step is planted so that the table also shows that keeping or clearing a
        // drawing leaves nothing to redo.
        h.redo.push_back(line_shape());
        // This row needs a history without shapes, as undo would otherwise just take the line. It
        // is picked out by its name, so renaming the row means changing this line too.
        if (std::string(row.name) == "nothing_kept") {
            h = ShapeHistory{};
        }
        row.run(h);
        EXPECT_EQ(undo(h), row.undone) << row.name;
        EXPECT_EQ(h.shapes.size(), row.shapes) << row.name;
        // Badge 1 was pushed at the start, so its return puts the counter at 2. Where nothing
        // returns, it stays at 1.
        EXPECT_EQ(h.next_badge, row.shapes ? 2u : 1u) << row.name;
        // Has to come before the second undo, which takes a shape and so makes a new step to redo.
        EXPECT_TRUE(h.redo.empty()) << row.name;
        EXPECT_EQ(undo(h), row.shapes ? Undone::shape : Undone::nothing) << row.name;
    }
}

// ---- merged pointer moves ----------------------------------------------------------------

struct TrailCase {
    const char* name;
    // Each sample is x, y and a time in milliseconds, in screen coordinates. The list may hold
    // samples from before the previous move: in the first row the one at time 90 is older than 100
    // and is left out.
    std::vector<PointerSample> history; // newest first
    PointerSample now;
    // The last move already handled. It and the current one bound the result and are not part of
    // it: from x = 0 at time 100 to x = 40 at time 140, the points at 10, 20 and 30 are returned.
    PointerSample previous;
    // The overlay's left edge on the screen, subtracted from every point. With the edge at -1280,
    // a sample at x = -100 becomes -100 + 1280 = 1180.
    int32_t origin_x;
    // Oldest first, the reverse of the record, because a stroke is built in the order the pointer
    // moved.
    std::vector<Point> merged;
};

class Trail : public ::testing::TestWithParam<TrailCase> {};

TEST_P(Trail, RecoversTheMovesBetweenTwoHandledOnes) {
    const TrailCase& c = GetParam();
    // The vertical origin is 0 in every row, so only the horizontal shift is tested here.
    EXPECT_EQ(merged_moves(c.history, c.now, c.previous, c.origin_x, 0), c.merged);
}

// Times are compared by their wrapped 32-bit difference, not by size. In the wrap row 5 follows
// 0xFFFFFFF0 by 21 ms, so the sample at x = 30 counts as newer than the previous one and is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, Trail,
    ::testing::Values(
        TrailCase{
            "three_merged_moves_oldest_first",
            {{40, 4, 140}, {30, 3, 130}, {20, 2, 120}, {10, 1, 110}, {0, 0, 100}, {-5, 0, 90}},
            {40, 4, 140},
            {0, 0, 100},
            0,
            {{10, 1}, {20, 2}, {30, 3}}},
        TrailCase{"nothing_merged", {{40, 4, 140}, {0, 0, 100}}, {40, 4, 140}, {0, 0, 100}, 0, {}},
        // The previous sample fell out of the record: back as far as it is not older.
        TrailCase{"previous_no_longer_recorded",
                  {{40, 4, 140}, {30, 3, 130}, {20, 2, 99}},
                  {40, 4, 140},
                  {0, 0, 100},
                  0,
                  {{30, 3}}},
        // The same place over and over (a pause) is one point, and a return to the previous
        // place is kept only where the pointer left it in between.
        TrailCase{
            "repeats_left_out",
            {{40, 4, 140}, {40, 4, 139}, {30, 3, 130}, {30, 3, 125}, {0, 0, 110}, {0, 0, 100}},
            {40, 4, 140},
            {0, 0, 100},
            0,
            {{30, 3}}},
        TrailCase{"overlay_coordinates_left_of_the_primary_display",
                  {{-90, 4, 140}, {-100, 3, 120}, {-110, 0, 100}},
                  {-90, 4, 140},
                  {-110, 0, 100},
                  -1280,
                  {{1180, 3}}},
        // Message times wrap after 49 days; the order still holds across the wrap.
        TrailCase{"times_across_the_wrap",
                  {{40, 4, 20}, {30, 3, 5}, {20, 2, 0xFFFFFFF0u}},
                  {40, 4, 20},
                  {20, 2, 0xFFFFFFF0u},
                  0,
                  {{30, 3}}},
        TrailCase{"no_record", {}, {40, 4, 140}, {0, 0, 100}, 0, {}}),
    test::CaseName());

TEST_F(NothingLost, AFreehandStrokeKeepsTheMergedMovesInOrder) {
    use(s, ToolKind::freehand);
    on_left_button_down(s, Point{100, 300});
    const std::vector<Point> merged = {{110, 310}, {120, 330}};
    // The merged points go between the press and the move itself. Added after it, they would make
    // the stroke jump back from (130, 360) to (110, 310). The release at the same place adds no
    // fifth point.
    on_pointer_move(s, Point{130, 360}, merged);
    on_left_button_up(s, Point{130, 360}, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(std::get<FreehandShape>(s.history.shapes[0].data).points,
              (std::vector<Point>{{100, 300}, {110, 310}, {120, 330}, {130, 360}}));
}

TEST_F(NothingLost, OtherToolsTakeOnlyTheMoveItself) {
    use(s, ToolKind::line);
    on_left_button_down(s, Point{100, 300});
    const std::vector<Point> merged = {{110, 310}};
    on_pointer_move(s, Point{130, 360}, merged);
    // A line needs only its two ends, so just the press is in stroke_points while the drag is
    // open. Neither the merged point nor the move is added to it.
    EXPECT_EQ(s.stroke_points, (std::vector<Point>{{100, 300}}));
}

} // namespace
} // namespace zeplar
