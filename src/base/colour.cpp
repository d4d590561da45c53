#include "base/colour.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

Hsv rgb_to_hsv(Rgb c) {
    const float r = c.r / 255.0f;
    const float g = c.g / 255.0f;
    const float b = c.b / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;

    Hsv out;
    if (delta != 0.0f) {
        // Ties go to the first branch that matches, red before green.
        if (max == r) {
            out.hue = 60.0f * std::fmod((g - b) / delta, 6.0f);
        } else if (max == g) {
            out.hue = 60.0f * ((b - r) / delta + 2.0f);
        } else {
            out.hue = 60.0f * ((r - g) / delta + 4.0f);
        }
        if (out.hue < 0.0f) {
            out.hue += 360.0f;
        }
    }
    out.saturation = max == 0.0f ? 0.0f : delta / max;
    out.value = max;
    return out;
}

} // namespace zeplar
