/*
 * Draws the snip tool over the overlay and works out where its action bar goes. draw_snip_overlay
 * takes its state from OverlayState: with neither a finished rectangle nor a drag it dims
 * everything and shows the prompt, otherwise it dims around the selection, frames it and labels
 * its size. It then asks snip_bar_layout for the bar and draws whatever that returns. Selections
 * are held in desktop coordinates and converted to screen coordinates for placing, while the size
 * label is measured on the desktop rectangle.
 */
#include "render/snip_chrome.h"

#include "base/rounding.h"
#include "canvas/canvas.h"
#include "overlay/pointer.h"
#include "overlay/state.h"
#include "overlay/view.h"
#include "ui/glyphs.h"
#include "ui/pin_texts.h"
#include "ui/ui_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zeplar {

namespace {

// The last enumerator only sizes SNIP_TEXTS, so new texts go before it.
enum class SnipText : uint8_t { prompt, cancel, count };

// Indexed by SnipText, so the pairs keep the enum's order, Hungarian first and English second.
constexpr std::array<TextPair, static_cast<size_t>(SnipText::count)> SNIP_TEXTS = {{
    {"Jelölje ki a kívánt területet az egér húzásával...",
     "Click and drag to select a region to snip..."},
    {"Mégse", "Cancel"},
}};
// std::array accepts too few initialisers and leaves the remaining pairs empty; this check stops
// the build instead.
static_assert(every_text_filled(SNIP_TEXTS));

std::string_view snip_text(SnipText text, Language language) {
    return pick(SNIP_TEXTS[static_cast<size_t>(text)], language);
}

// Copy, PNG and PDF read as in the display menu.
std::string_view snip_button_label(SnipBarButton button, Language language) {
    switch (button) {
    case SnipBarButton::copy:
        return ui_text(UiText::copy, language);
    case SnipBarButton::png:
        return ui_text(UiText::png, language);
    case SnipBarButton::pdf:
        return ui_text(UiText::pdf, language);
    case SnipBarButton::pin:
        return pin_text(PinText::pin, language);
    // Leaving the switch here lets the final return serve Cancel and still gives the function a
    // value on every path.
    case SnipBarButton::cancel:
        break;
    }
    return snip_text(SnipText::cancel, language);
}

// Gives the top centre of the prompt in screen coordinates. A monitor whose left edge is at 1920
// and whose width is 1920 gives x = 2880; with no monitor under the pointer the whole overlay is
// centred on instead.
Point prompt_anchor(const OverlayState& state) {
    if (const MonitorInfo* monitor = monitor_under_cursor(state)) {
        const Rect r = monitor_rect(state, *monitor);
        return Point{r.left + static_cast<float>(monitor->width) * 0.5f, r.top + 90.0f};
    }
    return Point{static_cast<float>(state.width) * 0.5f, 90.0f};
}

// In the looks below, fill and border are translucent so that the bar shows through, while the ink
// is opaque.
struct SnipButtonLook {
    ColourF fill;
    ColourF border;
    ColourF ink;
};

// In SnipBarButton order.
constexpr std::array<SnipButtonLook, 5> HOVERED_LOOKS = {{
    {{0.1f, 0.6f, 0.35f, 0.45f}, {0.25f, 0.85f, 0.45f, 0.9f}, {0.4f, 1.0f, 0.6f, 1.0f}},
    {{0.08f, 0.48f, 0.9f, 0.45f}, {0.2f, 0.7f, 1.0f, 0.9f}, {0.4f, 0.85f, 1.0f, 1.0f}},
    {{0.85f, 0.38f, 0.12f, 0.45f}, {1.0f, 0.55f, 0.22f, 0.9f}, {1.0f, 0.7f, 0.4f, 1.0f}},
    {{0.55f, 0.35f, 0.95f, 0.45f}, {0.7f, 0.5f, 1.0f, 0.9f}, {0.8f, 0.7f, 1.0f, 1.0f}},
    {{0.85f, 0.2f, 0.25f, 0.45f}, {1.0f, 0.35f, 0.4f, 0.9f}, {1.0f, 0.55f, 0.55f, 1.0f}},
}};

constexpr SnipButtonLook RESTING_LOOK = {
    {1.0f, 1.0f, 1.0f, 0.06f}, {1.0f, 1.0f, 1.0f, 0.1f}, {0.85f, 0.88f, 0.92f, 1.0f}};

// The centre is the icon's own, not the button's; the cross for Cancel reaches 4 pixels from it
// each way.
void draw_snip_icon(RenderContext& context, SnipBarButton id, Point c, ColourF ink) {
    switch (id) {
    case SnipBarButton::copy:
        glyph_clipboard(context, c.x, c.y, ink);
        break;
    case SnipBarButton::png:
        glyph_disk(context, c.x, c.y, ink, 1.5f);
        break;
    case SnipBarButton::pdf:
        glyph_document(context, c.x, c.y, ink);
        break;
    case SnipBarButton::pin:
        glyph_pin(context, c.x, c.y, ink, 1.5f);
        break;
    case SnipBarButton::cancel:
        draw_line(context, Point{c.x - 4.0f, c.y - 4.0f}, Point{c.x + 4.0f, c.y + 4.0f}, ink, 1.5f,
                  Stroke::round);
        draw_line(context, Point{c.x + 4.0f, c.y - 4.0f}, Point{c.x - 4.0f, c.y + 4.0f}, ink, 1.5f,
                  Stroke::round);
        break;
    }
}

void draw_snip_bar(RenderContext& context, const SnipBarLayout& bar,
                   ByteOptional<SnipBarButton> hover, Language language) {
    const Rect& b = bar.bar;
    // Painted back to front: the shadow comes first, and its offset leaves it showing 2 pixels at
    // the sides and 4 below the bar.
    fill_rounded_rectangle(context,
                           Rect{b.left - 2.0f, b.top + 2.0f, b.right + 2.0f, b.bottom + 4.0f},
                           10.0f, 10.0f, ColourF{0.0f, 0.0f, 0.0f, 0.35f});
    fill_rounded_rectangle(context, b, 10.0f, 10.0f, ColourF{0.09f, 0.11f, 0.15f, 0.96f});
    draw_rounded_rectangle(context, b, 10.0f, 10.0f, ColourF{1.0f, 1.0f, 1.0f, 0.16f}, 1.0f);
    for (const SnipBarItem& button : bar.buttons) {
        const bool hovered = hover == button.id;
        // Both choices are constants that outlive the loop, so the reference copies nothing. The
        // id indexes the table directly and has to stay below 5.
        const SnipButtonLook& look =
            hovered ? HOVERED_LOOKS[static_cast<size_t>(button.id)] : RESTING_LOOK;
        Rect r = button.rect;
        if (hovered) {
            // Only this local copy grows, so the layout's rectangle stays put under the pointer.
            // The 4-pixel gap to a neighbour shrinks to 2.5, and the icon and label shift left
            // with the edge.
            r = Rect{r.left - 1.5f, r.top - 1.5f, r.right + 1.5f, r.bottom + 1.5f};
        }
        fill_rounded_rectangle(context, r, 7.0f, 7.0f, look.fill);
        draw_rounded_rectangle(context, r, 7.0f, 7.0f, look.border, 1.2f);
        draw_snip_icon(context, button.id, Point{r.left + 16.0f, (r.top + r.bottom) / 2.0f},
                       look.ink);
        draw_text(context, snip_button_label(button.id, language), r.left + 26.0f, r.top,
                  r.right - 4.0f, r.bottom, 12.0f, look.ink, hovered, true);
    }
}

} // namespace

