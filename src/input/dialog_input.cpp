/*
 * Carries a dialog from opening to closing. open_dialog sets the state, and moves and clicks are
 * then tested against rectangles that dialog_layout works out afresh from it, so without a layout
 * they do nothing. In the Settings dialog a click on a key row puts its action in capture_slot,
 * and that slot decides what dialog_key_down makes of the next key: an assignment while a row
 * waits, otherwise a save on Enter.
 */
#include "input/dialog_input.h"

#include "input/endings.h"
#include "overlay/pointer.h"
#include "overlay/settings_notice.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "render/dialogs.h"

namespace zeplar {

namespace {

constexpr uint32_t KEY_ENTER = 13;

// The Settings controls under the point; false when the point is on none of them.
bool settings_click(OverlayState& state, const Rect& panel, Point point) {
    const SettingsLayout layout = settings_layout(panel);
    SettingsRecord& pending = state.pending_settings;
    // The tabs are tested before the page, as they work on both. Changing page drops the waiting
    // row, or the next key would be assigned to a row that is out of sight.
    if (contains(layout.general_tab, point) || contains(layout.keys_tab, point)) {
        state.settings_page = contains(layout.general_tab, point) ? 0 : 1;
        state.capture_slot = std::nullopt;
        return true;
    }
    // The keys page returns from inside this block in every case. The layout holds the rectangles
    // of both pages, so falling through would let a click here change a General setting.
    if (state.settings_page != 0) {
        for (const KeyRow& row : layout.keys) {
            if (contains(row.rect, point)) {
                state.capture_slot = row.action;
                return true;
            }
        }
        if (contains(layout.reset_button, point)) {
            pending.keybindings = KeyBindings{};
            state.capture_slot = std::nullopt;
            show_toast(state, message_text(Message::keybindings_restored, pending.language));
            return true;
        }
        return false;
    }
    for (size_t i = 0; i < layout.languages.size(); ++i) {
        if (contains(layout.languages[i], point)) {
            // The position is the enum value: a hit on languages[1] gives
            // static_cast<Language>(1). The layout must therefore list the languages in the order
            // of Language. The hotkeys below depend on HOTKEY_LABELS in the same way.
            pending.language = static_cast<Language>(i);
            return true;
        }
    }
    for (size_t i = 0; i < layout.hotkeys.size(); ++i) {
        if (contains(layout.hotkeys[i], point)) {
            pending.global_hotkey = std::string(HOTKEY_LABELS[i]);
            return true;
        }
    }
    if (contains(layout.autostart_row, point)) {
        pending.autostart = !pending.autostart;
        return true;
    }
    if (contains(layout.update_row, point)) {
        pending.check_updates = !pending.check_updates;
        return true;
    }
    if (contains(layout.editable_row, point)) {
        pending.editable_png = !pending.editable_png;
        return true;
    }
    return false;
}

} // namespace

void open_dialog(OverlayState& state, DialogKind dialog) {
    if (dialog == DialogKind::settings) {
        state.pending_settings = load_settings();
        state.settings_page = 0;
        state.capture_slot = std::nullopt;
    }
    state.dialog = dialog;
    state.dialog_hover = DialogHover::none;
    // Where the pointer is now; a pointer that goes on to another display leaves it there.
    state.dialog_display.reset();
    if (const MonitorInfo* monitor = monitor_under_cursor(state)) {
        state.dialog_display = monitor_rect(state, *monitor);
    }
}

bool dialog_pointer_move(OverlayState& state, Point point) {
    const auto layout = dialog_layout(state);
    if (!layout) {
        return false;
    }
    const DialogHover hover = contains(layout->close, point)    ? DialogHover::close
                              : contains(layout->button, point) ? DialogHover::button
                                                                : DialogHover::none;
    if (hover == state.dialog_hover) {
        return false;
    }
    state.dialog_hover = hover;
    return true;
}

bool dialog_click(OverlayState& state, Point point) {
    const auto layout = dialog_layout(state);
    if (!layout) {
        return false;
    }
    // The order matters: the close button, the bottom button and the controls come first, then the
    // bare panel, which takes the click without effect. Only a point outside the panel reaches the
    // last close, which drops the unsaved choices.
    if (contains(layout->close, point)) {
        close_dialog(state);
        return true;
    }
    if (contains(layout->button, point)) {
        if (state.dialog == DialogKind::settings) {
            save_dialog_settings(state);
            return true;
        }
        close_dialog(state);
        return true;
    }
    if (state.dialog == DialogKind::settings && settings_click(state, layout->panel, point)) {
        return true;
    }
    if (contains(layout->panel, point)) {
        return false;
    }
    close_dialog(state);
    return true;
}

bool dialog_key_down(OverlayState& state, uint32_t key) {
    if (state.dialog != DialogKind::settings) {
        return false;
    }
    // Enter saves only while no row waits. During a capture it goes on to the letter-or-digit test
    // like any other key, and a key refused there leaves the row waiting.
    if (!state.capture_slot) {
        if (key != KEY_ENTER) {
            return false;
        }
        save_dialog_settings(state);
        return true;
    }
    if (!is_letter_or_digit(key)) {
        return false;
    }
    const KeyAction action = *state.capture_slot;
    SettingsRecord& pending = state.pending_settings;
    // For letters and digits the Windows key code equals the upper-case character, so 65 is 'A'
    // and needs no translation.
    const char32_t character = static_cast<char32_t>(key);
    const KeyAssignment result = assign_key(pending.keybindings, action, character);
    if (!result.assigned) {
        // The row keeps waiting, so another key can be tried at once.
        show_toast(state, key_taken_message(character, *result.taken_by, pending.language));
        return true;
    }
    state.capture_slot = std::nullopt;
    show_toast(state, key_assigned_message(character, action, pending.language));
    return true;
}

void save_dialog_settings(OverlayState& state) {
    save_settings(state.pending_settings);
    // Set before the message below is looked up, so that "saved" already appears in the newly
    // chosen language.
    state.ui.language = state.pending_settings.language;
    close_dialog(state);
    // A save that did not land is told in its box, and not called saved.
    if (!tell_settings_notices(state.hwnd)) {
        show_toast(state, message_text(Message::settings_saved, state.ui.language));
    }
}

} // namespace zeplar
