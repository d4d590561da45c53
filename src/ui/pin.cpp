/*
 * Shows snipped pictures in small desktop windows that can be dragged, zoomed with the wheel,
 * copied, saved and closed. The handlers change a Pin's place, scale or label, then move the
 * window or have its picture composed again from those fields. A PinList owns the pins, and
 * closing one destroys its Pin, so a handler must not touch the pin after a call that may close
 * it. While a dialog or menu runs, the busy flag turns a close into a pending one, which the code
 * that set the flag carries out afterwards.
 */
#include "ui/pin.h"

#include "base/rounding.h"
#include "capture/export_seam.h"
#include "capture/export_texts.h"
#include "capture/image_export.h"
#include "settings/settings.h"
#include "ui/pin_texts.h"
#include "ui/ui_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace zeplar {

// The functions below work on the list they are handed and do not read this one themselves.
PinList PINS;

namespace {

constexpr uint32_t KEY_ESCAPE = 27;
// The virtual-key code of a letter is its upper-case ASCII value, whatever the state of Shift.
constexpr uint32_t KEY_C = 'C';
constexpr char CAPTION[] = "Zeplar";
// The shadow falls this far below the frame and reaches this far beyond it, darkest at its
// inner edge.
constexpr float SHADOW_DROP = 2.0f;
// The margin less the 1-pixel frame, 5 pixels, so that at the sides the shadow fades out just at
// the window's edge.
constexpr float SHADOW_REACH = static_cast<float>(PIN_MARGIN) - 1.0f;
constexpr float SHADOW_ALPHA = 0.35f * 255.0f;

// Read afresh at each use, so a changed language shows in the next label, menu or message of a pin
// already open.
Language pin_language() {
    return current_settings().language;
}

PinSize full_size(const Pin& pin) {
    return PinSize{pin.picture.width, pin.picture.height};
}

// Both limits are inclusive: 8192 x 2048 is exactly PIN_MAX_PIXELS and passes. The product is
// taken in 64 bits so that it cannot wrap before the comparison.
bool too_large(PinSize full, uint16_t percent) {
    const PinSize s = scaled_size(full, percent);
    return s.width > PIN_MAX_SIDE || s.height > PIN_MAX_SIDE ||
           uint64_t{s.width} * s.height > PIN_MAX_PIXELS;
}

// At 100 % the picture itself is shown, without a second copy of it.
const PinPicture& shown_picture(const Pin& pin) {
    // At 100 % the scaled picture is left empty, so drawing code has to come through here instead
    // of reading it directly.
    return pin.scale == PIN_FULL_SCALE ? pin.picture : pin.scaled;
}

// Throws std::bad_alloc when the window's picture cannot be had.
void draw_pin(const Pin& pin) {
    const PinPicture& shown = shown_picture(pin);
    const PixelBuffer composed = compose_pin_window(shown, pin.label, pin.label_shown);
    // Place, size and pixels go out together, all derived from the shown picture, so the picture's
    // corner lands on (left, top) with the margin outside it.
    show_pin_window(pin.window, pin.left - PIN_MARGIN, pin.top - PIN_MARGIN,
                    shown.width + 2 * PIN_MARGIN, shown.height + 2 * PIN_MARGIN, composed);
}

// For the handlers, which have already updated the pin and can live with a stale window. open_pin
// calls draw_pin itself because it must know of the failure.
void draw_pin_if_possible(const Pin& pin) {
    try {
        draw_pin(pin);
    } catch (const std::bad_alloc&) {
        // The window keeps its last picture.
    }
}

// Matches by address and destroys the Pin, so the caller's reference is dead afterwards. A pin
// that is not in the list removes nothing.
void erase_pin(PinList& list, const Pin& pin) {
    std::erase_if(list.pins, [&](const std::unique_ptr<Pin>& p) { return p.get() == &pin; });
}

void tell(const Pin& pin, const std::string& text) {
    show_warning_box(pin.window, text, CAPTION);
}

// Copies the picture at 100 %, whatever scale is on screen.
void copy_pin(const Pin& pin) {
    const PinPicture& p = pin.picture;
    if (!copy_image_to_clipboard(pin.window, p.width, p.height, p.pixels)) {
        tell(pin, std::string(export_message(ExportMessage::copy_failed, pin_language())));
    }
}

void save_pin(PinList& list, Pin& pin) {
    const Language language = pin_language();
    const PinPicture& p = pin.picture;
    // The dialog can let other messages in. With busy set, a close asked for meanwhile is only
    // noted, and the picture being saved stays alive.
    pin.busy = true;
    SaveResult result;
    try {
        result = save_png(pin.window, snip_file_name(local_time_now(), SaveKind::png, language),
                          p.width, p.height, red_first(p.pixels));
    } catch (const std::bad_alloc&) {
        // Running out of memory while the name or the reordered pixels are made becomes an
        // ordinary failed result, reported by the same message as the others.
        result = save_failed(SaveReason::not_enough_memory);
    }
    pin.busy = false;
    if (result.status == SaveStatus::failed) {
        tell(pin, save_failed_message(save_failure_reason(result, language), language));
    }
    // Has to come last, and after busy is cleared: with the flag still set close_pin would only
    // note the request again, and once it goes through the pin is gone.
    if (pin.close_pending) {
        close_pin(list, pin);
    }
}

} // namespace

