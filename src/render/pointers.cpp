#include "render/pointers.h"

#include "canvas/canvas.h"
#include "overlay/state.h"

#include <algorithm>

namespace zeplar {

namespace {

// The glows beneath the line and the core above it: width and light of each.
struct LaserLayer {
    float width;
    float alpha;
    bool core; // the lightened colour instead of the colour itself
};
constexpr LaserLayer LASER_LAYERS[] = {
    {22.0f, 0.12f, false},
    {13.0f, 0.25f, false},
    {LASER_WIDTH, 1.0f, false},
    {2.5f, 0.9f, true},
};
// The same for the dot, as radii.
constexpr LaserLayer DOT_LAYERS[] = {
    {12.0f, 0.18f, false},
    {7.5f, 0.35f, false},
    {4.0f, 1.0f, false},
    {1.6f, 0.9f, true},
};

// The colour more than half way to white: the hot middle of the beam.
ColourF lightened(Rgb colour, float alpha) {
    const auto toward_white = [](uint8_t c) { return (c + 0.6f * (255.0f - c)) / 255.0f; };
    return ColourF{toward_white(colour.r), toward_white(colour.g), toward_white(colour.b), alpha};
}

ColourF layer_colour(const LaserLayer& layer, Rgb colour, float strength) {
    const float alpha = layer.alpha * strength;
    return layer.core ? lightened(colour, alpha) : to_colour_f(colour, alpha);
}

void draw_dot(RenderContext& context, Point at, Rgb colour, float strength) {
    for (const LaserLayer& layer : DOT_LAYERS) {
        fill_ellipse(context, at, layer.width, layer.width, layer_colour(layer, colour, strength));
    }
}

ColourF faded(ColourF colour, float left) {
    return ColourF{colour.r, colour.g, colour.b, colour.a * left};
}

} // namespace

void draw_spotlight(RenderContext& context, const OverlayState& state) {
    const Rect area{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    dim_around(context, area, state.mouse, state.presenter.spotlight_radius, SPOTLIGHT_EDGE,
               SPOTLIGHT_DIM);
}

void draw_laser_trail(RenderContext& context, const LaserTrail& trail, Rgb colour, float strength) {
    if (strength <= 0.0f || trail.points.empty()) {
        return;
    }
    if (trail.points.size() == 1) {
        draw_dot(context, trail.points.front(), colour, strength);
        return;
    }
    // Each layer is one geometry of every sample, built from them where they are stored.
    for (const LaserLayer& layer : LASER_LAYERS) {
        draw_lines(context, trail.points, layer_colour(layer, colour, strength), layer.width,
                   Stroke::round);
    }
}

void draw_laser_trails(RenderContext& context, const OverlayState& state, TimePoint now) {
    for (const LaserTrail& trail : state.presenter.trails) {
        draw_laser_trail(context, trail, state.ui.colour, trail_strength(trail, now));
    }
}

void draw_laser_dot(RenderContext& context, const OverlayState& state) {
    draw_dot(context, state.mouse, state.ui.colour, 1.0f);
}

void draw_cursor_highlight(RenderContext& context, const OverlayState& state, TimePoint now) {
    fill_ellipse(context, state.mouse, HIGHLIGHT_RADIUS, HIGHLIGHT_RADIUS, HIGHLIGHT_DISC);
    for (const PressRing& ring : state.presenter.rings) {
        const float progress = ring_progress(ring, now);
        if (progress >= 1.0f) {
            continue;
        }
        // From the pointer out past the disc, fading as it goes.
        const float radius = 6.0f + 44.0f * progress;
        const ColourF colour = faded(ring.right ? RIGHT_RING : LEFT_RING, 1.0f - progress);
        draw_ellipse(context, ring.centre, radius, radius, colour, 3.0f);
    }
}

} // namespace zeplar
