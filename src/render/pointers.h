#pragma once
// The presenter's pointers on the screen: the laser's trails and dot, the spotlight's dimming
// and the highlighted cursor with its press rings. Chrome only: no capture frame holds them.
#include "base/clock.h"
#include "base/colour.h"

namespace zeplar {

struct LaserTrail;
struct OverlayState;
struct RenderContext;

// The dimming outside the spotlight's circle: 35 % of the brightness is left.
inline constexpr ColourF SPOTLIGHT_DIM{0.0f, 0.0f, 0.0f, 0.65f};
inline constexpr float SPOTLIGHT_EDGE = 12.0f;
// The highlighted cursor's disc.
inline constexpr float HIGHLIGHT_RADIUS = 28.0f;
inline constexpr ColourF HIGHLIGHT_DISC{1.0f, 0.9f, 0.1f, 0.38f};
// The press rings of the left and the right button.
inline constexpr ColourF LEFT_RING{1.0f, 0.55f, 0.0f, 0.9f};
inline constexpr ColourF RIGHT_RING{0.2f, 0.6f, 1.0f, 0.9f};
// The laser's bright line.
inline constexpr float LASER_WIDTH = 6.0f;

// Everything but the circle around the pointer, dimmed.
void draw_spotlight(RenderContext& context, const OverlayState& state);
// One trail in the colour, its light scaled by strength (0 to 1): two soft glows, the line,
// and its bright core.
void draw_laser_trail(RenderContext& context, const LaserTrail& trail, Rgb colour, float strength);
// Every trail as it is now.
void draw_laser_trails(RenderContext& context, const OverlayState& state, TimePoint now);
// The small glowing dot at the pointer.
void draw_laser_dot(RenderContext& context, const OverlayState& state);
// The disc at the pointer and the rings of the presses, as they are now.
void draw_cursor_highlight(RenderContext& context, const OverlayState& state, TimePoint now);

} // namespace zeplar
