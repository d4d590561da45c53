#include "input/mouse.h"

#include "input/actions.h"
#include "input/dialog_input.h"
#include "input/endings.h"
#include "input/escape.h"
#include "input/presenter_input.h"
#include "input/snip_save.h"
#include "input/tooltip_input.h"
#include "input/zoom.h"
#include "overlay/history.h"
#include "overlay/picking.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "overlay/window.h"
#include "render/snip_chrome.h"
#include "ui/toolbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zeplar {

namespace {

constexpr float CURVE_THRESHOLD = 5.0f;
constexpr float SNIP_MINIMUM = 10.0f;
constexpr int WHEEL_NOTCH = 120;

std::optional<SnipBarButton> snip_button_at(const OverlayState& state, Point point) {
    if (const auto bar = snip_bar_layout(state)) {
        for (const SnipBarItem& button : bar->buttons) {
            if (contains(button.rect, point)) {
                return button.id;
            }
        }
    }
    return std::nullopt;
}

bool over_snip_bar(const OverlayState& state, Point point) {
    const auto bar = snip_bar_layout(state);
    return bar && contains(bar->bar, point);
}

bool on_canvas(const OverlayState& state, Point point) {
    return !pointer_over_ui(state.ui, point) && !over_snip_bar(state, point);
}

void pick_colour(OverlayState& state, Point point) {
    UiState& ui = state.ui;
    set_colour(ui, sample_colour(state, point));
    // A picked shape takes the colour too, as from a swatch.
    (void)recolour_selection(state, ui.colour);
    set_tool(ui, state.tool_before_pipette);
    state.pipette_pixels.reset();
    show_toast(state, sampled_colour_message(ui.colour, ui.tool, ui.language));
}

void place_curve(OverlayState& state, Point point) {
    const UiState& ui = state.ui;
    const Point middle{(state.curve_start.x + state.curve_end.x) / 2.0f,
                       (state.curve_start.y + state.curve_end.y) / 2.0f};
    Shape shape;
    shape.colour = ui.colour;
    shape.data =
        CurveShape{ui.stroke_width, ui.opacity, state.curve_start,
                   Point{2.0f * point.x - middle.x, 2.0f * point.y - middle.y}, state.curve_end};
    push_shape(state.history, std::move(shape));
    state.curve_pending = false;
    show_toast(state, message_text(Message::curve_placed, ui.language));
}

// point: on the screen; the gesture keeps the desktop point under it, but the pointer stays
// a screen point.
bool start_canvas_gesture(OverlayState& state, Point screen) {
    const Point point = desktop_point(state, screen);
    switch (state.ui.tool) {
    case ToolKind::text:
        commit_text(state);
        state.text_active = true;
        state.text_anchor = point;
        state.text_buffer.clear();
        state.typed_backdrop = state.ui.text_backdrop;
        return true;
    case ToolKind::snip:
        state.snip_dragging = true;
        state.snip_drag_start = point;
        state.snip_rect_valid = false;
        capture_pointer(state.hwnd);
        return true;
    case ToolKind::pipette:
        return false;
    case ToolKind::laser:
        // The laser points on the screen, wherever the zoom shows what.
        press_laser(state, screen);
        return true;
    default:
        state.drawing = true;
        state.drag_start = point;
        state.mouse = screen;
        state.stroke_points.clear();
        state.stroke_points.push_back(point);
        state.straight_highlight = false;
        capture_pointer(state.hwnd);
        return false;
    }
}

void finish_snip_drag(OverlayState& state, Point end) {
    state.snip_dragging = false;
    release_pointer_capture();
    const Rect r = normalized_rect(state.snip_drag_start, end);
    if (r.right - r.left > SNIP_MINIMUM && r.bottom - r.top > SNIP_MINIMUM) {
        state.snip_rect = r;
        state.snip_rect_valid = true;
    }
}

// The shape a finished drag makes with the tool in effect at release, if any.
void finish_shape_drag(OverlayState& state, Point end) {
    const UiState& ui = state.ui;
    const Point start = state.drag_start;
    Shape shape;
    shape.colour = ui.colour;
    const float w = ui.stroke_width;
    const float o = ui.opacity;
    switch (ui.tool) {
    case ToolKind::freehand:
        if (state.stroke_points.size() < 2) {
            return;
        }
        shape.data = FreehandShape{w, o, state.stroke_points};
        break;
    case ToolKind::line:
        shape.data = LineShape{w, o, start, end};
        break;
    case ToolKind::rectangle:
        shape.data = RectangleShape{false, start, end, w, o};
        break;
    case ToolKind::filled_rectangle:
        shape.data = RectangleShape{true, start, end, w, o};
        break;
    case ToolKind::circle:
        shape.data = EllipseShape{w, o, start, end};
        break;
    case ToolKind::arrow:
        shape.data = ArrowShape{w, o, start, end};
        break;
    case ToolKind::badge:
        shape.data = BadgeShape{w, o, start, end, state.history.next_badge};
        break;
    case ToolKind::curve:
        if (std::hypot(end.x - start.x, end.y - start.y) > CURVE_THRESHOLD) {
            state.curve_pending = true;
            state.curve_start = start;
            state.curve_end = end;
            show_toast(state, message_text(Message::curve_prompt, ui.language));
        }
        return;
    case ToolKind::blur:
        shape.data = BlurShape{start, end};
        break;
    case ToolKind::highlighter:
        if (state.straight_highlight) {
            if (start == end) {
                return;
            }
            shape.data = HighlighterShape{w, {start, end}};
        } else {
            if (state.stroke_points.size() < 2) {
                return;
            }
            shape.data = HighlighterShape{w, state.stroke_points};
        }
        break;
    case ToolKind::text:
    case ToolKind::snip:
    case ToolKind::pipette:
    case ToolKind::laser:
        return;
    }
    push_shape(state.history, std::move(shape));
}

// An Alt double click on a text shape opens it for typing again.
bool reopen_text_at(OverlayState& state, Point screen) {
    const std::optional<size_t> picked =
        pick_shape(state.history.shapes, desktop_point(state, screen), zoom_at(state.view, screen));
    return picked && reopen_text(state, *picked);
}

// The wheel over a picked shape with a width: the shape and the current width take its width
// changed by the steps. False when no such shape is picked.
bool wheel_selection(OverlayState& state, int change) {
    const std::optional<float> width = selection_width(state);
    if (!width) {
        return false;
    }
    const bool text = shape_kind(*selected_shape(state)) == ShapeKind::text;
    // The wheel's widths end at 1 and 32; a shape its handle took past an end is moved back
    // by the other direction alone, never by this one.
    const float stepped = *width + static_cast<float>(change);
    const float changed = change > 0 ? std::min(stepped, std::max(*width, MAX_STROKE_WIDTH))
                                     : std::max(stepped, std::min(*width, MIN_STROKE_WIDTH));
    (void)wheel_selection_width(state, changed);
    state.ui.stroke_width = std::clamp(changed, MIN_STROKE_WIDTH, MAX_STROKE_WIDTH);
    const Language language = state.ui.language;
    show_toast(state, text ? font_size_message(changed, language)
                           : stroke_width_message(changed, language));
    return true;
}

void end_temporary_tool_after_drag(OverlayState& state, Modifiers modifiers) {
    if (state.temporary_tool && !state.held_since && !modifiers.ctrl && !modifiers.shift) {
        end_spring(state);
    }
}

// The moves that a shown spotlight or highlighted cursor follows.
bool pointer_aids_follow(const OverlayState& state, Point old, Point point) {
    const UiState& ui = state.ui;
    return (ui.spotlight || ui.cursor_highlight) && !(point == old);
}

bool left_button_down(OverlayState& state, Point point, Modifiers modifiers, bool double_click);
bool pointer_move(OverlayState& state, Point point, std::span<const Point> merged,
                  Modifiers modifiers);

} // namespace

