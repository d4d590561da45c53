#include "input/keyboard.h"

#include "base/utf8.h"
#include "input/actions.h"
#include "input/dialog_input.h"
#include "input/endings.h"
#include "input/escape.h"
#include "input/open_drawing.h"
#include "input/presenter_input.h"
#include "input/snip_save.h"
#include "input/zoom.h"
#include "overlay/live_screen.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "overlay/window.h"
#include "settings/settings.h"

#include <chrono>

namespace zeplar {

namespace {

constexpr uint32_t KEY_BACKSPACE = 8;
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_SHIFT = 16;
constexpr uint32_t KEY_CONTROL = 17;
constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t KEY_DELETE = 46;
// The zoom keys: plus and minus of the main keys and of the number pad, and 0 of both.
constexpr uint32_t KEY_PLUS = 0xBB;
constexpr uint32_t KEY_MINUS = 0xBD;
constexpr uint32_t KEY_PAD_PLUS = 0x6B;
constexpr uint32_t KEY_PAD_MINUS = 0x6D;
constexpr uint32_t KEY_PAD_ZERO = 0x60;
constexpr uint32_t KEY_F1 = 112;

// A tool key released sooner than this after it went down was a tap.
constexpr int64_t TAP_THRESHOLD_MS = 280;

// Takes a spring-loaded tool; selected_tool stays, so the tool comes back when it ends.
// False when that spring is in effect already.
bool take_spring_tool(OverlayState& state, ToolKind tool) {
    if (state.temporary_tool == tool) {
        return false;
    }
    state.temporary_tool = tool;
    switch_tool(state, tool);
    return true;
}

bool spring_is(const OverlayState& state, ToolKind tool) {
    return state.temporary_tool == tool;
}

// A Ctrl shortcut used with the arrow or badge spring ends that spring.
void end_ctrl_spring(OverlayState& state) {
    if (spring_is(state, ToolKind::arrow) || spring_is(state, ToolKind::badge)) {
        end_spring(state);
    }
}

bool zoom_key(OverlayState& state, uint32_t key) {
    if (key == '0' || key == KEY_PAD_ZERO) {
        return reset_zoom(state);
    }
    return change_zoom(state, key == KEY_PLUS || key == KEY_PAD_PLUS ? 1 : -1);
}

// Ctrl+B: the text being typed takes the next plate, and so does the next text; a picked
// text takes its next as one undo step.
bool cycle_backdrop(OverlayState& state) {
    std::optional<TextBackdrop> backdrop;
    if (state.text_active) {
        state.typed_backdrop = next_backdrop(state.typed_backdrop);
        backdrop = state.typed_backdrop;
    } else {
        backdrop = cycle_selection_backdrop(state);
    }
    if (!backdrop) {
        return false;
    }
    state.ui.text_backdrop = *backdrop;
    show_toast(state, backdrop_message(*backdrop, state.ui.language));
    return true;
}

bool ctrl_shortcut(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers) {
    switch (key) {
    case 'B':
        if (repeat || !cycle_backdrop(state)) {
            return false;
        }
        break;
    case KEY_SHIFT:
        return !repeat && take_spring_tool(state, ToolKind::badge);
    case KEY_CONTROL:
        return !repeat &&
               take_spring_tool(state, modifiers.shift ? ToolKind::badge : ToolKind::arrow);
    case 'C':
        if (state.snip_rect_valid) {
            copy_snip_selection(state);
        } else {
            save_display(state, 0, ExportKind::clipboard);
        }
        break;
    case 'S':
        // An opened picture is saved again whole; otherwise the first display.
        if (state.opened) {
            save_opened_picture(state);
        } else {
            save_display(state, 0, ExportKind::png);
        }
        break;
    case 'O':
        if (repeat) {
            return false;
        }
        open_drawing(state);
        break;
    case 'Y':
        redo_with_message(state);
        break;
    case 'Z':
        undo_with_message(state);
        break;
    case KEY_PLUS:
    case KEY_PAD_PLUS:
    case KEY_MINUS:
    case KEY_PAD_MINUS:
    case '0':
    case KEY_PAD_ZERO:
        return !repeat && zoom_key(state, key);
    default:
        return false; // tool keys do not work while Ctrl is held
    }
    end_ctrl_spring(state);
    return true;
}

bool tool_key_down(OverlayState& state, uint32_t key, bool repeat, TimePoint now) {
    const std::optional<ToolKind> tool =
        tool_for_key(current_settings().keybindings, static_cast<char32_t>(key));
    if (!tool || repeat) {
        return false;
    }
    if (!tool_offered(state.ui, *tool)) {
        tell_not_available_live(state);
        return true;
    }
    if (*tool == ToolKind::pipette) {
        start_pipette(state,
                      state.ui.tool == ToolKind::pipette ? state.selected_tool : state.ui.tool);
        return true;
    }
    state.held_key = key;
    state.held_since = now;
    state.temporary_tool = *tool;
    switch_tool(state, *tool);
    return true;
}

// The held tool key went up: a tap chooses its tool for good, a hold gives the tool back.
bool tool_key_up(OverlayState& state, uint32_t key, TimePoint now) {
    const TimePoint since = *state.held_since;
    state.held_since.reset();
    const std::optional<ToolKind> tool =
        tool_for_key(current_settings().keybindings, static_cast<char32_t>(key & 0xFF));
    if (!tool || state.drawing) {
        return false; // a drag in progress gives the tool back at its own release
    }
    const int64_t held_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
    if (held_ms >= TAP_THRESHOLD_MS) {
        end_spring(state);
    } else {
        set_selected_tool(state, *tool);
        state.temporary_tool = std::nullopt;
        switch_tool(state, *tool);
        show_toast(state, tool_name(*tool, state.ui.language));
    }
    return true;
}

// Shift or Ctrl went up: the spring follows the modifiers still held.
bool modifier_up(OverlayState& state, Modifiers modifiers) {
    if (state.drawing) {
        return false;
    }
    bool changed = false;
    if (modifiers.ctrl && !modifiers.shift) {
        if (spring_is(state, ToolKind::badge)) {
            state.temporary_tool = ToolKind::arrow;
            switch_tool(state, ToolKind::arrow);
            changed = true;
        }
    } else if (!modifiers.ctrl && modifiers.shift) {
        if (spring_is(state, ToolKind::badge)) {
            state.temporary_tool = ToolKind::line;
            switch_tool(state, ToolKind::line);
            changed = true;
        }
    } else if (!modifiers.ctrl && !modifiers.shift) {
        if (spring_is(state, ToolKind::line) || spring_is(state, ToolKind::arrow) ||
            spring_is(state, ToolKind::badge)) {
            end_spring(state);
            changed = true;
        }
    }
    return changed;
}

// Removes the last code point of a UTF-8 text.
void pop_code_point(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) {
            return; // the lead byte (or a single-byte character) is gone too
        }
    }
}