uint16_t pin_percent(const Pin& pin) {
    return PIN_SCALES[pin.scale];
}

PinSize scaled_size(PinSize full, uint16_t percent) {
    // The floor of 1 keeps thin pictures visible: a side of 1 at 25 % is 0.25, which rounds to 0
    // and is raised to 1.
    auto side = [&](uint32_t v) {
        return static_cast<uint32_t>(
            std::max<int64_t>(1, nearest_integer(static_cast<double>(v) * percent / 100.0)));
    };
    return PinSize{side(full.width), side(full.height)};
}

size_t step_scale(PinSize full, size_t from, int32_t notches) {
    const int64_t last = static_cast<int64_t>(PIN_SCALES.size()) - 1;
    size_t to =
        static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(from) + notches, 0, last));
    // Walks back to the largest step that fits. A 3000 x 2000 picture turned three notches up from
    // 100 % aims at 200 %, 24 million pixels, and settles on 150 %, 13.5 million. Steps down and
    // scales up to 100 % are not checked, so a large picture can still be shown whole.
    while (to > PIN_FULL_SCALE && to > from && too_large(full, PIN_SCALES[to])) {
        --to;
    }
    return notches > 0 ? std::max(to, from) : to;
}

PinCorner scale_around(PinCorner corner, double ratio, ScreenPoint pointer) {
    // The pointer's distance from the corner grows by the ratio. With the corner at 100, the
    // pointer at 300 and a ratio of 1.5, the 200 pixels between them become 300 and the corner
    // moves to 0.
    return PinCorner{pointer.x - (pointer.x - corner.x) * ratio,
                     pointer.y - (pointer.y - corner.y) * ratio};
}

float pin_label_opacity(std::optional<TimePoint> since, TimePoint now) {
    if (!since) {
        return 0.0f;
    }
    // In whole milliseconds: at 950 the label is 250 into its 500 of fading, which gives 0.5. The
    // hold returns exactly 1, which on_pin_timer relies on to skip redraws.
    const auto age = std::chrono::duration_cast<Millis>(now - *since);
    if (age <= PIN_LABEL_HOLD) {
        return 1.0f;
    }
    if (age >= PIN_LABEL_HOLD + PIN_LABEL_FADE) {
        return 0.0f;
    }
    return 1.0f - static_cast<float>((age - PIN_LABEL_HOLD).count()) /
                      static_cast<float>(PIN_LABEL_FADE.count());
}

std::array<PinMenuItem, 4> pin_menu(Language language) {
    return {{
        {PinCommand::copy, ui_text(UiText::copy, language)},
        {PinCommand::save_png, pin_text(PinText::save_png, language)},
        {PinCommand::close, pin_text(PinText::close, language)},
        {PinCommand::close_all, pin_text(PinText::close_all, language)},
    }};
}

