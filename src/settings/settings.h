#pragma once
// The settings record, its file, its defaults, the process-wide copy and the tool keys.
#include "base/colour.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zeplar {

enum class Language : uint8_t { Hungarian = 0, English = 1 };

// One key character per tool, in file order: freehand, line, arrow, rectangle,
// filled_rectangle, circle, badge, curve, text, blur, snip, pipette.
struct KeyBindings {
    std::array<char32_t, 12> keys = {U'P', U'L', U'A', U'R', U'M', U'C',
                                     U'N', U'V', U'T', U'X', U'S', U'I'};
};

struct SettingsRecord {
    Language language = Language::Hungarian;
    std::string global_hotkey = "Ctrl+2";
    bool autostart = false;
    bool check_updates = true;
    Rgb last_color = {255, 59, 48};
    float last_thickness = 4.0f;
    KeyBindings keybindings;
};

// Built from the first readable settings file, or the defaults. Never fails.
SettingsRecord load_settings();

// Replaces the cached copy, brings the start-with-Windows value into line, writes the file.
void save_settings(const SettingsRecord& record);

// A copy of the cached record, loading it first when there is none.
SettingsRecord current_settings();

} // namespace zeplar
