#pragma once
#include <cstdint>

namespace zeplar {

// The user's colour as three bytes.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

inline bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A drawing colour, each component 0 to 1.
struct ColourF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

inline bool operator==(ColourF x, ColourF y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// The user colour as a drawing colour with the given alpha.
inline ColourF to_colour_f(Rgb c, float alpha) {
    return ColourF{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha};
}

struct Hsv {
    float hue = 0.0f; // degrees, 0 <= hue < 360
    float saturation = 0.0f;
    float value = 0.0f;
};

// Bytes to hue, saturation and value, as the colour mixer shows them.
Hsv rgb_to_hsv(Rgb c);

// Back to bytes. Any hue is taken modulo 360; saturation and value are limited to 0..1.
Rgb hsv_to_rgb(float hue, float saturation, float value);

} // namespace zeplar
