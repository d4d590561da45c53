#include "overlay/pointer_trail.h"

#include <algorithm>

namespace zeplar {

namespace {

bool same_place(const PointerSample& a, const PointerSample& b) {
    return a.x == b.x && a.y == b.y;
}

// Message times wrap around after 49 days; the difference still tells the order.
bool older(uint32_t time, uint32_t than) {
    return static_cast<int32_t>(time - than) < 0;
}

} // namespace

std::vector<Point> merged_moves(std::span<const PointerSample> history, PointerSample now,
                                PointerSample previous, int32_t origin_x, int32_t origin_y) {
    size_t first = 0;
    if (!history.empty() && same_place(history[0], now)) {
        first = 1; // the record starts with the move being handled
    }
    std::vector<PointerSample> between;
    for (size_t i = first; i < history.size(); ++i) {
        const PointerSample& h = history[i];
        if (h == previous || older(h.time, previous.time)) {
            break;
        }
        between.push_back(h);
    }
    std::reverse(between.begin(), between.end());

    std::vector<Point> points;
    PointerSample last = previous;
    for (const PointerSample& h : between) {
        if (!same_place(h, last)) {
            points.push_back(Point{static_cast<float>(h.x - origin_x),
                                   static_cast<float>(h.y - origin_y)});
            last = h;
        }
    }
    if (!points.empty() && same_place(last, now)) {
        points.pop_back(); // the move itself follows
    }
    return points;
}

} // namespace zeplar
