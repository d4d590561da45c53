#pragma once
// The pinned pictures' windows and menu, made up and recorded.
#include "ui/pin_seam.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zeplar::fake {

struct PinWindows {
    bool windows_open = true;              // false: create_pin_window fails
    std::optional<PinCommand> menu_choice; // what the menu answers
    std::function<void()> during_menu;     // runs while the menu is "open"
    std::function<void()> during_create;   // runs as a window is made
    uint32_t label_width = 40;             // the label's size
    uint32_t label_height = 20;

    // "create X Y W H", "show X Y W H", "move X Y", "destroy", "label TEXT", "menu X Y", in
    // order, with the window they were for.
    std::vector<std::string> calls;
    std::vector<WindowHandle> call_windows;
    std::vector<Pin*> created_for;
    PixelBuffer shown; // the last picture shown
    std::vector<std::string> menu_texts;
};

PinWindows& pin_windows();
void reset_pin_windows();

} // namespace zeplar::fake