PixelBuffer scale_picture(const PinPicture& picture, PinSize size) {
    // For each side, the source pixels each shown pixel takes: its nearest one when the side
    // grows, the ones it covers when it shrinks.
    auto spans = [](uint32_t from, uint32_t to) {
        // Half-open ranges of source indices, worked out once per side and then combined for each
        // pixel.
        std::vector<std::pair<uint32_t, uint32_t>> out(to);
        for (uint32_t i = 0; i < to; ++i) {
            if (to >= from) {
                // Takes the source pixel under the shown pixel's centre, (i + 0.5) * from / to, in
                // integers. From 2 to 3 pixels the sources are 0, 1, 1.
                const auto s =
                    static_cast<uint32_t>((uint64_t{i} * 2 + 1) * from / (uint64_t{to} * 2));
                out[i] = {s, s + 1};
            } else {
                // The start is rounded down and the end up, so a partly covered source pixel
                // counts in full on both sides. From 5 to 2 pixels the ranges are 0 to 3 and 2 to
                // 5, sharing pixel 2.
                const auto s = static_cast<uint32_t>(uint64_t{i} * from / to);
                const auto e = static_cast<uint32_t>((uint64_t{i + 1} * from + to - 1) / to);
                out[i] = {s, std::max(e, s + 1)};
            }
        }
        return out;
    };
    const auto columns = spans(picture.width, size.width);
    const auto rows = spans(picture.height, size.height);
    PixelBuffer out(size_t{size.width} * size.height * 4);
    const uint8_t* src = picture.pixels.data();
    uint8_t* dst = out.data();
    for (const auto& [top, bottom] : rows) {
        for (const auto& [left, right] : columns) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t y = top; y < bottom; ++y) {
                const uint8_t* p = src + (size_t{y} * picture.width + left) * 4;
                for (uint32_t x = left; x < right; ++x, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const uint32_t count = (bottom - top) * (right - left);
            for (int c = 0; c < 3; ++c) {
                // Adding half the count rounds the mean to the nearest value instead of down.
                dst[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            }
            dst[3] = 255;
            dst += 4;
        }
    }
    return out;
}

PixelBuffer compose_pin_window(const PinPicture& shown, const PinPicture& label,
                               float label_opacity) {
    const int32_t m = PIN_MARGIN;
    const int32_t w = static_cast<int32_t>(shown.width);
    const int32_t h = static_cast<int32_t>(shown.height);
    const int32_t ww = w + 2 * m;
    const int32_t wh = h + 2 * m;
    // Starts out wholly transparent. The shadow pass relies on these zeros, since it writes alpha
    // alone and leaves the colour black.
    PixelBuffer out(size_t(ww) * size_t(wh) * 4, 0);
    auto at = [&](int32_t x, int32_t y) {
        return out.data() + (size_t(y) * size_t(ww) + size_t(x)) * 4;
    };

    // The shadow: black, premultiplied, fading with the distance from the frame moved down.
    const float sl = static_cast<float>(m - 1);
    // The shadow's rectangle is the frame's outer edge moved down by SHADOW_DROP, so it shows more
    // below the picture than above it.
    const float st = static_cast<float>(m - 1) + SHADOW_DROP;
    const float sr = static_cast<float>(m + w + 1);
    const float sb = static_cast<float>(m + h + 1) + SHADOW_DROP;
    for (int32_t y = 0; y < wh; ++y) {
        const bool frame_rows = y >= m - 1 && y < m + h + 1;
        for (int32_t x = 0; x < ww; ++x) {
            if (frame_rows && x >= m - 1 && x < m + w + 1) {
                // With the loop's own step this resumes at m + w + 1, the first column right of
                // the frame.
                x = m + w; // the frame and the picture are drawn below
                continue;
            }
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            const float dx = std::max({sl - cx, 0.0f, cx - sr});
            const float dy = std::max({st - cy, 0.0f, cy - sb});
            // Falls from 1 at the rectangle's edge to 0 at SHADOW_REACH and is squared below for a
            // soft end. Half a pixel out it is 0.9, giving an alpha of 72.
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / SHADOW_REACH);
            at(x, y)[3] = static_cast<uint8_t>(std::lround(SHADOW_ALPHA * fall * fall));
        }
    }

    // The frame, then the picture inside it, opaque.
    for (int32_t y = m - 1; y < m + h + 1; ++y) {
        for (int32_t x = m - 1; x < m + w + 1; ++x) {
            if (y == m - 1 || y == m + h || x == m - 1 || x == m + w) {
                uint8_t* p = at(x, y);
                p[0] = PIN_FRAME_BGR[0];
                p[1] = PIN_FRAME_BGR[1];
                p[2] = PIN_FRAME_BGR[2];
                p[3] = 255;
            }
        }
    }
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = at(m, m + y);
        // Relies on the pixels being exactly width * height * 4 bytes, which open_pin checks and
        // scale_picture produces.
        std::memcpy(row, shown.pixels.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
        for (int32_t x = 0; x < w; ++x) {
            row[size_t(x) * 4 + 3] = 255;
        }
    }

    // The label over the picture's middle, as far as the window reaches.
    if (label_opacity <= 0.0f || label.width == 0 || label.height == 0) {
        return out;
    }
    const float a = std::min(label_opacity, 1.0f);
    const int32_t lw = static_cast<int32_t>(label.width);
    const int32_t lh = static_cast<int32_t>(label.height);
    // Negative when the label is wider than the window; the loops below then start at 0 and skip
    // the label's overhang.
    const int32_t lx = m + (w - lw) / 2;
    const int32_t ly = m + (h - lh) / 2;
    for (int32_t y = std::max(0, ly); y < std::min(wh, ly + lh); ++y) {
        for (int32_t x = std::max(0, lx); x < std::min(ww, lx + lw); ++x) {
            const uint8_t* l =
                label.pixels.data() + (size_t(y - ly) * size_t(lw) + size_t(x - lx)) * 4;
            uint8_t* p = at(x, y);
            for (int c = 0; c < 3; ++c) {
                // The label counts as opaque and its own alpha is not read. Mixing it into
                // premultiplied pixels by the same factor as the alpha below keeps the result
                // premultiplied, over the shadow too.
                p[c] = static_cast<uint8_t>(std::lround(p[c] * (1.0f - a) + l[c] * a));
            }
            p[3] = static_cast<uint8_t>(std::lround(p[3] * (1.0f - a) + 255.0f * a));
        }
    }
    return out;
}