// A character of the held tool key's auto-repeat: the key chose a tool, it types nothing.
bool held_key_repeat(const OverlayState& state, uint32_t code, bool repeat) {
    if (!repeat || !state.held_since) {
        return false;
    }
    const uint32_t upper = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    return upper == state.held_key;
}

// One UTF-16 unit; a character outside the Basic Multilingual Plane comes as two. Gives the
// code point once it is whole, none for a first half or a half without its partner.
std::optional<char32_t> whole_character(OverlayState& state, uint32_t unit) {
    const char16_t high = state.pending_high_surrogate;
    state.pending_high_surrogate = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        state.pending_high_surrogate = static_cast<char16_t>(unit);
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (high == 0) {
            return std::nullopt;
        }
        return static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    }
    if (unit > 0x10FFFF) {
        return std::nullopt;
    }
    return static_cast<char32_t>(unit);
}

} // namespace

bool on_escape_hotkey(OverlayState& state) {
    if (state.escape_held) {
        return false;
    }
    state.escape_held = true;
    set_window_timer(state.hwnd, ESCAPE_WATCH_TIMER_ID, ESCAPE_WATCH_PERIOD_MS);
    return handle_escape(state);
}

void on_escape_released(OverlayState& state) {
    state.escape_held = false;
    kill_window_timer(state.hwnd, ESCAPE_WATCH_TIMER_ID);
}

bool on_focus_lost(OverlayState& state) {
    const bool spring = state.held_since || state.temporary_tool;
    end_springs(state);
    return spring;
}

