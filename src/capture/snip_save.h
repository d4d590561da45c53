#pragma once
// Saving or copying a snipped region, one display or the whole desktop.
#include "base/geometry.h"

#include <cstdint>

namespace zeplar {

struct OverlayState;

enum class ExportKind : uint8_t { png = 0, pdf = 1, clipboard = 2 };

// display: a MonitorInfo index, or WHOLE_DESKTOP. Shows its own message.
void save_display(OverlayState& state, uint64_t display, ExportKind kind);

// True when the point hit a button of the snip action bar and its action ran.
bool run_snip_action(OverlayState& state, Point point);

// The selected snip onto the clipboard, with its message; the selection stays.
void copy_snip_selection(OverlayState& state);

} // namespace zeplar
