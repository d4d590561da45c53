#include "input/actions.h"

#include "input/dialog_input.h"
#include "input/endings.h"
#include "input/open_drawing.h"
#include "input/overlay_capture.h"
#include "input/presenter_input.h"
#include "input/show_hide.h"
#include "input/snip_save.h"
#include "overlay/history.h"
#include "overlay/live_screen.h"
#include "overlay/selection.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "overlay/window.h"
#include "ui/colour_mixer.h"
#include "ui/menus.h"
#include "updater/release_check.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zeplar {

namespace {

// The hovered item stays until the next pointer move, also when the menu closes.
void toggle_menu(UiState& ui, MenuKind menu) {
    ui.open_menu = ui.open_menu == menu ? MenuKind::none : menu;
}

// A tool chosen on the toolbar is chosen for good and ends every gesture still waiting.
void choose_tool(OverlayState& state, ToolKind tool) {
    commit_text(state);
    set_tool(state.ui, tool);
    set_selected_tool(state, tool);
    state.temporary_tool = std::nullopt;
    state.snip_rect_valid = false;
    state.curve_pending = false;
    close_menu(state.ui);
}

// Clicking the rectangle while it is current gives the mask, and back again.
std::optional<Message> switch_rectangle(ToolKind& tool, ToolKind current) {
    if (tool == ToolKind::rectangle && current == ToolKind::rectangle) {
        tool = ToolKind::filled_rectangle;
        return Message::mask_selected;
    }
    if (tool == ToolKind::filled_rectangle && current == ToolKind::filled_rectangle) {
        tool = ToolKind::rectangle;
        return Message::rectangle_selected;
    }
    return std::nullopt;
}

// The picked shape takes a chosen width, colour or opacity along with the current one.
void set_stroke_width(OverlayState& state, float width) {
    (void)set_selection_width(state, width);
    state.ui.stroke_width = width;
    show_toast(state, stroke_width_message(width, state.ui.language));
}

void save(OverlayState& state, uint64_t display, ExportKind kind) {
    close_menu(state.ui);
    save_display(state, display, kind);
}

void follow_slider(OverlayState& state, MenuItemKind slider, float fraction) {
    if (slider == MenuItemKind::hue_slider) {
        set_hue_from_fraction(state.ui, fraction);
    } else {
        set_shade_from_fraction(state.ui, fraction);
    }
    (void)follow_selection_recolour(state, state.ui.colour);
}

void start_slider_drag(OverlayState& state, MenuItemKind slider, float fraction) {
    if (slider == MenuItemKind::hue_slider) {
        state.hue_dragging = true;
    } else {
        state.shade_dragging = true;
    }
    // The picked shape follows the slider; the release makes it one step.
    (void)begin_selection_recolour(state);
    follow_slider(state, slider, fraction);
    capture_pointer(state.hwnd);
}

// The held slider, if it is still in the open menu, follows the pointer.
bool drag(OverlayState& state, MenuItemKind slider, float x) {
    const std::optional<Rect> rect = find_menu_item_rect(state.ui, slider);
    if (!rect) {
        return false;
    }
    follow_slider(state, slider, slider_fraction(*rect, x));
    return true;
}

} // namespace

void tell_not_available_live(OverlayState& state) {
    show_toast(state, message_text(Message::not_available_live, state.ui.language));
}

void clear_all_drawings(OverlayState& state) {
    // A picked shape being dragged or recoloured settles first: the kept drawing holds it
    // as its history has it.
    (void)drop_selection(state);
    keep_drawing(state.history, false);
    state.selection = {};
    drop_typed_text(state);
    state.snip_rect_valid = false;
    state.curve_pending = false;
    show_toast(state, message_text(Message::drawings_cleared, state.ui.language));
}

namespace {

// Undo and redo work on the shapes' places in the list.
void settle_selection(OverlayState& state) {
    if (hidden_shape(state)) {
        commit_text(state);
    }
    (void)drop_selection(state);
}

} // namespace

void undo_with_message(OverlayState& state) {
    // A text Esc cancelled just now is the step to take back first.
    if (bring_back_cancelled_text(state)) {
        show_toast(state, message_text(Message::undo, state.ui.language));
        return;
    }
    settle_selection(state);
    const Message message = undo(state.history) == Undone::earlier_drawing
                                ? Message::earlier_drawing_restored
                                : Message::undo;
    show_toast(state, message_text(message, state.ui.language));
}

void redo_with_message(OverlayState& state) {
    settle_selection(state);
    redo(state.history);
    show_toast(state, message_text(Message::redo, state.ui.language));
}