bool on_capture_lost(OverlayState& state) {
    const bool laser = release_laser(state, monotonic_now(), false);
    return cancel_drag(state, false) || laser;
}

bool on_left_button_down(OverlayState& state, Point point, Modifiers modifiers, bool double_click) {
    if (input_paused(state)) {
        return false;
    }
    const bool ring = ring_at_press(state, point, false, monotonic_now());
    return left_button_down(state, point, modifiers, double_click) || ring;
}

namespace {

bool left_button_down(OverlayState& state, Point point, Modifiers modifiers, bool double_click) {
    focus_window(state.hwnd);
    drop_tooltip(state); // the click's own frame follows
    if (state.dialog != DialogKind::none) {
        return dialog_click(state, point);
    }
    UiState& ui = state.ui;
    if (ui.tool == ToolKind::pipette || state.curve_pending || ui.tool == ToolKind::snip) {
        forget_cancelled_text(state);
    }
    if (ui.tool == ToolKind::snip && run_snip_action(state, point)) {
        return true;
    }
    if (ui.tool == ToolKind::pipette) {
        pick_colour(state, desktop_point(state, point));
        return true;
    }
    if (state.curve_pending) {
        place_curve(state, desktop_point(state, point));
        return true;
    }
    const UiHit hit = hit_test_ui(ui, point);
    switch (hit.kind) {
    case UiHitKind::button:
        return run_button_action(state, hit.button, point);
    case UiHitKind::menu_item:
        return run_menu_action(state, hit.item, hit.fraction);
    case UiHitKind::menu_dismissed:
        return true;
    case UiHitKind::ui_background:
        return false;
    case UiHitKind::canvas:
        break;
    }
    forget_cancelled_text(state);
    // A press on the canvas ends the typing, whatever the tool, as a click elsewhere ends a
    // new text; its commit may move shapes, so it comes before anything is picked.
    const bool typing_ended = state.text_active;
    commit_text(state);
    if (modifiers.alt && double_click && reopen_text_at(state, point)) {
        return true;
    }
    const bool was_picked = state.selection.index.has_value();
    if (press_for_selection(state, point, modifiers.alt)) {
        return true;
    }
    // A selection dropped by the press takes its box away with the next frame.
    return start_canvas_gesture(state, point) || typing_ended || was_picked;
}

} // namespace

