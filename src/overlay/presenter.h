#pragma once
// The presenter's pointers: the laser's fading trails, the spotlight and the highlighted
// cursor with its press rings. They point and never draw: nothing here enters the shapes,
// their history or a picture. All positions are screen points of the overlay.
#include "base/clock.h"
#include "base/geometry.h"
#include "settings/settings.h"

#include <optional>
#include <span>
#include <vector>

namespace zeplar {

// How long a released trail stays whole, then how long it fades.
inline constexpr Millis LASER_WHOLE{800};
inline constexpr Millis LASER_FADE{700};
// A press ring grows and fades over this time.
inline constexpr Millis PRESS_RING_LIFE{400};

// One laser stroke: every pointer sample of it, oldest first; released is none while the
// button still holds it.
struct LaserTrail {
    std::vector<Point> points;
    std::optional<TimePoint> released;
};

// A ring at a press of the highlighted cursor.
struct PressRing {
    Point centre;
    TimePoint start;
    bool right = false; // the right button's, in its own colour
};

// The switches themselves are the toolbar's and menus' to show (UiState).
struct Presenter {
    std::vector<LaserTrail> trails; // oldest first; only the last can be held
    float spotlight_radius = SPOTLIGHT_RADIUS_DEFAULT;
    std::vector<PressRing> rings; // oldest first
};

enum class TrailPhase : uint8_t { whole, fading, gone };

TrailPhase trail_phase(const LaserTrail& trail, TimePoint now);
// How much of the trail's light is left: 1 while whole, falling to 0 as it fades.
float trail_strength(const LaserTrail& trail, TimePoint now);
// How far a ring has grown, 0 at its press to 1 at its end (and beyond).
float ring_progress(const PressRing& ring, TimePoint now);

// The button holds a trail now.
bool laser_held(const Presenter& presenter);
// A new trail from the point; the older ones go on fading.
void start_trail(Presenter& presenter, Point point);
// The held trail takes the samples merged into this move, then the move's own point.
void extend_trail(Presenter& presenter, std::span<const Point> merged, Point point);
// The held trail is let go now and starts to age.
void release_trail(Presenter& presenter, TimePoint now);

// Trails that are gone and rings that are over are let go; true when something went.
bool drop_finished(Presenter& presenter, TimePoint now);
// Something still changes by itself: a released trail that is not gone, or a growing ring.
bool presenter_animating(const Presenter& presenter, TimePoint now);

// A new show starts without trails or rings; the radius stays.
void reset_presenter(Presenter& presenter);

} // namespace zeplar
