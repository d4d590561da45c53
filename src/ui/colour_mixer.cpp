/*
 * Turns a pointer position into a slider fraction, and a fraction into hue, saturation and value,
 * recomputing ui.colour from all three after each change so that colour and knobs agree.
 */
#include "ui/colour_mixer.h"

#include <algorithm>

namespace zeplar {

namespace {
// Below this a colour is too grey or too dark for a hue change to show.
constexpr float FADED = 0.15f;
constexpr float VIVID = 0.95f;
} // namespace

void set_hue_from_fraction(UiState& ui, float fraction) {
    ui.hue = std::clamp(fraction * 360.0f, 0.0f, 360.0f);
    if (ui.saturation < FADED) {
        ui.saturation = VIVID;
    }
    if (ui.value < FADED) {
        ui.value = VIVID;
    }
    ui.colour = hsv_to_rgb(ui.hue, ui.saturation, ui.value);
}

void set_shade_from_fraction(UiState& ui, float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    if (f <= 0.5f) {
        // The floor of 0.05 applies below f = 0.025.
        ui.value = std::min(std::max(0.05f, 2.0f * f), 1.0f);
        ui.saturation = 1.0f;
    } else {
        ui.value = 1.0f;
        // At f = 0.8 this gives 0.4.
        ui.saturation = std::clamp((1.0f - f) * 2.0f, 0.0f, 1.0f);
    }
    ui.colour = hsv_to_rgb(ui.hue, ui.saturation, ui.value);
}

float slider_fraction(const Rect& slider, float x) {
    const float span = slider.right - slider.left;
    // An empty slider would otherwise divide by zero.
    if (span <= 0.0f) {
        return 0.0f;
    }
    return std::clamp((x - slider.left) / span, 0.0f, 1.0f);
}

} // namespace zeplar