bool keeps_merged_moves(const OverlayState& state) {
    return (state.drawing &&
            (state.ui.tool == ToolKind::freehand || state.ui.tool == ToolKind::highlighter)) ||
           laser_held(state.presenter);
}

bool on_pointer_move(OverlayState& state, Point point, std::span<const Point> merged,
                     Modifiers modifiers) {
    if (input_paused(state)) {
        return false;
    }
    const bool follow = pointer_aids_follow(state, state.mouse, point);
    return pointer_move(state, point, merged, modifiers) || follow;
}

namespace {

bool pointer_move(OverlayState& state, Point point, std::span<const Point> merged,
                  Modifiers modifiers) {
    const Point old = state.mouse;
    state.mouse = point;
    if (state.dialog != DialogKind::none) {
        return dialog_pointer_move(state, point);
    }
    if ((state.hue_dragging || state.shade_dragging) && drag_slider(state, point.x)) {
        return true;
    }
    // A zoomed view follows the pointer, so every part of its display can be reached; not
    // over the snip bar, which would run away from the pointer with the selection.
    bool repaint = !view_stands_still(state) && !over_snip_bar(state, point) &&
                   follow_pointer_on(state.view, old, point);
    UiState& ui = state.ui;
    if (ui.tool == ToolKind::pipette) {
        set_cursor(nullptr);
        return true;
    }
    const ByteOptional<SnipBarButton> bar_hover = snip_button_at(state, point);
    repaint = repaint || bar_hover != state.snip_bar_hover;
    state.snip_bar_hover = bar_hover;
    if (state.toolbar_dragging) {
        ui.toolbar_x = point.x - state.toolbar_drag_mouse.x + state.toolbar_drag_origin.x;
        ui.toolbar_y = point.y - state.toolbar_drag_mouse.y + state.toolbar_drag_origin.y;
        return true;
    }
    const ByteOptional<ToolbarButton> old_button = ui.hovered_button;
    const std::optional<MenuItemId> old_item = ui.hovered_menu_item;
    update_hover(ui, point);
    repaint = follow_tooltip_hover(state, old_button) || repaint;
    if (ui.hovered_button != old_button ||
        old_item.has_value() != ui.hovered_menu_item.has_value() ||
        (old_item && !same_item(*old_item, *ui.hovered_menu_item))) {
        repaint = true;
    }
    if (state.selection.drag) {
        return follow_selection_drag(state, point, modifiers.shift) || repaint;
    }
    if (follow_laser(state, merged, point)) {
        return true;
    }
    if (state.drawing) {
        // Shift held after the press draws the highlighter straight from the press point;
        // the path goes on being recorded, so letting go of Shift gives it back.
        state.straight_highlight = modifiers.shift && ui.tool == ToolKind::highlighter;
        if (keeps_merged_moves(state)) {
            for (const Point m : merged) {
                state.stroke_points.push_back(desktop_point(state, m));
            }
            state.stroke_points.push_back(desktop_point(state, point));
        }
        return true;
    }
    if (state.snip_dragging || state.curve_pending) {
        return true;
    }
    // The brush cursor and the laser's dot are drawn in place of the system's.
    if (uses_brush_cursor(ui.tool) || ui.tool == ToolKind::laser) {
        if (on_canvas(state, point)) {
            set_cursor(nullptr);
            return repaint || !(point == old);
        }
        // The brush cursor was drawn at the old place; one frame takes it away.
        repaint = repaint || on_canvas(state, old);
    }
    set_cursor(choose_cursor(state));
    return repaint;
}

} // namespace

