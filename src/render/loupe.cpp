/*
 * Draws the pipette's crosshair, colour bubble and label box from one pointer position. The
 * crosshair sits at state.mouse, while the bubble and the box are placed around the centre that
 * loupe_centre picks. The colour is sampled once, at the pointer's desktop position, and that
 * sample feeds the dot, the bubble and both labels, so they agree with each other.
 */
#include "render/loupe.h"

#include "canvas/canvas.h"
#include "overlay/pointer.h"
#include "overlay/state.h"

#include <cstdio>
#include <utility>

namespace zeplar {

void draw_pipette_loupe(RenderContext& context, const OverlayState& state) {
    const Point p = state.mouse;
    const float w = static_cast<float>(state.width);
    const float h = static_cast<float>(state.height);
    const Rgb sample = sample_colour(state, desktop_pointer(state));
    const ColourF sampled = to_colour_f(sample, 1.0f);

    const Point left{p.x - 10.0f, p.y};
    const Point right{p.x + 10.0f, p.y};
    const Point up{p.x, p.y - 10.0f};
    const Point down{p.x, p.y + 10.0f};
    // The wide dark pass comes first, so the narrow white one leaves a dark rim of (2.5 - 1.2) / 2
    // = 0.65 units on either side and the cross shows on light and dark pictures alike.
    for (const auto& [colour, width] : {std::pair{ColourF{0.0f, 0.0f, 0.0f, 0.8f}, 2.5f},
                                        std::pair{ColourF{1.0f, 1.0f, 1.0f, 1.0f}, 1.2f}}) {
        draw_line(context, left, right, colour, width, Stroke::round);
        draw_line(context, up, down, colour, width, Stroke::round);
    }
    fill_ellipse(context, p, 2.0f, 2.0f, sampled);
    draw_ellipse(context, p, 2.0f, 2.0f, ColourF{0.0f, 0.0f, 0.0f, 0.9f}, 1.0f);

    const Point c = loupe_centre(p, w, h);
    fill_ellipse(context, Point{c.x, c.y + 2.0f}, 26.0f, 26.0f, ColourF{0.0f, 0.0f, 0.0f, 0.4f});
    fill_ellipse(context, c, 24.0f, 24.0f, ColourF{0.09f, 0.11f, 0.15f, 0.96f});
    draw_ellipse(context, c, 24.0f, 24.0f, ColourF{1.0f, 1.0f, 1.0f, 0.85f}, 2.0f);
    fill_ellipse(context, c, 20.5f, 20.5f, sampled);
    draw_ellipse(context, c, 20.5f, 20.5f, ColourF{0.0f, 0.0f, 0.0f, 0.35f}, 1.0f);

    // The box reaches 55 units to either side of the centre and 60 below it. The offsets in
    // loupe_centre have to leave room for this, so change the two together.
    const Rect box{c.x - 55.0f, c.y + 28.0f, c.x + 55.0f, c.y + 60.0f};
    fill_rounded_rectangle(
        context, Rect{box.left - 1.0f, box.top + 1.0f, box.right + 1.0f, box.bottom + 2.0f}, 7.0f,
        7.0f, ColourF{0.0f, 0.0f, 0.0f, 0.4f});
    fill_rounded_rectangle(context, box, 7.0f, 7.0f, ColourF{0.09f, 0.11f, 0.15f, 0.96f});
    draw_rounded_rectangle(context, box, 7.0f, 7.0f, ColourF{1.0f, 1.0f, 1.0f, 0.2f}, 1.0f);

    // Exactly full: the hash sign, six digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", sample.r, sample.g, sample.b);
    draw_text(context, hex, box.left, box.top + 2.0f, box.right, box.top + 17.0f, 11.5f,
              ColourF{1.0f, 1.0f, 1.0f, 1.0f}, true, true);
    // The longest text, RGB(255, 255, 255), takes 18 characters and the terminating zero.
    char rgb[24];
    std::snprintf(rgb, sizeof rgb, "RGB(%u, %u, %u)", unsigned{sample.r}, unsigned{sample.g},
                  unsigned{sample.b});
    draw_text(context, rgb, box.left, box.top + 17.0f, box.right, box.bottom - 1.0f, 9.5f,
              ColourF{0.75f, 0.78f, 0.84f, 1.0f}, false, true);
}

Point loupe_centre(Point pointer, float width, float height) {
    // Up and to the right of the pointer; to its left near the right edge, below it near the
    // top, and never past the bottom.
    const float x = width < pointer.x + 144.0f ? pointer.x - 75.0f : pointer.x + 79.0f;
    const float y0 = pointer.y - 70.0f < 20.0f ? pointer.y + 30.0f : pointer.y - 70.0f;
    // The box ends 84 units below y0, hence the test with 90. For a pointer at (1900, 1070) on
    // 1920 x 1080, y0 is 1000, which is moved up to 985; the centre becomes (1825, 1009) and the
    // box ends at 1069.
    const float y = (height < y0 + 90.0f ? height - 95.0f : y0) + 24.0f;
    return Point{x, y};
}

} // namespace zeplar
