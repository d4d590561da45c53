/*
 * Converts colours between bytes and hue, saturation and value. Both directions split the hue
 * circle into 60-degree sectors, and the way back limits its input and rounds to bytes, so a round
 * trip can shift hue slightly.
 */
#include "base/colour.h"

#include "base/rounding.h"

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

    // Greys have no delta to divide by and keep hue 0.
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
        // Only the red branch goes negative, when blue exceeds green: -30 becomes 330.
        if (out.hue < 0.0f) {
            out.hue += 360.0f;
        }
    }
    // Black would otherwise divide zero by zero.
    out.saturation = max == 0.0f ? 0.0f : delta / max;
    out.value = max;
    return out;
}

namespace {

uint8_t channel_byte(float channel) {
    const int64_t v = nearest_integer(static_cast<double>(channel) * 255.0);
    // Limited before narrowing, since 256 would wrap to 0.
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

Rgb hsv_to_rgb(float hue, float saturation, float value) {
    float h = std::fmod(hue, 360.0f);
    if (h < 0.0f) {
        h += 360.0f;
    }
    // fmod of a tiny negative hue plus 360 rounds up to 360 itself: that is hue 0.
    if (h >= 360.0f) {
        h = 0.0f;
    }
    const float sector = h / 60.0f;
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float s = std::clamp(saturation, 0.0f, 1.0f);
    const float c = s * v;
    // Rises and falls between 0 and c across each pair of sectors. Hue 90, saturation 0.5, value 1
    // give c 0.5, x 0.25, m 0.5, so channels 0.75, 1, 0.5.
    const float x = c * (1.0f - std::abs(std::fmod(sector, 2.0f) - 1.0f));
    const float m = v - c;
    struct Channels {
        float r, g, b;
    };
    Channels p{c, 0.0f, x}; // the last sector, 300 to 360 degrees
    if (sector < 1.0f) {
        p = {c, x, 0.0f};
    } else if (sector < 2.0f) {
        p = {x, c, 0.0f};
    } else if (sector < 3.0f) {
        p = {0.0f, c, x};
    } else if (sector < 4.0f) {
        p = {0.0f, x, c};
    } else if (sector < 5.0f) {
        p = {x, 0.0f, c};
    }
    return Rgb{channel_byte(p.r + m), channel_byte(p.g + m), channel_byte(p.b + m)};
}

} // namespace zeplar
