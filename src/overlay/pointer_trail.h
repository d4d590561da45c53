#pragma once
// The pointer's own samples: the system merges moves that come faster than the overlay takes
// them, and keeps a short history of them from which the merged ones are recovered.
#include "base/geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zeplar {

// A pointer position on the virtual desktop and its message time in milliseconds.
struct PointerSample {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t time = 0;
};

inline bool operator==(const PointerSample& a, const PointerSample& b) {
    return a.x == b.x && a.y == b.y && a.time == b.time;
}

// The positions between two handled moves, oldest first, in overlay coordinates (the origin
// subtracted). history is the system's record, newest first, starting with now; it runs back
// to previous or, when that fell out of it, as far as it holds samples not older than
// previous. Repeats of a position are left out.
std::vector<Point> merged_moves(std::span<const PointerSample> history, PointerSample now,
                                PointerSample previous, int32_t origin_x, int32_t origin_y);

} // namespace zeplar
