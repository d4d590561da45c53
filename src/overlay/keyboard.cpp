#include "overlay/keyboard.h"

#include "app/show_hide.h"
#include "base/utf8.h"
#include "capture/screen.h"
#include "capture/snip_save.h"
#include "overlay/actions.h"
#include "overlay/dialog_input.h"
#include "overlay/history.h"
#include "overlay/messages.h"
#include "render/frame.h"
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
constexpr uint32_t KEY_F1 = 112;

// A tool key released sooner than this after it went down was a tap.
constexpr int64_t TAP_THRESHOLD_MS = 280;

void end_text_entry(OverlayState& state) {
    state.text_active = false;
    state.text_buffer.clear();
}

void close_menu(UiState& ui) {
    ui.open_menu = MenuKind::none;
    ui.hovered_menu_item.reset();
}

bool is_letter_or_digit(uint32_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Takes a spring-loaded tool; selected_tool stays, so the tool comes back when it ends.
void take_spring_tool(OverlayState& state, ToolKind tool) {
    if (state.temporary_tool == static_cast<uint8_t>(tool)) {
        return;
    }
    state.temporary_tool = static_cast<uint8_t>(tool);
    state.ui.tool = tool;
    render_frame(state);
}

bool spring_is(const OverlayState& state, ToolKind tool) {
    return state.temporary_tool == static_cast<uint8_t>(tool);
}

void end_spring(OverlayState& state) {
    state.ui.tool = state.selected_tool;
    state.temporary_tool = NONE_BYTE;
}

// A Ctrl shortcut used with the arrow or badge spring ends that spring.
void end_ctrl_spring(OverlayState& state) {
    if (spring_is(state, ToolKind::arrow) || spring_is(state, ToolKind::badge)) {
        end_spring(state);
    }
}

void ctrl_shortcut(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers) {
    const Language language = state.ui.language;
    switch (key) {
    case KEY_SHIFT:
        if (!repeat) {
            take_spring_tool(state, ToolKind::badge);
        }
        return;
    case KEY_CONTROL:
        if (!repeat) {
            take_spring_tool(state, modifiers.shift ? ToolKind::badge : ToolKind::arrow);
        }
        return;
    case 'C':
        if (state.snip_rect_valid) {
            copy_snip_selection(state);
        } else {
            save_display(state, 0, ExportKind::clipboard);
        }
        break;
    case 'S':
        save_display(state, 0, ExportKind::png);
        break;
    case 'Y':
        redo(state.history);
        show_toast(state, message_text(Message::redo, language));
        break;
    case 'Z':
        undo(state.history);
        show_toast(state, message_text(Message::undo, language));
        break;
    default:
        return; // tool keys do not work while Ctrl is held
    }
    end_ctrl_spring(state);
    render_frame(state);
}

void tool_key_down(OverlayState& state, uint32_t key, bool repeat, TimePoint now) {
    const std::optional<ToolKind> tool =
        tool_for_key(current_settings().keybindings, static_cast<char32_t>(key));
    if (!tool || repeat) {
        return;
    }
    if (*tool == ToolKind::pipette) {
        start_pipette(state,
                      state.ui.tool == ToolKind::pipette ? state.selected_tool : state.ui.tool);
        return;
    }
    state.held_key = key;
    state.held_since = now;
    state.temporary_tool = static_cast<uint8_t>(*tool);
    state.ui.tool = *tool;
    render_frame(state);
}

// The held tool key went up: a tap chooses its tool for good, a hold gives the tool back.
void tool_key_up(OverlayState& state, uint32_t key, TimePoint now) {
    const TimePoint since = *state.held_since;
    state.held_since.reset();
    const std::optional<ToolKind> tool =
        tool_for_key(current_settings().keybindings, static_cast<char32_t>(key & 0xFF));
    if (!tool || state.drawing) {
        return; // a drag in progress gives the tool back at its own release
    }
    const int64_t held_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
    if (held_ms >= TAP_THRESHOLD_MS) {
        end_spring(state);
    } else {
        state.selected_tool = *tool;
        state.ui.tool = *tool;
        state.temporary_tool = NONE_BYTE;
        show_toast(state, tool_name(*tool, state.ui.language));
    }
    render_frame(state);
}

// Shift or Ctrl went up: the spring follows the modifiers still held.
void modifier_up(OverlayState& state, Modifiers modifiers) {
    if (state.drawing) {
        return;
    }
    bool changed = false;
    if (modifiers.ctrl && !modifiers.shift) {
        if (spring_is(state, ToolKind::badge)) {
            state.temporary_tool = static_cast<uint8_t>(ToolKind::arrow);
            state.ui.tool = ToolKind::arrow;
            changed = true;
        }
    } else if (!modifiers.ctrl && modifiers.shift) {
        if (spring_is(state, ToolKind::badge)) {
            state.temporary_tool = static_cast<uint8_t>(ToolKind::line);
            state.ui.tool = ToolKind::line;
            changed = true;
        }
    } else if (!modifiers.ctrl && !modifiers.shift) {
        if (spring_is(state, ToolKind::line) || spring_is(state, ToolKind::arrow) ||
            spring_is(state, ToolKind::badge)) {
            end_spring(state);
            changed = true;
        }
    }
    if (changed) {
        render_frame(state);
    }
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

} // namespace

void start_pipette(OverlayState& state, ToolKind return_to) {
    state.tool_before_pipette = return_to;
    close_menu(state.ui);
    // The picture is of the overlay as it is now, so the toolbar position samples what is
    // under the toolbar.
    state.pipette_pixels.reset(); // the old picture goes before the new one is taken
    state.pipette_pixels = capture_overlay(state);
    state.ui.tool = ToolKind::pipette;
    show_toast(state, message_text(Message::picker_prompt, state.ui.language));
    render_frame(state);
}

void on_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                 TimePoint now) {
    if (key == KEY_ESCAPE) {
        handle_escape(state);
        return;
    }
    if (key == KEY_F1) {
        state.dialog = state.dialog == DialogKind::guide ? DialogKind::none : DialogKind::guide;
        state.dialog_hover = 2;
        render_frame(state);
        return;
    }
    if (state.dialog != DialogKind::none) {
        dialog_key_down(state, key);
        return;
    }
    if (state.text_active) {
        return; // the characters arrive as WM_CHAR
    }
    if (key == KEY_DELETE) {
        clear_all_drawings(state);
        render_frame(state);
        return;
    }
    if (modifiers.ctrl) {
        ctrl_shortcut(state, key, repeat, modifiers);
        return;
    }
    if (key == KEY_SHIFT) {
        if (!repeat) {
            take_spring_tool(state, ToolKind::line);
        }
        return;
    }
    if (modifiers.alt || !is_letter_or_digit(key)) {
        return;
    }
    tool_key_down(state, key, repeat, now);
}

