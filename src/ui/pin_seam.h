#pragma once
// Seam: the window a pinned picture floats in, and its menu.
#include "base/handles.h"
#include "capture/screen.h"
#include "overlay/window.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zeplar {

struct Pin;

// A picture, blue first, rows top to bottom.
struct PinPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBuffer pixels;
};

enum class PinCommand : uint8_t { copy, save_png, close, close_all };

struct PinMenuItem {
    PinCommand command = PinCommand::copy;
    std::string_view text;
};

// A borderless top-most window at (x, y) of that size for the pin: in no task bar, taking
// the focus only when clicked, hidden until its first picture. Its messages go to the pin's
// handlers. Null when it cannot be made.
WindowHandle create_pin_window(Pin& pin, int32_t x, int32_t y, uint32_t width, uint32_t height);
// Shows the window at (x, y) with that size and picture: premultiplied blue, green, red,
// alpha, width x height. False when the system did not take it.
bool show_pin_window(WindowHandle window, int32_t x, int32_t y, uint32_t width, uint32_t height,
                     const PixelBuffer& premultiplied);
void move_pin_window(WindowHandle window, int32_t x, int32_t y);
void destroy_pin_window(WindowHandle window);

// The scale label: the text in white on its dark box, opaque; an empty picture when it
// cannot be drawn.
PinPicture draw_pin_label(std::string_view text);

// The menu at the pointer, the items top to bottom; the chosen one, or none when the menu
// was closed without a choice.
std::optional<PinCommand> show_pin_menu(WindowHandle window, ScreenPoint at,
                                        std::span<const PinMenuItem> items);

} // namespace zeplar