std::optional<SnipBarLayout> snip_bar_layout(const OverlayState& state) {
    // A new drag hides the bar even while an earlier rectangle is still marked valid.
    if (!state.snip_rect_valid || state.snip_dragging) {
        return std::nullopt;
    }
    const Rect& selected = state.snip_rect;
    // Sides are compared after rounding, in whole pixels: 15.4 counts as 15 and gets no bar, 16
    // gets one. Either side being too short is enough.
    if (nearest_integer(std::abs(selected.right - selected.left)) <= 15 ||
        nearest_integer(std::abs(selected.bottom - selected.top)) <= 15) {
        return std::nullopt;
    }
    // The bar stands by the rectangle as it is shown, on the overlay or on the zoomed display
    // that shows it.
    const Rect s = desktop_to_screen(state.view, selected);
    const Rect area = zoomed_area(state.view, selected)
                          .value_or(Rect{0.0f, 0.0f, static_cast<float>(state.width),
                                         static_cast<float>(state.height)});
    // On an area too narrow for the bar it keeps the 10-pixel left margin and runs off the
    // right edge rather than off the left.
    const float xmax = area.right - SNIP_BAR_WIDTH - 10.0f;
    // The bar lines up with the selection's left edge until it would pass the right margin. On an
    // area from 0 to 1920, xmax is 1454, so a selection starting at 1700 gets its bar at 1454.
    const float x =
        std::max(std::min(xmax, std::max(area.left + 10.0f, s.left)), area.left + 10.0f);
    // The bar goes 8 pixels below the selection, or over it when there is no room. With the area's
    // bottom at 1080, a selection ending at 1070 asks for 1078 and gets 1030.
    const float y = std::max(std::min(s.bottom + 8.0f, area.bottom - SNIP_BAR_HEIGHT - 10.0f),
                             area.top + 10.0f);
    SnipBarLayout layout;
    layout.bar = Rect{x, y, x + SNIP_BAR_WIDTH, y + SNIP_BAR_HEIGHT};
    // Copy and Cancel at the ends are 88 wide, the buttons between them 84, 4 apart.
    const float lefts[5] = {6.0f, 98.0f, 186.0f, 274.0f, 362.0f};
    const float rights[5] = {94.0f, 182.0f, 270.0f, 358.0f, 450.0f};
    // The position doubles as the button's id, so the enum's numeric order sets the order on the
    // bar.
    for (uint8_t i = 0; i < 5; ++i) {
        layout.buttons.push_back(SnipBarItem{
            static_cast<SnipBarButton>(i), Rect{x + lefts[i], y + 4.0f, x + rights[i], y + 36.0f}});
    }
    return layout;
}

