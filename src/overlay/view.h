#pragma once
// The zoomed view of the frozen screen: one display shown magnified, the rest at 1x. Shapes
// live in desktop (overlay) coordinates; the pointer and the chrome live on the screen. These
// functions map between the two and keep the view inside its display.
#include "base/geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zeplar {

inline constexpr std::array<float, 8> ZOOM_FACTORS = {1.0f, 1.25f, 1.5f, 2.0f,
                                                      3.0f, 4.0f,  6.0f, 8.0f};
// The factors as a person reads them in the zoom message.
inline constexpr std::array<std::string_view, 8> ZOOM_FACTOR_NAMES = {"1", "1.25", "1.5", "2",
                                                                      "3", "4",    "6",   "8"};

struct ViewZoom {
    uint8_t factor_index = 0; // into ZOOM_FACTORS; 0 is no zoom
    Rect display;             // the zoomed display, overlay coordinates
    Point origin;             // the desktop point at the display's top-left corner
};

inline float zoom_factor(const ViewZoom& view) {
    return ZOOM_FACTORS[view.factor_index];
}
inline bool zoomed(const ViewZoom& view) {
    return view.factor_index != 0;
}

// A screen point inside the zoomed display goes to the desktop point shown there; every other
// point is shown unzoomed and maps to itself.
Point screen_to_desktop(const ViewZoom& view, Point screen);
// A desktop point of the zoomed display goes to where it is shown (off the display when it
// is out of view); every other point maps to itself.
Point desktop_to_screen(const ViewZoom& view, Point desktop);
Rect desktop_to_screen(const ViewZoom& view, const Rect& desktop);
// The screen area that shows a desktop rectangle: the zoomed display when the rectangle's
// centre lies on it (nothing of it is shown beyond), none when it is shown unzoomed.
std::optional<Rect> zoomed_area(const ViewZoom& view, const Rect& desktop);

// The factor the desktop is shown at under a screen point.
float zoom_at(const ViewZoom& view, Point screen);

// Moves the view so that the desktop point under the pointer is the pointer's own point, the
// visible part staying inside the display and starting on a whole desktop pixel, so that each
// pixel is an exact square at whole factors. True when the origin moved.
bool follow_pointer(ViewZoom& view, Point pointer);

// The same for a pointer move from `from` to `to`, taken on from where the view stands: a
// view that stood still while the pointer moved (a drag) keeps its lag behind that place,
// shrinking it as the pointer goes on towards an edge, so nothing jumps and each edge of the
// display is still reached at that edge. Without a lag it is follow_pointer. True when the
// origin moved.
bool follow_pointer_on(ViewZoom& view, Point from, Point to);

// Steps the factor by steps (negative out), clamped to the table, on the display under the
// pointer; zooming another display starts from 1x there. The view then follows the pointer.
void step_zoom(ViewZoom& view, const Rect& display, Point pointer, int steps);

} // namespace zeplar