Pin* open_pin(PinList& list, PinPicture picture, int32_t left, int32_t top) {
    // The size check guards the later copying and scaling, which index the pixels by width and
    // height alone.
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != size_t{picture.width} * picture.height * 4) {
        return nullptr;
    }
    Pin* pin = nullptr;
    try {
        // The Pin lives on the heap because its window is given a reference to it before the list
        // owns it; the address stays the same when the list grows.
        auto made = std::make_unique<Pin>();
        made->picture = std::move(picture);
        made->left = left;
        made->top = top;
        made->corner = PinCorner{double(left), double(top)};
        const PinPicture& p = made->picture;
        made->window = create_pin_window(*made, left - PIN_MARGIN, top - PIN_MARGIN,
                                         p.width + 2 * PIN_MARGIN, p.height + 2 * PIN_MARGIN);
        if (!made->window) {
            return nullptr;
        }
        list.pins.push_back(std::move(made));
        pin = list.pins.back().get();
        draw_pin(*pin);
        return pin;
    } catch (const std::bad_alloc&) {
        // Set once the list owns the pin, so a failed first drawing takes both the window and the
        // entry away again.
        if (pin) {
            close_pin(list, *pin);
        }
        return nullptr;
    }
}

void close_pin(PinList& list, Pin& pin) {
    if (pin.busy) {
        pin.close_pending = true;
        return;
    }
    const WindowHandle window = pin.window;
    // Cleared before the window is destroyed, so that code running during the destruction finds no
    // handle left in the pin.
    pin.window = nullptr;
    if (window) {
        destroy_pin_window(window);
    }
    erase_pin(list, pin);
}

void close_all_pins(PinList& list) {
    // Closing erases from the list, which would upset a loop over it, so the pointers are gathered
    // first. A busy pin stays until its dialog or menu returns.
    std::vector<Pin*> open;
    for (const auto& pin : list.pins) {
        open.push_back(pin.get());
    }
    for (Pin* pin : open) {
        close_pin(list, *pin);
    }
}

void forget_pin(PinList& list, Pin& pin) {
    // The window no longer exists. With the handle cleared, a later close_pin skips destroying it
    // and just removes the entry.
    pin.window = nullptr;
    if (pin.busy) {
        pin.close_pending = true; // the dialog's return closes it
        return;
    }
    erase_pin(list, pin);
}

void on_pin_button_down(PinList& list, Pin& pin, ScreenPoint pointer, bool double_click) {
    if (double_click) {
        close_pin(list, pin);
        return;
    }
    // Moves are measured from the place and pointer at the press, not from the previous move, so
    // no error builds up during a drag.
    pin.dragging = true;
    pin.drag_from = pointer;
    pin.left_at_press = pin.left;
    pin.top_at_press = pin.top;
    capture_pointer(pin.window);
}

void on_pin_pointer_move(Pin& pin, ScreenPoint pointer, bool button_held) {
    if (!pin.dragging) {
        return;
    }
    if (!button_held) {
        on_pin_button_up(pin); // released where the pin did not hear it
        return;
    }
    const int32_t left = pin.left_at_press + (pointer.x - pin.drag_from.x);
    const int32_t top = pin.top_at_press + (pointer.y - pin.drag_from.y);
    // Returning here also keeps the unrounded corner left by the wheel; a real move replaces it
    // with whole coordinates.
    if (left == pin.left && top == pin.top) {
        return;
    }
    pin.left = left;
    pin.top = top;
    pin.corner = PinCorner{double(left), double(top)};
    move_pin_window(pin.window, left - PIN_MARGIN, top - PIN_MARGIN);
}

