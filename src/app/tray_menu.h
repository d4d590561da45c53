#pragma once
// The tray icon's tooltip and context menu, in the settings' language.
#include "settings/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

inline constexpr uint32_t WM_TRAYICON_MESSAGE = 0x0400 + 100; // WM_USER + 100

enum TrayCommand : uint32_t {
    ID_TRAY_START_DRAWING = 1001,
    ID_TRAY_SETTINGS = 1002,
    ID_TRAY_CHECK_UPDATES = 1003,
    ID_TRAY_GUIDE = 1004,
    ID_TRAY_ABOUT = 1005,
    ID_TRAY_AUTOSTART = 1006,
    ID_TRAY_EXIT = 1007,
};

struct TrayMenuItem {
    uint32_t id = 0; // 0 for a separator
    std::string text;
    bool checked = false;
};

// Title, a blank and the hotkey label in parentheses, in UTF-16 cut to 127 units.
std::u16string tray_tooltip(const SettingsRecord& settings);

// The context menu from top to bottom, each item's text as it is shown; the
// start-with-Windows item is checked when on.
std::vector<TrayMenuItem> tray_menu_items(const SettingsRecord& settings, bool autostart_on);

// A shown text as a Windows menu takes it: there an ampersand marks the next letter as the
// item's mnemonic, so every shown one is doubled ("Guide & Shortcuts" stays whole).
std::string menu_item_text(std::string_view shown);

} // namespace zeplar
