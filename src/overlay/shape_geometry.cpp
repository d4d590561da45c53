/*
 * Works out badge and text sizes by plain arithmetic, each text box built from the one before:
 * layout, then ink, then plate, so a change to the layout's height moves the others too.
 */
#include "overlay/shape_geometry.h"

#include "base/utf8.h"
#include "overlay/state.h"

#include <algorithm>

namespace zeplar {

// Width 4 gives 10.5; widths below 2 stay at 9 and widths above 14 at 18.
float badge_radius(float width) {
    return std::clamp(0.75f * width + 7.5f, 9.0f, 18.0f);
}

Rect text_layout_box(const TextShape& text) {
    return Rect{text.anchor.x, text.anchor.y, text.anchor.x + 1200.0f,
                text.anchor.y + text.font_size + 10.0f};
}

Rect text_ink_box(const TextShape& text) {
    // 9.5 pixels a character at the pill's 13.5-pixel font.
    constexpr float ADVANCE_PER_SIZE = 9.5f / 13.5f;
    // Code points, not bytes: an accented letter counts once. Three characters at size 28 take
    // about 59 pixels.
    const auto count = static_cast<float>(count_code_points(text.text));
    Rect box = text_layout_box(text);
    box.right = std::min(box.right, box.left + count * text.font_size * ADVANCE_PER_SIZE);
    return box;
}

Rect text_plate_box(const TextShape& text) {
    const Rect ink = text_ink_box(text);
    const float across = 0.3f * text.font_size + 2.0f;
    const float down = 0.08f * text.font_size + 1.0f;
    return Rect{ink.left - across, ink.top - down, ink.right + across, ink.bottom + down};
}

float plate_radius(float font_size) {
    return 0.25f * font_size + 2.0f;
}

Rect text_paint_box(const TextShape& text) {
    return text.backdrop == TextBackdrop::none ? text_ink_box(text) : text_plate_box(text);
}

} // namespace zeplar
