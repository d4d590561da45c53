/*
 * Serves a settable time that starts one hour past the clock's epoch.
 */
#include "fake_clock.h"

namespace zeplar {

namespace {
TimePoint NOW = TimePoint{} + std::chrono::hours(1);
} // namespace

TimePoint monotonic_now() {
    return NOW;
}

void fake::set_now(TimePoint t) {
    NOW = t;
}
void fake::advance(Millis d) {
    NOW += d;
}

} // namespace zeplar
