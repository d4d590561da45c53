#include "base/clock.h"

namespace zeplar {

// steady_clock is QueryPerformanceCounter under MinGW-w64.
TimePoint monotonic_now() {
    return Clock::now();
}

} // namespace zeplar
