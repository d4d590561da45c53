#pragma once
// A picture like a real 4K desktop for the encoder benchmarks: a smooth gradient wallpaper,
// windows with title bars and lines of anti-aliased text-like strokes, a photo-like panel
// with fine grain, and a task bar. Made here, deterministically, so every run encodes the
// same picture.
#include "capture/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace zeplar::bench {

// Blue, green, red, alpha rows top to bottom, as a capture holds them.
inline PixelBuffer desktop_scene(uint32_t w, uint32_t h) {
    PixelBuffer p(size_t{w} * h * 4);
    auto put = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        uint8_t* q = p.data() + (size_t{y} * w + x) * 4;
        q[0] = static_cast<uint8_t>(std::clamp(b, 0, 255));
        q[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        q[2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        q[3] = 255;
    };
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int r, int g, int b) {
        for (uint32_t y = y0; y < std::min(y1, h); ++y) {
            for (uint32_t x = x0; x < std::min(x1, w); ++x) {
                put(x, y, r, g, b);
            }
        }
    };
    // Wallpaper: a diagonal two-colour gradient.
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const double t = (double(x) / w + double(y) / h) / 2.0;
            put(x, y, int(20 + 60 * t), int(60 + 90 * t), int(120 + 110 * (1 - t)));
        }
    }
    std::mt19937 rng(4096);
    // Text windows: title bar, white client area, grey side bar, lines of words whose glyphs
    // are vertical and horizontal strokes with grey, anti-aliased edges.
    const uint32_t windows = 5 * (w / 1920 + 1);
    for (uint32_t i = 0; i < windows; ++i) {
        const uint32_t ww = w / 4 + rng() % (w / 3);
        const uint32_t wh = h / 4 + rng() % (h / 3);
        const uint32_t x0 = rng() % (w - std::min(w - 1, ww));
        const uint32_t y0 = rng() % (h - std::min(h - 1, wh + 48));
        fill(x0, y0, x0 + ww, y0 + 34, 40, 90, 170);
        fill(x0, y0 + 34, x0 + ww, y0 + wh, 252, 252, 252);
        fill(x0, y0 + 34, x0 + 220, y0 + wh, 236, 238, 241);
        for (uint32_t line = y0 + 52; line + 18 < y0 + wh; line += 24) {
            uint32_t x = x0 + 236;
            while (x + 80 < x0 + ww && x + 8 < w) {
                const uint32_t letters = 2 + rng() % 9;
                for (uint32_t g = 0; g < letters && x + 8 < w; ++g, x += 9) {
                    const uint32_t top = line + (rng() % 3 == 0 ? 0 : 5);
                    const int ink = 30 + int(rng() % 20);
                    fill(x, top, x + 2, line + 14, ink, ink, ink + 10);
                    fill(x + 2, top, x + 3, line + 14, 150, 150, 160); // soft edge
                    if (rng() % 2) {
                        fill(x + 2, line + 12, x + 6, line + 14, ink, ink, ink + 10);
                    }
                    if (rng() % 3 == 0) {
                        fill(x + 5, top + 3, x + 7, line + 14, 120, 120, 130);
                    }
                }
                x += 9;
            }
        }
    }
    // A photo-like panel: smooth shapes of colour with fine grain, as a photo has.
    const uint32_t px0 = w / 2, py0 = h / 5, px1 = std::min(w, px0 + w / 3),
                   py1 = std::min(h, py0 + h / 2);
    std::mt19937 grain(77);
    for (uint32_t y = py0; y < py1; ++y) {
        for (uint32_t x = px0; x < px1; ++x) {
            const double u = double(x - px0) / (px1 - px0), v = double(y - py0) / (py1 - py0);
            const double sky = 1.0 - v;
            const double hill = 0.5 + 0.5 * std::sin(u * 9.0 + v * 3.0);
            const int n = int(grain() % 13) - 6;
            put(x, y, int(90 + 120 * sky * hill) + n, int(120 + 80 * v + 40 * hill) + n,
                int(60 + 150 * sky) + n);
        }
    }
    fill(0, h - 48, w, h, 28, 30, 36); // task bar
    for (uint32_t i = 0; i < 14; ++i) {
        fill(80 + i * 64, h - 40, 120 + i * 64, h - 8, 60 + int(i) * 12, 120, 200 - int(i) * 8);
    }
    return p;
}

} // namespace zeplar::bench
