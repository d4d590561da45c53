#pragma once
// The overlay's texts in both languages: its status messages and the names of the tools and
// canvases.
#include "base/colour.h"
#include "overlay/state.h"
#include "settings/settings.h"
#include "settings/tool_kind.h"

#include <string>
#include <string_view>

namespace zeplar {

enum class Message : uint8_t {
    curve_placed,
    curve_prompt,
    drawings_cleared,
    undo,
    redo,
    picker_prompt,
    picker_cancelled,
    mask_selected,
    rectangle_selected,
    colour_selected,
    keybindings_restored,
    settings_saved,
    earlier_drawing_restored,
    stroke_width,
    font_size,
    sampled_colour,
    opacity,
    key_assigned,
    zoom,
    spotlight_on,
    spotlight_off,
    cursor_highlight_on,
    cursor_highlight_off,
    spotlight_radius,
    key_taken,
    not_available_live,
    live_drawing,
    live_passing,
    count
};

// The message's text; a pattern's "{}" are left for the functions below to fill.
std::string_view message_text(Message message, Language language);

// "Stroke width: 4 px": the width with no decimals.
std::string stroke_width_message(float stroke_width, Language language);
// The font size a text gets at this width, then the width.
std::string font_size_message(float stroke_width, Language language);
// "Sampled color: #RRGGBB (tool)".
std::string sampled_colour_message(Rgb colour, ToolKind tool, Language language);
// "Opacity: 50%": the opacity in whole percent.
std::string opacity_message(float opacity, Language language);
// "'C' key assigned to: Rectangle": the key's character and the action's name.
std::string key_assigned_message(char32_t key, KeyAction action, Language language);
// "'F' is already taken by: Spotlight": a key refused, and the action that keeps it.
std::string key_taken_message(char32_t key, KeyAction holder, Language language);
// "Spotlight: 160 px".
std::string spotlight_radius_message(float radius, Language language);
// "Zoom: 2×", the factor as written in the zoom steps.
std::string zoom_message(std::string_view factor, Language language);

// "Backdrop: dark": the plate a text gets from Ctrl+B.
std::string_view backdrop_message(TextBackdrop backdrop, Language language);

// Empty for a value that names no tool or canvas.
std::string_view tool_name(ToolKind tool, Language language);
std::string_view switch_name(PointerSwitch pointer_switch, Language language);
// The tool's or the switch's name.
std::string_view action_name(KeyAction action, Language language);
std::string_view canvas_mode_name(CanvasMode mode, Language language);

} // namespace zeplar
