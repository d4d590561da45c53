#pragma once
// The colour menu: quick colours, the hue and shade mixer, the pipette entry, opacity and
// stroke width.
#include "base/colour.h"
#include "base/geometry.h"
#include "ui/menus.h"

#include <array>
#include <vector>

namespace zeplar {

struct RenderContext;

inline constexpr size_t QUICK_COLOUR_COUNT = 18;
// In menu order: the first row left to right, then the second.
extern const std::array<Rgb, QUICK_COLOUR_COUNT> QUICK_COLOURS;

// Appends the colour menu's items for a panel whose top-left corner is given.
void add_colour_menu_items(std::vector<MenuItem>& items, Point panel_top_left, const UiState& ui);

// Draws the colour menu's titles and items over its panel.
void draw_colour_menu(const UiState& ui, const MenuLayout& layout, RenderContext& context);

// Whether a preset is marked as the one in effect; near enough counts.
bool opacity_preset_selected(const UiState& ui, float preset);
bool width_preset_selected(const UiState& ui, float preset);

// Where the hue slider's knob is drawn: its share of the slider, kept 4 px off either end.
float hue_knob_x(const UiState& ui, const Rect& slider);
// Where the shade slider's knob is drawn, by the same rule.
float shade_knob_x(const UiState& ui, const Rect& slider);

} // namespace zeplar
