#pragma once
// The keyboard side of the overlay, and the rules other input shares.
#include "base/clock.h"
#include "input/modifiers.h"
#include "overlay/state.h"

#include <cstdint>
#include <optional>

namespace zeplar {

// A virtual-key code of A to Z or 0 to 9: the keys a tool can be given.
constexpr bool is_letter_or_digit(uint32_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Ends text entry; non-blank text becomes a text shape. Does not repaint.
void commit_text(OverlayState& state);

// The handlers below change the state and answer whether a frame is due.

// Cancels the innermost modal state, or hides the overlay when nothing is left to cancel
// (then no frame is due).
bool handle_escape(OverlayState& state);

// The pipette takes over: a picture of the overlay without its chrome is what it samples,
// and return_to is the tool a sample or Esc gives back. Closes the open menu; a frame is due.
void start_pipette(OverlayState& state, ToolKind return_to);

// key: a virtual-key code; repeat: the key was already down.
bool on_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                 TimePoint now);
bool on_key_up(OverlayState& state, uint32_t key, Modifiers modifiers, TimePoint now);
// unit: one UTF-16 unit as WM_CHAR carries it; repeat: it comes from a key's auto-repeat.
bool on_char(OverlayState& state, uint32_t unit, bool repeat = false);
// The Esc hotkey: one level per press. Its auto-repeat comes as further hotkeys, so the key
// counts as held until on_escape_released; the window looks for the release at every frame,
// and a timer does while no frames are drawn.
bool on_escape_hotkey(OverlayState& state);
void on_escape_released(OverlayState& state);

// The keyboard focus went to another window, which gets the key-ups: every spring ends.
bool on_focus_lost(OverlayState& state);

// The tool in effect becomes another. Leaving the snip tool ends its selection; while the
// pipette is in effect it stays, and only the tool it gives back changes.
void switch_tool(OverlayState& state, ToolKind tool);
// The spring-loaded tool gives way to the selected tool.
void end_spring(OverlayState& state);
// No tool key counts as held any more, and a spring in effect ends.
void end_springs(OverlayState& state);
// The snip selection, or a snip drag under way, ends.
void end_snip_selection(OverlayState& state);

} // namespace zeplar
