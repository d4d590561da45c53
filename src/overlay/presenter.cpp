/*
 * Ages the laser's trails and the press rings by the time passed to each call, with no timer of
 * its own. A trail is started, extended while held, then released, and only from its release does
 * it age. presenter_animating tells whether anything still changes by itself, and drop_finished
 * removes what has run its course.
 */
#include "overlay/presenter.h"

#include <algorithm>
#include <chrono>

namespace zeplar {

namespace {

float seconds(Clock::duration d) {
    return std::chrono::duration<float>(d).count();
}

} // namespace

// A held trail has no age and stays whole. After release it is whole for the first 800 ms, fading
// until 1500 ms and gone from then on.
TrailPhase trail_phase(const LaserTrail& trail, TimePoint now) {
    if (!trail.released) {
        return TrailPhase::whole;
    }
    const Clock::duration age = now - *trail.released;
    if (age < LASER_WHOLE) {
        return TrailPhase::whole;
    }
    return age < LASER_WHOLE + LASER_FADE ? TrailPhase::fading : TrailPhase::gone;
}

float trail_strength(const LaserTrail& trail, TimePoint now) {
    switch (trail_phase(trail, now)) {
    case TrailPhase::whole:
        return 1.0f;
    case TrailPhase::gone:
        return 0.0f;
    case TrailPhase::fading:
        break;
    }
    // 1000 ms after release, 200 of the 700 ms of fading have passed, so about 0.71 of the light
    // is left.
    const float into = seconds(now - *trail.released - LASER_WHOLE) / seconds(LASER_FADE);
    return std::clamp(1.0f - into, 0.0f, 1.0f);
}

// A time at or before the press counts as 0; 100 ms after it the ring is at 0.25. The result is
// not capped, as drop_finished looks for 1 or more.
float ring_progress(const PressRing& ring, TimePoint now) {
    if (now <= ring.start) {
        return 0.0f;
    }
    return seconds(now - ring.start) / seconds(PRESS_RING_LIFE);
}

bool laser_held(const Presenter& presenter) {
    return !presenter.trails.empty() && !presenter.trails.back().released;
}

// A trail still held must be released first: laser_held and release_trail look only at the last
// one, so an earlier one would not start to age.
void start_trail(Presenter& presenter, Point point) {
    presenter.trails.push_back(LaserTrail{{point}, std::nullopt});
}

// Does nothing when no trail is held, so moves after a release or a reset do not lengthen an old
// stroke.
void extend_trail(Presenter& presenter, std::span<const Point> merged, Point point) {
    if (!laser_held(presenter)) {
        return;
    }
    std::vector<Point>& points = presenter.trails.back().points;
    points.insert(points.end(), merged.begin(), merged.end());
    points.push_back(point);
}

void release_trail(Presenter& presenter, TimePoint now) {
    if (laser_held(presenter)) {
        presenter.trails.back().released = now;
    }
}

bool drop_finished(Presenter& presenter, TimePoint now) {
    const size_t trails = presenter.trails.size();
    const size_t rings = presenter.rings.size();
    std::erase_if(presenter.trails,
                  [now](const LaserTrail& t) { return trail_phase(t, now) == TrailPhase::gone; });
    std::erase_if(presenter.rings,
                  [now](const PressRing& r) { return ring_progress(r, now) >= 1.0f; });
    return trails != presenter.trails.size() || rings != presenter.rings.size();
}

// A held trail does not count, because it changes only when the pointer moves.
bool presenter_animating(const Presenter& presenter, TimePoint now) {
    for (const LaserTrail& t : presenter.trails) {
        if (t.released && trail_phase(t, now) != TrailPhase::gone) {
            return true;
        }
    }
    for (const PressRing& r : presenter.rings) {
        if (ring_progress(r, now) < 1.0f) {
            return true;
        }
    }
    return false;
}

// A held trail goes too; later moves and the release then find nothing to act on.
void reset_presenter(Presenter& presenter) {
    presenter.trails.clear();
    presenter.rings.clear();
}

} // namespace zeplar
