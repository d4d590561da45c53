#pragma once
// Showing the overlay over a fresh capture, and hiding it again.
#include "overlay/state.h"

#include <atomic>

namespace zeplar {

// True from the moment the overlay is about to be shown until it is hidden.
extern std::atomic<bool> OVERLAY_VISIBLE;

// The toolbar's place on the display under the pointer (virtual-desktop coordinates):
// centred, 30 px below the display's top, never closer than 10 px to its left edge.
Point toolbar_position(const std::vector<MonitorInfo>& monitors, int32_t origin_x, int32_t origin_y,
                       uint32_t width, float toolbar_width, int32_t cursor_x, int32_t cursor_y);

// Saves the settings file with the overlay's current colour and stroke width.
void store_colour_and_width(const OverlayState& state);

// Both do nothing without a state. Neither looks at OVERLAY_VISIBLE: the callers decide.
void show_overlay(OverlayState* state);
void hide_overlay(OverlayState& state);

} // namespace zeplar
