#pragma once
// The arithmetic behind the colour menu's hue and shade sliders.
#include "overlay/state.h"

namespace zeplar {

// A point along the hue slider (0 left, 1 right): that hue, in a visible colour even when
// the current one is black, white or grey.
void set_hue_from_fraction(UiState& ui, float fraction);

// A point along the shade slider: black (never quite) at 0, the full hue at 0.5, white at 1.
void set_shade_from_fraction(UiState& ui, float fraction);

// The pointer's share of a slider, 0 to 1.
float slider_fraction(const Rect& slider, float x);

} // namespace zeplar