void draw_snip_overlay(RenderContext& context, const OverlayState& state) {
    const float w = static_cast<float>(state.width);
    const float h = static_cast<float>(state.height);
    std::optional<Rect> selection; // desktop coordinates
    // A finished rectangle wins over a drag in progress.
    if (state.snip_rect_valid) {
        selection = state.snip_rect;
    } else if (state.snip_dragging) {
        // Dragging up or left puts the pointer before the start, and the bands below need left and
        // top to be the smaller edges.
        selection = normalized_rect(state.snip_drag_start, desktop_pointer(state));
    }
    if (!selection) {
        fill_rectangle(context, Rect{0.0f, 0.0f, w, h}, ColourF{0.0f, 0.0f, 0.0f, 0.35f});
        const Point p = prompt_anchor(state);
        draw_text(context, snip_text(SnipText::prompt, state.ui.language), p.x - 250.0f, p.y,
                  p.x + 250.0f, p.y + 40.0f, 16.0f, ColourF{1.0f, 1.0f, 1.0f, 0.9f}, true, true);
        return;
    }
    // On a zoomed display the selection is shown as far as the display reaches, no further.
    const std::optional<Rect> area = zoomed_area(state.view, *selection);
    Rect s = desktop_to_screen(state.view, *selection);
    if (area) {
        // Clamping each edge by itself keeps the frame on the display, so the dimming bands cover
        // everything beyond it.
        s = Rect{std::clamp(s.left, area->left, area->right),
                 std::clamp(s.top, area->top, area->bottom),
                 std::clamp(s.right, area->left, area->right),
                 std::clamp(s.bottom, area->top, area->bottom)};
    }
    const ColourF dim{0.0f, 0.0f, 0.0f, 0.45f};
    // The bands must not overlap, or the translucent black would darken twice. The upper and lower
    // ones take the full width; the side ones fill only the height between them.
    fill_rectangle(context, Rect{0.0f, 0.0f, w, s.top}, dim);
    fill_rectangle(context, Rect{0.0f, s.bottom, w, h}, dim);
    fill_rectangle(context, Rect{0.0f, s.top, s.left, s.bottom}, dim);
    fill_rectangle(context, Rect{s.right, s.top, w, s.bottom}, dim);
    if (area) {
        // Set after the bands, which cover the whole overlay, and removed before the bar, so it
        // limits just the frame and the label.
        push_clip(context, *area);
    }
    draw_rectangle(context, s, ColourF{0.04f, 0.52f, 1.0f, 0.95f}, 2.0f);

    // The label is 24 high with a 4-pixel gap: a top of 100 puts it at 72 to 96. A top of 20
    // leaves no room, so it goes below.
    const float label_top = s.top < 30.0f ? s.bottom + 4.0f : s.top - 28.0f;
    const Rect label_box{s.left, label_top, s.left + 110.0f, label_top + 24.0f};
    fill_rounded_rectangle(context, label_box, 6.0f, 6.0f, ColourF{0.10f, 0.12f, 0.16f, 0.9f});
    draw_text(context, snip_size_label(*selection), label_box.left, label_box.top, label_box.right,
              label_box.bottom, 11.0f, ColourF{1.0f, 1.0f, 1.0f, 1.0f}, true, true);
    if (area) {
        pop_clip(context);
    }

    // During a drag this is empty, so the frame and label appear without buttons.
    if (const auto bar = snip_bar_layout(state)) {
        draw_snip_bar(context, *bar, state.snip_bar_hover, state.ui.language);
    }
}

// Absolute differences make the order of the edges irrelevant. Each side is rounded after
// subtracting: 10.2 to 650.4 reads as 640.
std::string snip_size_label(const Rect& selection) {
    return std::to_string(nearest_integer(std::abs(selection.right - selection.left))) +
           " \u00d7 " +
           std::to_string(nearest_integer(std::abs(selection.bottom - selection.top))) + " px";
}

} // namespace zeplar
