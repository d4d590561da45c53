#pragma once
// The twelve tools, numbered as the key table, the toolbar and the Settings dialog use them.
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
};
inline constexpr int TOOL_COUNT = 12;

} // namespace zeplar
