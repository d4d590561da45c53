/*
 * Builds the overlay's state from a capture and the settings, and changes together the fields that
 * depend on each other. Colour and width exist in two sets, one in use and one waiting, and the
 * highlighter_style flag says whose is in use: set_tool swaps the sets, while pen_style and
 * highlighter_style read the right one through the flag. In make_overlay_state the capture is
 * adopted first, because the toolbar's place follows from the width it stores.
 */
#include "overlay/state.h"

#include <algorithm>
#include <utility>

namespace zeplar {

bool same_item(const MenuItemId& a, const MenuItemId& b) {
    if (a.kind != b.kind) {
        return false;
    }
    // Only the field that belongs to the kind is compared, so a difference in another field does
    // not matter. Kinds without a payload reach the default and are equal by kind alone.
    switch (a.kind) {
    case MenuItemKind::colour_swatch:
        return a.colour == b.colour;
    case MenuItemKind::hue_slider:
    case MenuItemKind::shade_slider:
    case MenuItemKind::opacity_preset:
    case MenuItemKind::width_preset:
    case MenuItemKind::width_step:
        return a.value == b.value;
    case MenuItemKind::canvas_mode:
        return a.canvas == b.canvas;
    case MenuItemKind::display_png:
    case MenuItemKind::display_pdf:
    case MenuItemKind::display_clipboard:
        return a.display == b.display;
    default:
        return true;
    }
}

DragKind active_drag(const OverlayState& state) {
    // The order decides when several are set: a slider, toolbar, snip or selection drag is
    // reported before a shape being drawn.
    if (state.hue_dragging) {
        return DragKind::hue;
    }
    if (state.shade_dragging) {
        return DragKind::shade;
    }
    if (state.toolbar_dragging) {
        return DragKind::toolbar;
    }
    if (state.snip_dragging) {
        return DragKind::snip;
    }
    if (state.selection.drag) {
        return DragKind::selection;
    }
    return state.drawing ? DragKind::shape : DragKind::none;
}

void set_colour(UiState& ui, Rgb colour) {
    ui.colour = colour;
    const Hsv hsv = rgb_to_hsv(colour);
    ui.hue = hsv.hue;
    ui.saturation = hsv.saturation;
    ui.value = hsv.value;
}

void set_tool(UiState& ui, ToolKind tool) {
    ui.tool = tool;
    // No swap when the set in use already suits the tool, so choosing the highlighter twice keeps
    // its colour and width.
    if (tool == ToolKind::pipette || ui.highlighter_style == (tool == ToolKind::highlighter)) {
        return;
    }
    ui.highlighter_style = !ui.highlighter_style;
    // Saved before set_colour overwrites them. With widths 4 in use and 18 waiting, taking up the
    // highlighter leaves 18 in use and 4 waiting; leaving it swaps them back.
    const Rgb colour = ui.colour;
    const float width = ui.stroke_width;
    set_colour(ui, ui.other_colour);
    ui.stroke_width = ui.other_width;
    ui.other_colour = colour;
    ui.other_width = width;
}

ToolStyle pen_style(const UiState& ui) {
    return ui.highlighter_style ? ToolStyle{ui.other_colour, ui.other_width}
                                : ToolStyle{ui.colour, ui.stroke_width};
}

ToolStyle highlighter_style(const UiState& ui) {
    return ui.highlighter_style ? ToolStyle{ui.colour, ui.stroke_width}
                                : ToolStyle{ui.other_colour, ui.other_width};
}

void set_selected_tool(OverlayState& state, ToolKind tool) {
    state.selected_tool = tool;
    if (makes_shapes(tool)) {
        state.drawing_tool = tool;
    }
}

float initial_toolbar_x(uint32_t width) {
    // A width of 1920 gives 405; at 1150 or less the result is 20.
    return std::max((static_cast<float>(width) - 1110.0f) * 0.5f, 20.0f);
}

void adopt_capture(OverlayState& s, DesktopCapture capture) {
    s.monitors = std::move(capture.monitors);
    s.screen_pixels = std::move(capture.screen_pixels);
    s.blurred_pixels = std::move(capture.blurred_pixels);
    s.origin_x = capture.origin_x;
    s.origin_y = capture.origin_y;
    s.width = capture.width;
    s.height = capture.height;
    // Copied from the state, since capture.monitors has been moved from by now.
    s.ui.displays = s.monitors;
    s.ui.layout_width = static_cast<float>(s.width);
}

OverlayState make_overlay_state(DesktopCapture capture, const SettingsRecord& settings,
                                const Cursors& cursors, WindowHandle hwnd, TimePoint now) {
    OverlayState s;
    adopt_capture(s, std::move(capture));
    s.ui.toolbar_x = initial_toolbar_x(s.width);
    s.ui.toolbar_y = 30.0f;
    s.ui.stroke_width = std::clamp(settings.last_thickness, MIN_STROKE_WIDTH, MAX_STROKE_WIDTH);
    s.ui.language = settings.language;
    set_colour(s.ui, settings.last_color);
    // Goes straight into the waiting set, as highlighter_style starts out false.
    s.ui.other_colour = settings.highlighter_color;
    s.ui.other_width =
        std::clamp(settings.highlighter_thickness, MIN_STROKE_WIDTH, MAX_STROKE_WIDTH);
    s.ui.text_backdrop = settings.text_backdrop;

    s.presenter.spotlight_radius = kept_spotlight_radius(settings.spotlight_radius);
    s.pending_settings = settings;
    s.toast_expiry = now;
    s.cursors = cursors;
    s.hwnd = hwnd;
    return s;
}

} // namespace zeplar
