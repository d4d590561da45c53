#pragma once
// The tools, numbered as the key table, the toolbar and the Settings dialog use them.
// Kept apart from the state record so the settings can name tools without including it.
#include <cstdint>

namespace zeplar {

enum class ToolKind : uint8_t {
    freehand = 0,
    line = 1,
    rectangle = 2,
    filled_rectangle = 3,
    circle = 4,
    arrow = 5,
    badge = 6,
    curve = 7,
    text = 8,
    blur = 9,
    snip = 10,
    pipette = 11,
    laser = 12,
    highlighter = 13,
};
inline constexpr int TOOL_COUNT = 14;

// Tools that make shapes; the snip and the picker are for a moment's task, and the laser
// only points.
constexpr bool makes_shapes(ToolKind tool) {
    return tool != ToolKind::snip && tool != ToolKind::pipette && tool != ToolKind::laser;
}

// Tools that draw the brush cursor instead of a system cursor on the canvas.
constexpr bool uses_brush_cursor(ToolKind tool) {
    switch (tool) {
    case ToolKind::freehand:
    case ToolKind::line:
    case ToolKind::rectangle:
    case ToolKind::filled_rectangle:
    case ToolKind::circle:
    case ToolKind::arrow:
    case ToolKind::badge:
    case ToolKind::curve:
    case ToolKind::blur:
    case ToolKind::highlighter:
        return true;
    case ToolKind::text:
    case ToolKind::snip:
    case ToolKind::pipette:
    case ToolKind::laser: // draws its own glowing dot
        return false;
    }
    return false;
}

} // namespace zeplar
