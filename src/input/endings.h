#pragma once
// The ways a gesture, a menu, a dialog, a spring-loaded tool or a text ends, shared by every
// handler, and the one state in which input is not taken at all.
#include "overlay/state.h"

namespace zeplar {

// While a Save As dialog is open the overlay takes no input: the dialog is modal only to its
// own anchor window. While the pointer passes through the live screen, whatever still
// reaches the overlay is the programs' beneath, not the overlay's.
inline bool input_paused(const OverlayState& state) {
    return state.save_dialog_open || state.ui.screen_mode == ScreenMode::live_passing;
}

// Ends text entry; non-blank text becomes a text shape. Does not repaint.
void commit_text(OverlayState& state);
// Ends text entry without its result: a text shape typed again is left as it was, a new
// text is dropped. Does not repaint.
void cancel_text(OverlayState& state);
// Text entry ends and what was typed goes; nothing else changes.
void drop_typed_text(OverlayState& state);
// What cancel_text ended, back as it was typed: true when there was one. Anything else done
// after the cancel forgets it (forget_cancelled_text).
bool bring_back_cancelled_text(OverlayState& state);
void forget_cancelled_text(OverlayState& state);

// Ends a shape, snip, toolbar, slider or picked-shape drag without its result (the toolbar
// and the colour stay where the drag took them, a picked shape goes back to where it was);
// the mouse is given back when give_back is set. False when no drag was running.
bool cancel_drag(OverlayState& state, bool give_back);
// Closes the open menu and forgets its hovered item.
void close_menu(UiState& ui);
// Every way a dialog closes: nothing hovered, and a key capture of the Settings dialog ends.
void close_dialog(OverlayState& state);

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
