#pragma once
// The one nearest-integer rule: halves go away from zero.
#include <cmath>
#include <cstdint>

namespace zeplar {

inline int64_t nearest_integer(double v) {
    return static_cast<int64_t>(std::llround(v));
}

} // namespace zeplar
