/*
 * Records every pin window call as text in one shared PinWindows, which a test sets up beforehand
 * and reads afterwards. The texts and the windows they were made for go into two parallel lists,
 * so an index in one fits the other. The hooks during_create and during_menu run inside the call,
 * after it is recorded and before its result is settled, so a hook can still change that result.
 */
#include "fake_pin.h"

#include <cstdint>

namespace zeplar {

namespace {

void record(WindowHandle window, std::string call) {
    fake::pin_windows().calls.push_back(std::move(call));
    fake::pin_windows().call_windows.push_back(window);
}

std::string place(int32_t x, int32_t y) {
    return std::to_string(x) + " " + std::to_string(y);
}

} // namespace

fake::PinWindows& fake::pin_windows() {
    static PinWindows windows;
    return windows;
}

void fake::reset_pin_windows() {
    pin_windows() = PinWindows{};
}

WindowHandle create_pin_window(Pin& pin, int32_t x, int32_t y, uint32_t width, uint32_t height) {
    fake::PinWindows& w = fake::pin_windows();
    // Kept outside PinWindows, so a reset does not restart the numbers and a window from an
    // earlier test never equals a new one. A refused create uses up a number too.
    static uintptr_t next = 0x9100;
    const auto window = reinterpret_cast<WindowHandle>(next++);
    record(window, "create " + place(x, y) + " " + place(int32_t(width), int32_t(height)));
    if (w.during_create) {
        w.during_create();
    }
    if (!w.windows_open) {
        return nullptr;
    }
    // Reached only when a window is handed out: a refused create shows in calls but leaves no pin
    // here.
    w.created_for.push_back(&pin);
    return window;
}

bool show_pin_window(WindowHandle window, int32_t x, int32_t y, uint32_t width, uint32_t height,
                     const PixelBuffer& premultiplied) {
    record(window, "show " + place(x, y) + " " + place(int32_t(width), int32_t(height)));
    fake::pin_windows().shown = premultiplied;
    return true;
}

void move_pin_window(WindowHandle window, int32_t x, int32_t y) {
    record(window, "move " + place(x, y));
}

void destroy_pin_window(WindowHandle window) {
    record(window, "destroy");
}

PinPicture draw_pin_label(std::string_view text) {
    fake::PinWindows& w = fake::pin_windows();
    // A label belongs to no window; the null keeps the two lists the same length.
    record(nullptr, "label " + std::string(text));
    // A label of one colour, so that a test finds it in the picture.
    PinPicture label{w.label_width, w.label_height,
                     PixelBuffer(size_t{w.label_width} * w.label_height * 4, 0)};
    for (size_t i = 0; i < label.pixels.size(); i += 4) {
        label.pixels[i] = 40, label.pixels[i + 1] = 30, label.pixels[i + 2] = 20,
        label.pixels[i + 3] = 255;
    }
    return label;
}

std::optional<PinCommand> show_pin_menu(WindowHandle window, ScreenPoint at,
                                        std::span<const PinMenuItem> items) {
    fake::PinWindows& w = fake::pin_windows();
    record(window, "menu " + place(at.x, at.y));
    // Cleared first, so that the list holds the last menu only, and filled before the hook, which
    // can read it.
    w.menu_texts.clear();
    for (const PinMenuItem& item : items) {
        w.menu_texts.emplace_back(item.text);
    }
    if (w.during_menu) {
        w.during_menu();
    }
    return w.menu_choice;
}

} // namespace zeplar