bool on_left_button_up(OverlayState& state, Point point, Modifiers modifiers) {
    if (input_paused(state)) {
        return false;
    }
    if (release_laser(state, monotonic_now(), true)) {
        end_temporary_tool_after_drag(state, modifiers);
        return true;
    }
    const DragKind drag = active_drag(state);
    if (drag == DragKind::hue || drag == DragKind::shade) {
        state.hue_dragging = false;
        state.shade_dragging = false;
        (void)finish_selection_recolour(state);
        release_pointer_capture();
        return true;
    }
    if (drag == DragKind::toolbar) {
        state.toolbar_dragging = false;
        release_pointer_capture();
        return false;
    }
    if (drag == DragKind::snip) {
        finish_snip_drag(state, desktop_point(state, point));
        return true;
    }
    if (drag == DragKind::selection) {
        return finish_selection_drag(state, point, modifiers.shift);
    }
    if (drag != DragKind::shape) {
        return false;
    }
    state.drawing = false;
    release_pointer_capture();
    state.straight_highlight = modifiers.shift && state.ui.tool == ToolKind::highlighter;
    finish_shape_drag(state, desktop_point(state, point));
    state.straight_highlight = false;
    end_temporary_tool_after_drag(state, modifiers);
    return true;
}

// A running drag is the innermost level, which handle_escape cancels first.
bool on_right_button_down(OverlayState& state) {
    if (input_paused(state)) {
        return false;
    }
    focus_window(state.hwnd);
    const bool ring = ring_at_press(state, state.mouse, true, monotonic_now());
    return handle_escape(state, EscapeFrom::right_button) || ring;
}

bool on_wheel(OverlayState& state, int16_t delta, Modifiers modifiers) {
    if (input_paused(state)) {
        return false;
    }
    UiState& ui = state.ui;
    const int steps = std::max(1, std::abs(static_cast<int>(delta)) / WHEEL_NOTCH);
    const int change = delta > 0 ? steps : -steps;
    if (modifiers.ctrl && state.dialog == DialogKind::none) {
        return change_zoom(state, change);
    }
    // The spotlight's radius, while it is on, before any width.
    if (state.dialog == DialogKind::none && wheel_spotlight(state, change)) {
        return true;
    }
    // A picked shape being dragged, or a text typed again in its own size, takes no width
    // now: the wheel changes nothing rather than announce what does not happen.
    if (state.dialog == DialogKind::none && (state.selection.drag || hidden_shape(state))) {
        return false;
    }
    if (state.dialog == DialogKind::none && wheel_selection(state, change)) {
        return true;
    }
    ui.stroke_width = std::clamp(ui.stroke_width + static_cast<float>(change), MIN_STROKE_WIDTH,
                                 MAX_STROKE_WIDTH);
    if (ui.tool == ToolKind::text || state.text_active) {
        show_toast(state, font_size_message(ui.stroke_width, ui.language));
    } else {
        show_toast(state, stroke_width_message(ui.stroke_width, ui.language));
    }
    return true;
}

CursorHandle choose_cursor(const OverlayState& state) {
    const Cursors& cursors = state.cursors;
    const UiState& ui = state.ui;
    if (state.dialog != DialogKind::none) {
        return state.dialog_hover == DialogHover::none ? cursors.arrow : cursors.hand;
    }
    if (ui.tool == ToolKind::pipette) {
        return nullptr;
    }
    if (state.snip_bar_hover) {
        return cursors.hand;
    }
    if (over_snip_bar(state, state.mouse)) {
        return cursors.arrow;
    }
    if (ui.hovered_button) {
        const ToolbarButton button = *ui.hovered_button;
        if ((button == ToolbarButton::redo && !ui.can_redo) ||
            (button == ToolbarButton::undo && !ui.can_undo)) {
            return cursors.arrow;
        }
        return button == ToolbarButton::drag_handle ? cursors.size_all : cursors.hand;
    }
    if (ui.hovered_menu_item) {
        return cursors.hand;
    }
    if (pointer_over_ui(ui, state.mouse)) {
        return cursors.arrow;
    }
    switch (ui.tool) {
    case ToolKind::text:
        return cursors.ibeam;
    case ToolKind::snip:
        return cursors.cross;
    default:
        return nullptr;
    }
}

} // namespace zeplar
