#pragma once
// Points and rectangles in overlay pixels. Every rectangle test includes its edges.

namespace zeplar {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

inline bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}
inline Point operator+(Point a, Point b) {
    return Point{a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return Point{a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, float k) {
    return Point{a.x * k, a.y * k};
}

struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The rectangle spanned by two corners as dragged, with left <= right and top <= bottom.
inline Rect normalized_rect(Point a, Point b) {
    return Rect{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x,
                a.y < b.y ? b.y : a.y};
}

} // namespace zeplar
