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

// At start-up, with the overlay hidden: one frame drawn as the first show would draw it, the
// toolbar where that show would put it for the pointer now, and the hidden window placed as
// a show places it. The device makes its shaders, the fonts are read, the toolbar's picture
// is drawn and the window first placed here rather than under the eyes of the person who
// pressed the hotkey (a few hundred milliseconds under Wine).
void prepare_first_show(OverlayState& state);

// Both do nothing without a state. Neither looks at OVERLAY_VISIBLE: the callers decide.
// hide_overlay hides the live screen as well.
void show_overlay(OverlayState* state);
void hide_overlay(OverlayState& state);

// The live screen: the overlay shown over the desktop as it goes on, with no picture of it.
// Does nothing without a state.
void show_live_overlay(OverlayState* state);

// On the shown live screen, drawing gives way to letting the pointer and the keys through to
// the programs beneath (Esc among them), or the other way round; the drawing stays on
// screen. False, with nothing changed, unless the live screen is shown.
bool toggle_pass_through(OverlayState& state);

// The live screen's hotkey: shows it when the overlay is hidden, toggles passing through
// while it is shown, and takes the frozen overlay over to it (its drawing kept for Ctrl+Z).
void on_live_hotkey(OverlayState* state);

// Where the button that brings drawing back goes: centred near the top of the display under
// the pointer (virtual-desktop coordinates).
Point resume_button_position(const std::vector<MonitorInfo>& monitors, int32_t cursor_x,
                             int32_t cursor_y);

} // namespace zeplar