bool on_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                 TimePoint now) {
    if (input_paused(state)) {
        return false;
    }
    // A cancelled text comes back with Ctrl+Z only if nothing else came first; Ctrl pressed
    // on its way to Z is nothing else.
    if (!(modifiers.ctrl && (key == 'Z' || key == KEY_CONTROL))) {
        forget_cancelled_text(state);
    }
    // One press, one level: a held Esc or F1 does not walk on by its auto-repeat.
    if (key == KEY_ESCAPE) {
        return !repeat && handle_escape(state);
    }
    if (key == KEY_F1) {
        if (repeat) {
            return false;
        }
        const bool guide_open = state.dialog == DialogKind::guide;
        close_dialog(state);
        if (!guide_open) {
            open_dialog(state, DialogKind::guide);
        }
        return true;
    }
    if (state.dialog != DialogKind::none) {
        return dialog_key_down(state, key);
    }
    if (state.text_active) {
        if (modifiers.ctrl && key == 'B' && !repeat) {
            return cycle_backdrop(state);
        }
        return false; // the characters arrive as WM_CHAR
    }
    if (key == KEY_DELETE) {
        // Not in the middle of a drag: the shape it makes at its release would forget the
        // cleared drawing.
        if (drag_running(state)) {
            return false;
        }
        // With a shape picked, Delete removes that one alone, and holding the key on removes
        // nothing more.
        if (!repeat) {
            state.delete_took_selection = selected_shape(state) != nullptr;
        }
        if (state.delete_took_selection) {
            return !repeat && delete_selection(state);
        }
        clear_all_drawings(state);
        return true;
    }
    if (modifiers.ctrl) {
        return ctrl_shortcut(state, key, repeat, modifiers);
    }
    if (key == KEY_SHIFT) {
        // A highlighter stroke under way goes straight instead of becoming a line.
        if (state.drawing && state.ui.tool == ToolKind::highlighter) {
            state.straight_highlight = true;
            return !repeat;
        }
        return !repeat && take_spring_tool(state, ToolKind::line);
    }
    if (modifiers.alt || !is_letter_or_digit(key)) {
        return false;
    }
    // A switch's key switches at its press; holding it switches nothing more.
    const std::optional<KeyAction> action =
        action_for_key(current_settings().keybindings, static_cast<char32_t>(key));
    if (action && !action->is_tool()) {
        if (repeat) {
            return false;
        }
        toggle_switch(state, action->pointer_switch());
        return true;
    }
    return tool_key_down(state, key, repeat, now);
}

bool on_system_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                        TimePoint now) {
    return key == KEY_DELETE && on_key_down(state, key, repeat, modifiers, now);
}

bool on_key_up(OverlayState& state, uint32_t key, Modifiers modifiers, TimePoint now) {
    if (input_paused(state)) {
        return false;
    }
    // The held tool key's release counts also while text is typed, so its spring ends.
    if (state.held_since && key == state.held_key) {
        return tool_key_up(state, key, now);
    }
    if (state.text_active) {
        return false;
    }
    if (key == KEY_SHIFT && state.drawing && state.ui.tool == ToolKind::highlighter) {
        state.straight_highlight = false;
        return true;
    }
    return (key == KEY_SHIFT || key == KEY_CONTROL) && modifier_up(state, modifiers);
}

bool on_char(OverlayState& state, uint32_t unit, bool repeat) {
    // While a dialog is open its keys are all it gets.
    if (!state.text_active || state.dialog != DialogKind::none || input_paused(state)) {
        state.pending_high_surrogate = 0;
        return false;
    }
    if (held_key_repeat(state, unit, repeat)) {
        return false;
    }
    const std::optional<char32_t> whole = whole_character(state, unit);
    if (!whole) {
        return true;
    }
    const char32_t code = *whole;
    switch (code) {
    case KEY_BACKSPACE:
        pop_code_point(state.text_buffer);
        break;
    case KEY_ESCAPE:
        // Esc was its key's: the key-down or the Esc hotkey has taken its level already.
        break;
    case KEY_ENTER:
        commit_text(state);
        break;
    default:
        if (code >= 32 && !(code >= 127 && code <= 159)) {
            append_utf8(state.text_buffer, code);
        }
        break;
    }
    return true;
}

} // namespace zeplar
