// The Guide tells every gesture the program has, in both languages, and fits its panel on a
// 1280 x 720 display.
#include "base/utf8.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/dialog_input.h"
#include "overlay/status_texts.h"
#include "render/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;

// The Guide opened on a 1280 x 720 display.
OverlayState guide_state(Language language) {
    fake::reset_window();
    fake::window_log().cursor = {640, 360};
    OverlayState state = fake::drawing_state(1280, 720);
    MonitorInfo m;
    m.width = 1280;
    m.height = 720;
    state.monitors = {m};
    state.pending_settings.language = language;
    open_dialog(state, DialogKind::guide);
    // The language is set before the dialog opens and again after, so the state ends up with the
    // asked one whatever opening does with the pending settings.
    state.pending_settings.language = language;
    return state;
}

// Clears the recorder first, so the result holds the texts of this one drawing, in the order they
// were drawn; EveryToolWithItsKey counts on that order. A copy is drawn because the state comes in
// as const.
std::vector<DrawCall> drawn_texts(const OverlayState& state) {
    fake::canvas().calls.clear();
    OverlayState copy = state;
    draw_dialog(copy.render, copy);
    std::vector<DrawCall> out;
    for (const DrawCall& c : fake::canvas().calls) {
        if (c.kind == CallKind::draw_text) {
            out.push_back(c);
        }
    }
    return out;
}

std::string all_text(const std::vector<DrawCall>& calls) {
    std::string out;
    for (const DrawCall& c : calls) {
        // The newline keeps neighbouring texts apart: a searched phrase has to stand within one
        // drawn text and cannot be pieced together from two.
        out += c.text + "\n";
    }
    return out;
}

// What each language must name: the zoom gestures, the Alt editing, the shortcuts and what
// the wheel does now (Ctrl + wheel zooms, so it no longer sets the width).
struct GestureCase {
    Language language;
    std::vector<std::string> named;
    // Both lists are searched with case and spacing exact: the Hungarian row asks for "Ctrl +
    // görgő" and forbids "Ctrl + Görgő", and the two do not clash.
    std::vector<std::string> not_named;
};

const GestureCase GESTURES[] = {
    {Language::English,
     {"Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8",
      "tray icon",
      "Tap a tool's key",
      "Hold it",
      "Hold Shift: line",
      "Ctrl: arrow",
      "Ctrl + Shift: numbered badge",
      "Wheel: stroke width",
      "Right button",
      "Ctrl + wheel",
      "Ctrl + plus / minus",
      "Ctrl + 0",
      "Alt + click",
      "a handle to resize",
      "Alt + double click",
      "Delete removes it",
      "Ctrl + Z / Ctrl + Y",
      "Ctrl + Z right after a new show",
      "Ctrl + S",
      "Ctrl + C",
      "Esc",
      "F1",
      "Color menu",
      "Picker: click to take a colour from the screen",
      "Snip: select a region"},
     {"Ctrl + Scroll"}},
    {Language::Hungarian,
     {"Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8",
      "tálca ikon",
      "Koppintás",
      "Nyomva tartva",
      "Shift nyomva: vonal",
      "Ctrl: nyíl",
      "Ctrl + Shift: számozott nyíl",
      "Görgő: vonalvastagság",
      "Jobb gomb",
      "Ctrl + görgő",
      "Ctrl + plusz / mínusz",
      "Ctrl + 0",
      "Alt + kattintás",
      "fogópontokkal",
      "Alt + dupla kattintás",
      "Delete törli",
      "Ctrl + Z / Ctrl + Y",
      "Ctrl + Z egy új megnyitás után",
      "Ctrl + S",
      "Ctrl + C",
      "Esc",
      "F1",
      "Színmenü",
      "Pipetta: kattintson",
      "Kivágás: terület kijelölése"},
     {"Ctrl + Görgő"}},
};

class GuideGestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(GuideGestures, EveryGestureIsNamed) {
    const std::string shown = all_text(drawn_texts(guide_state(GetParam().language)));
    for (const std::string& text : GetParam().named) {
        EXPECT_NE(shown.find(text), std::string::npos) << "missing: " << text;
    }
    for (const std::string& text : GetParam().not_named) {
        EXPECT_EQ(shown.find(text), std::string::npos) << "still there: " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideGestures, ::testing::ValuesIn(GESTURES),
                         [](const auto& info) {
                             // Test names have to be unique within a suite. Whatever is not
                             // English is named Hungarian here, so a third language needs a branch
                             // of its own.
                             return info.param.language == Language::English ? "English"
                                                                             : "Hungarian";
                         });

// Every tool with the key it has: a row per tool, its pill showing the bound key.
TEST(Guide, EveryToolWithItsKey) {
    OverlayState state = guide_state(Language::English);
    // Bound after the dialog is open, so the pill must follow the pending settings and not a
    // default. keys[i] belongs to KEYBINDING_ACTIONS[i].
    state.pending_settings.keybindings.keys[11] = U'7'; // the picker's
    const std::vector<DrawCall> calls = drawn_texts(state);
    for (size_t i = 0; i < KEYBINDING_ACTIONS.size(); ++i) {
        std::string key;
        append_utf8(key, state.pending_settings.keybindings.keys[i]);
        const std::string name = std::string(action_name(KEYBINDING_ACTIONS[i], Language::English));
        bool found = false;
        // Stops before the last text, which has none after it. Written as k + 1 it also holds for
        // an empty list, where size() - 1 would wrap round.
        for (size_t k = 0; k + 1 < calls.size(); ++k) {
            // The pill's text must come directly before its row's. The key has to match whole,
            // while rfind from 0 tests only the start of the row; the ": " keeps a name from
            // matching a longer one that begins with it.
            found = found || (calls[k].text == key && calls[k + 1].text.rfind(name + ": ", 0) == 0);
        }
        EXPECT_TRUE(found) << name << " with " << key;
    }
}

// The width a line of text takes at most, by a generous measure: wider than the font the
// program draws with and the one the end-to-end tests install for it.
float generous_width(std::string_view text, float size, bool bold) {
    float width = 0.0f;
    for (size_t i = 0; i < text.size();) {
        // next_code_point moves i on, so the loop has no step of its own. Going by code points
        // gives ő one width although it takes two bytes.
        const char32_t c = next_code_point(text, i);
        width += (c == U' ' ? 0.32f : (c >= U'A' && c <= U'Z') ? 0.72f : 0.6f) * size;
    }
    // Bold "Esc" at size 10: E 7.2, s 6 and c 6 make 19.2, and the 8% for bold brings it to about
    // 20.7.
    return bold ? width * 1.08f : width;
}

bool inside(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Strict, while inside lets edges coincide: a line ending at 100 and the next one starting at 100
// do not overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class GuideFits : public ::testing::TestWithParam<Language> {};

TEST_P(GuideFits, InsideItsPanelOnA1280By720Display) {
    const OverlayState state = guide_state(GetParam());
    const DialogLayout layout = *dialog_layout(state);
    EXPECT_TRUE(inside(Rect{0, 0, 1280, 720}, layout.panel));
    const Rect content{layout.panel.left + 16, layout.panel.top + 47, layout.panel.right - 16,
                       layout.button.top - 4};
    const std::vector<DrawCall> calls = drawn_texts(state);
    // A dialog that drew just its title and the button's label would satisfy the checks on the
    // lines below, so a plentiful list is asked for first.
    ASSERT_GT(calls.size(), 40u);
    // Lines between the title and the bottom button: the content.
    std::vector<const DrawCall*> lines;
    for (const DrawCall& c : calls) {
        if (c.rect.top > layout.panel.top + 46 && c.rect.top < layout.button.top) {
            lines.push_back(&c);
        }
    }
    // A line drawn outside the band between title and button is not collected above; the count
    // catches it, so it cannot slip past the checks below.
    ASSERT_EQ(lines.size(), calls.size() - 2); // all but the title and the button's label
    for (size_t i = 0; i < lines.size(); ++i) {
        const DrawCall& c = *lines[i];
        EXPECT_TRUE(inside(content, c.rect)) << c.text;
        // The words must fit too, not only their rectangle: a rectangle inside the panel does not
        // tell how wide its text comes out.
        EXPECT_LE(generous_width(c.text, c.size, c.bold), c.rect.right - c.rect.left) << c.text;
        for (size_t k = i + 1; k < lines.size(); ++k) {
            EXPECT_FALSE(overlap(c.rect, lines[k]->rect)) << c.text << " / " << lines[k]->text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideFits,
                         ::testing::Values(Language::English, Language::Hungarian),
                         [](const auto& info) {
                             return info.param == Language::English ? "English" : "Hungarian";
                         });

} // namespace
} // namespace zeplar
