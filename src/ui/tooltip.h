#pragma once
// The name of a toolbar button, and its key, beside the button after the pointer has rested
// on it a while. Chrome: never part of a saved or copied picture.
#include "base/geometry.h"
#include "overlay/state.h"
#include "settings/settings.h"

#include <string>
#include <vector>

namespace zeplar {

struct RenderContext;

// How long the pointer rests on a button before its tooltip shows.
inline constexpr uint32_t TOOLTIP_DELAY_MS = 600;
inline constexpr uint32_t TOOLTIP_TIMER_ID = 9996;

// "Rectangle (R)", "Undo (Ctrl+Z)", "Main menu": what the button does, with its key when it
// has one (a tool's as the settings bind it).
std::string tooltip_text(ToolbarButton button, Language language, const KeyBindings& keys);

// The tooltip's box for a button: below it (above it where the display ends first), centred
// on it and kept inside the display the button's middle lies on.
Rect tooltip_rect(const Rect& button, float text_width, const std::vector<Rect>& displays);

// Draws the tooltip of ui.tooltip_button, if one shows; displays in overlay coordinates.
void draw_tooltip(RenderContext& context, const UiState& ui, const KeyBindings& keys,
                  const std::vector<Rect>& displays);

} // namespace zeplar
