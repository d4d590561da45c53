#pragma once
// A snipped picture pinned over the desktop: its place and scale, the wheel's steps around
// the pointer, the fading scale label, its menu, and the list of open pins. The window is the
// platform's (pin_seam.h); its procedure hands each message to a handler here.
#include "base/clock.h"
#include "base/texts.h"
#include "ui/pin_seam.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zeplar {

// The scales the wheel steps through, in percent; a pin opens at 100.
inline constexpr std::array<uint16_t, 12> PIN_SCALES = {25,  33,  50,  67,  75,  100,
                                                        125, 150, 200, 250, 300, 400};
inline constexpr size_t PIN_FULL_SCALE = 5;
static_assert(PIN_SCALES[PIN_FULL_SCALE] == 100);
// Above 100 % a scale is refused where the shown picture would have a side longer than this
// or more pixels than PIN_MAX_PIXELS: the window's buffers stay within reason.
inline constexpr uint32_t PIN_MAX_SIDE = 8192;
inline constexpr uint64_t PIN_MAX_PIXELS = uint64_t{4096} * 4096;
// The window is the picture grown by this on every side: a 1-pixel frame, then the shadow.
inline constexpr int32_t PIN_MARGIN = 6;
// The frame's colour, the snip selection's accent, opaque: blue, green, red.
inline constexpr std::array<uint8_t, 3> PIN_FRAME_BGR = {255, 133, 10};
// The label shows whole for a while after the last notch, then fades out.
inline constexpr Millis PIN_LABEL_HOLD{700};
inline constexpr Millis PIN_LABEL_FADE{500};
inline constexpr uint32_t PIN_FADE_TIMER_ID = 1;
inline constexpr uint32_t PIN_FADE_PERIOD_MS = 30;
inline constexpr int32_t PIN_WHEEL_NOTCH = 120;

struct PinSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PinSize&, const PinSize&) = default;
};

// The picture's top-left corner on the desktop, unrounded: steps of the wheel there and
// back again bring the picture back to the same place.
struct PinCorner {
    double x = 0.0;
    double y = 0.0;
};

struct Pin {
    WindowHandle window = nullptr;
    PinPicture picture; // its own copy, at 100 %
    // The picture's top-left corner on the virtual desktop.
    int32_t left = 0;
    int32_t top = 0;
    PinCorner corner;              // the same, unrounded, as the wheel left it
    size_t scale = PIN_FULL_SCALE; // into PIN_SCALES
    int32_t wheel_rest = 0;        // the part of a notch a fine-grained wheel has turned
    bool dragging = false;
    ScreenPoint drag_from; // the pointer at the press
    int32_t left_at_press = 0;
    int32_t top_at_press = 0;
    std::optional<TimePoint> label_since; // the last notch, while the label shows
    float label_shown = 0.0f;             // the label's opacity in the picture on screen
    PinPicture scaled;                    // the picture at its scale, as shown
    PinPicture label;                     // the scale label's pixels
    // While its Save As dialog is open the pin stays: a close asked meanwhile waits for the
    // dialog to return.
    bool busy = false;
    bool close_pending = false;
};

struct PinList {
    std::vector<std::unique_ptr<Pin>> pins; // the order they were opened in
};

// The program's open pins.
extern PinList PINS;

uint16_t pin_percent(const Pin& pin);

// The picture's size at a scale, each side rounded (halves away from zero) and at least 1.
PinSize scaled_size(PinSize full, uint16_t percent);

// The scale `notches` wheel notches away from `from` (positive: larger), kept within
// PIN_SCALES; larger scales the picture would be too large at are left out.
size_t step_scale(PinSize full, size_t from, int32_t notches);

// Where the picture's top-left corner goes when its scale changes by `ratio` (the new over the
// old), so that the point of the picture under the pointer stays under it.
PinCorner scale_around(PinCorner corner, double ratio, ScreenPoint pointer);

// The label's opacity `now`: whole for PIN_LABEL_HOLD after `since`, then falling evenly to
// 0 over PIN_LABEL_FADE; 0 without a label.
float pin_label_opacity(std::optional<TimePoint> since, TimePoint now);

// The pin's menu, top to bottom.
std::array<PinMenuItem, 4> pin_menu(Language language);

// The picture at another size: each pixel of a larger one repeats its nearest source pixel,
// each pixel of a smaller one is the mean of the source pixels it covers. Opaque.
PixelBuffer scale_picture(const PinPicture& picture, PinSize size);

// The window's premultiplied picture: the shown picture at (PIN_MARGIN, PIN_MARGIN), the frame
// around it, the soft shadow outside the frame, and the label over the picture's middle at
// `label_opacity`.
PixelBuffer compose_pin_window(const PinPicture& shown, const PinPicture& label,
                               float label_opacity);

// Opens a pin of the picture with its top-left corner at (left, top) on the desktop, shown
// without taking the focus. Null when its window cannot be made or memory runs out.
Pin* open_pin(PinList& list, PinPicture picture, int32_t left, int32_t top);
// Closes the pin's window and forgets it; while its Save As dialog is open, once that returns.
void close_pin(PinList& list, Pin& pin);
void close_all_pins(PinList& list);
// The system destroyed the pin's window (the program is ending): the pin is forgotten.
void forget_pin(PinList& list, Pin& pin);

// The handlers of the pin's window: points on the virtual desktop, keys as virtual-key codes.
// A press, a double click, a key and the menu may close the pin: the pin is not to be used
// after them.
void on_pin_button_down(PinList& list, Pin& pin, ScreenPoint pointer, bool double_click);
// button_held: the left button is down during the move. A drag goes on while it is, even
// after the capture was lost (as activation can take it under some window systems), and ends
// at the first move without it.
void on_pin_pointer_move(Pin& pin, ScreenPoint pointer, bool button_held);
void on_pin_button_up(Pin& pin);
// delta: the signed wheel delta, PIN_WHEEL_NOTCH a notch.
void on_pin_wheel(Pin& pin, int16_t delta, ScreenPoint pointer, TimePoint now);
void on_pin_key_down(PinList& list, Pin& pin, uint32_t key, bool control);
void on_pin_menu(PinList& list, Pin& pin, ScreenPoint pointer);
void on_pin_timer(Pin& pin, TimePoint now);
void run_pin_command(PinList& list, Pin& pin, PinCommand command);

} // namespace zeplar