void on_key_up(OverlayState& state, uint32_t key, Modifiers modifiers, TimePoint now) {
    if (state.text_active) {
        return;
    }
    if (state.held_since && key == state.held_key) {
        tool_key_up(state, key, now);
        return;
    }
    if (key == KEY_SHIFT || key == KEY_CONTROL) {
        modifier_up(state, modifiers);
    }
}

void on_char(OverlayState& state, uint32_t code) {
    if (!state.text_active) {
        return;
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (surrogate || code > 0x10FFFF) {
        render_frame(state);
        return;
    }
    switch (code) {
    case KEY_BACKSPACE:
        pop_code_point(state.text_buffer);
        break;
    case KEY_ESCAPE:
        end_text_entry(state);
        break;
    case KEY_ENTER:
        commit_text(state);
        break;
    default:
        if (code >= 32 && !(code >= 127 && code <= 159)) {
            append_utf8(state.text_buffer, static_cast<char32_t>(code));
        }
        break;
    }
    render_frame(state);
}

void commit_text(OverlayState& state) {
    if (!state.text_active) {
        return;
    }
    state.text_active = false;
    const std::string text(trim_unicode_space(state.text_buffer));
    if (!text.empty()) {
        Shape shape;
        shape.colour = state.ui.colour;
        shape.data = TextShape{text_font_size(state.ui.stroke_width), state.text_anchor, text};
        push_shape(state.history, std::move(shape));
    }
    state.text_buffer.clear();
}

void handle_escape(OverlayState& state) {
    if (state.capture_slot != NONE_BYTE) {
        state.capture_slot = NONE_BYTE;
    } else if (state.dialog != DialogKind::none) {
        state.dialog = DialogKind::none;
        state.dialog_hover = 2;
    } else if (state.ui.tool == ToolKind::pipette) {
        state.ui.tool = state.tool_before_pipette;
        state.pipette_pixels.reset();
        show_toast(state, message_text(Message::picker_cancelled, state.ui.language));
    } else if (state.ui.open_menu != MenuKind::none) {
        close_menu(state.ui);
    } else if (state.snip_rect_valid) {
        state.snip_rect_valid = false;
    } else if (state.text_active) {
        end_text_entry(state);
    } else if (state.curve_pending) {
        state.curve_pending = false;
    } else {
        hide_overlay(state);
        return;
    }
    render_frame(state);
}

} // namespace zeplar