bool run_button_action(OverlayState& state, ToolbarButton button, Point click) {
    UiState& ui = state.ui;
    if (button != ToolbarButton::undo) {
        forget_cancelled_text(state);
    }
    if (!button_offered(ui, button)) {
        tell_not_available_live(state);
        return true;
    }
    if (is_tool(button)) {
        ToolKind tool = button_tool(button);
        const std::optional<Message> message = switch_rectangle(tool, ui.tool);
        choose_tool(state, tool);
        if (message) {
            show_toast(state, message_text(*message, ui.language));
        }
        return true;
    }
    switch (button) {
    case ToolbarButton::drag_handle:
        state.toolbar_dragging = true;
        state.toolbar_drag_mouse = click;
        state.toolbar_drag_origin = Point{ui.toolbar_x, ui.toolbar_y};
        capture_pointer(state.hwnd);
        return false;
    case ToolbarButton::main_menu:
        toggle_menu(ui, MenuKind::main);
        break;
    case ToolbarButton::colour:
        toggle_menu(ui, MenuKind::colour);
        break;
    case ToolbarButton::undo:
        // Nothing to undo: no message and no frame.
        if (!can_undo(state.history)) {
            return false;
        }
        undo_with_message(state);
        return true;
    case ToolbarButton::redo:
        // The redo side may hold an edit of a placed shape alone.
        if (!can_redo(state.history)) {
            return false;
        }
        redo_with_message(state);
        return true;
    case ToolbarButton::clear:
        clear_all_drawings(state);
        return true;
    case ToolbarButton::canvas:
        toggle_menu(ui, MenuKind::canvas);
        break;
    case ToolbarButton::snip:
        choose_tool(state, ToolKind::snip);
        break;
    case ToolbarButton::laser:
        choose_tool(state, ToolKind::laser);
        break;
    case ToolbarButton::highlighter:
        choose_tool(state, ToolKind::highlighter);
        break;
    case ToolbarButton::display:
        toggle_menu(ui, MenuKind::display);
        break;
    case ToolbarButton::close:
        hide_overlay(state);
        return false;
    default:
        return false;
    }
    return true;
}

bool run_menu_action(OverlayState& state, const MenuItemId& item, float value) {
    forget_cancelled_text(state);
    UiState& ui = state.ui;
    if (!menu_item_offered(ui, item)) {
        tell_not_available_live(state);
        return true;
    }
    switch (item.kind) {
    case MenuItemKind::guide:
        close_menu(ui);
        open_dialog(state, DialogKind::guide);
        break;
    case MenuItemKind::settings:
        close_menu(ui);
        open_dialog(state, DialogKind::settings);
        break;
    case MenuItemKind::check_updates:
        close_menu(ui);
        start_update_flow(state.hwnd);
        break;
    case MenuItemKind::about:
        close_menu(ui);
        open_dialog(state, DialogKind::about);
        break;
    case MenuItemKind::open_drawing:
        close_menu(ui);
        open_drawing(state);
        break;
    case MenuItemKind::hide:
        hide_overlay(state);
        return false;
    case MenuItemKind::colour_swatch:
        set_colour(ui, item.colour);
        (void)recolour_selection(state, item.colour);
        show_toast(state, message_text(Message::colour_selected, ui.language));
        return true;
    case MenuItemKind::pipette:
        // From the menu, a pipette already running hands back to the pen afterwards.
        start_pipette(state,
                      state.ui.tool == ToolKind::pipette ? ToolKind::freehand : state.ui.tool);
        return true;
    case MenuItemKind::hue_slider:
    case MenuItemKind::shade_slider:
        start_slider_drag(state, item.kind, value);
        return true;
    case MenuItemKind::opacity_preset:
        ui.opacity = item.value;
        (void)set_selection_opacity(state, item.value);
        show_toast(state, opacity_message(ui.opacity, ui.language));
        return true;
    case MenuItemKind::width_preset:
        // A preset is taken as it is; only the steps keep to the range.
        set_stroke_width(state, item.value);
        return true;
    case MenuItemKind::width_step:
        // A step counts from the picked shape's width, as the wheel does.
        set_stroke_width(state,
                         std::clamp(selection_width(state).value_or(ui.stroke_width) + item.value,
                                    MIN_STROKE_WIDTH, MAX_STROKE_WIDTH));
        return true;
    case MenuItemKind::canvas_mode:
        ui.canvas_mode = item.canvas;
        close_menu(ui);
        show_toast(state, canvas_mode_name(item.canvas, ui.language));
        return true;
    case MenuItemKind::display_png:
        save(state, item.display, ExportKind::png);
        return true;
    case MenuItemKind::display_pdf:
        save(state, item.display, ExportKind::pdf);
        return true;
    case MenuItemKind::display_clipboard:
        save(state, item.display, ExportKind::clipboard);
        return true;
    case MenuItemKind::spotlight:
        close_menu(ui);
        toggle_switch(state, PointerSwitch::spotlight);
        return true;
    case MenuItemKind::cursor_highlight:
        close_menu(ui);
        toggle_switch(state, PointerSwitch::cursor_highlight);
        return true;
    }
    return true;
}

bool drag_slider(OverlayState& state, float x) {
    if (state.hue_dragging && drag(state, MenuItemKind::hue_slider, x)) {
        return true;
    }
    return state.shade_dragging && drag(state, MenuItemKind::shade_slider, x);
}

void start_pipette(OverlayState& state, ToolKind return_to) {
    if (state.ui.tool == ToolKind::snip) {
        end_snip_selection(state);
    }
    state.tool_before_pipette = return_to;
    close_menu(state.ui);
    // The picture is of the overlay as it is now, so the toolbar position samples what is
    // under the toolbar.
    state.pipette_pixels.reset(); // the old picture goes before the new one is taken
    state.pipette_pixels = capture_overlay(state);
    set_tool(state.ui, ToolKind::pipette);
    show_toast(state, message_text(Message::picker_prompt, state.ui.language));
}

} // namespace zeplar
