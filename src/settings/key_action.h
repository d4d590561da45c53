#pragma once
// What a key of the key table does: choose a tool, or switch a presenter aid on or off.
#include "settings/tool_kind.h"

#include <cstdint>

namespace zeplar {

// The presenter's switches, each on a key of its own.
enum class PointerSwitch : uint8_t { spotlight = 0, cursor_highlight = 1 };

// A tool or a switch, in one byte. Made from a tool where a tool is meant, so that a tool
// stands wherever an action is taken.
class KeyAction {
public:
    constexpr KeyAction(ToolKind tool) : code_(static_cast<uint8_t>(tool)) {}
    constexpr KeyAction(PointerSwitch s)
        : code_(static_cast<uint8_t>(SWITCHES + static_cast<uint8_t>(s))) {}

    constexpr bool is_tool() const { return code_ < SWITCHES; }
    // Only for a tool.
    constexpr ToolKind tool() const { return static_cast<ToolKind>(code_); }
    // Only for a switch.
    constexpr PointerSwitch pointer_switch() const {
        return static_cast<PointerSwitch>(code_ - SWITCHES);
    }

    friend constexpr bool operator==(KeyAction, KeyAction) = default;

private:
    static constexpr uint8_t SWITCHES = 128;
    uint8_t code_;
};

} // namespace zeplar