void on_pin_button_up(Pin& pin) {
    if (pin.dragging) {
        // Cleared before the release, so a call arriving while the capture is given up finds no
        // drag to end.
        pin.dragging = false;
        release_pointer_capture();
    }
}

void on_pin_wheel(Pin& pin, int16_t delta, ScreenPoint pointer, TimePoint now) {
    // Fine-grained wheels send parts of a notch. Two deltas of 80 make 160: one notch, with 40
    // carried over. Division truncates towards zero, so turning the other way works alike with a
    // negative rest.
    const int32_t turned = pin.wheel_rest + delta;
    const int32_t notches = turned / PIN_WHEEL_NOTCH;
    pin.wheel_rest = turned % PIN_WHEEL_NOTCH;
    if (notches == 0) {
        return;
    }
    const PinSize full = full_size(pin);
    const size_t to = step_scale(full, pin.scale, notches);
    const uint16_t percent = PIN_SCALES[to];
    // All that can run out of memory is built in locals before the first field changes, so the
    // scale, its picture and the label cannot disagree.
    try {
        PinPicture scaled;
        if (to != PIN_FULL_SCALE) {
            const PinSize size = scaled_size(full, percent);
            scaled = PinPicture{size.width, size.height, scale_picture(pin.picture, size)};
        }
        PinPicture label = draw_pin_label(pin_scale_label(percent, pin_language()));
        // The pin still holds its old scale here, as the ratio needs. At the end of the range the
        // ratio is 1 and the pin stays in place, but the label shows again.
        const PinCorner corner =
            scale_around(pin.corner, static_cast<double>(percent) / pin_percent(pin), pointer);
        // Only the window's place is rounded. The exact corner is kept for the next notch, or
        // rounding errors would add up over many steps.
        const auto left = static_cast<int32_t>(nearest_integer(corner.x));
        const auto top = static_cast<int32_t>(nearest_integer(corner.y));
        // A drag under way goes on from the new place.
        pin.left_at_press += left - pin.left;
        pin.top_at_press += top - pin.top;
        pin.left = left;
        pin.top = top;
        pin.corner = corner;
        pin.scale = to;
        pin.scaled = std::move(scaled);
        pin.label = std::move(label);
    } catch (const std::bad_alloc&) {
        return; // the pin stays as it was
    }
    pin.label_since = now;
    pin.label_shown = 1.0f;
    draw_pin_if_possible(pin);
    set_window_timer(pin.window, PIN_FADE_TIMER_ID, PIN_FADE_PERIOD_MS);
}

void on_pin_timer(Pin& pin, TimePoint now) {
    const float opacity = pin_label_opacity(pin.label_since, now);
    // The last tick stops the timer, then goes on below to drop the label and draw the pin once
    // more without it.
    if (opacity <= 0.0f) {
        kill_window_timer(pin.window, PIN_FADE_TIMER_ID);
        pin.label_since.reset();
    }
    // During the hold both are exactly 1, so ticks cost no redraw until the fade begins.
    if (opacity == pin.label_shown) {
        return;
    }
    pin.label_shown = opacity;
    if (opacity <= 0.0f) {
        pin.label = PinPicture{};
    }
    draw_pin_if_possible(pin);
}

void on_pin_key_down(PinList& list, Pin& pin, uint32_t key, bool control) {
    if (key == KEY_ESCAPE) {
        close_pin(list, pin);
    } else if (control && key == KEY_C) {
        copy_pin(pin);
    }
}

void on_pin_menu(PinList& list, Pin& pin, ScreenPoint pointer) {
    const std::array<PinMenuItem, 4> items = pin_menu(pin_language());
    pin.busy = true; // the menu's own loop may be asked to close the pins
    const std::optional<PinCommand> chosen = show_pin_menu(pin.window, pointer, items);
    // Cleared before the command runs, or choosing close would only be noted as pending.
    pin.busy = false;
    // A close asked for while the menu was open wins over the chosen command.
    if (pin.close_pending) {
        close_pin(list, pin);
        return;
    }
    if (chosen) {
        run_pin_command(list, pin, *chosen);
    }
}

void run_pin_command(PinList& list, Pin& pin, PinCommand command) {
    switch (command) {
    case PinCommand::copy:
        copy_pin(pin);
        return;
    case PinCommand::save_png:
        save_pin(list, pin);
        return;
    case PinCommand::close:
        close_pin(list, pin);
        return;
    case PinCommand::close_all:
        close_all_pins(list);
        return;
    }
}

} // namespace zeplar
