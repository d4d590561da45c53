#include "app/tray_menu.h"

#include "base/utf8.h"

namespace zeplar {

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::u16string tray_tooltip(const SettingsRecord& settings) {
    const std::string title = settings.language == Language::English
                                  ? "Zeplar – Screen Annotation & Drawing"
                                  : "Zeplar – Képernyő rajzoló és jegyzetelő";
    std::u16string tip = utf8_to_utf16(title + " (" + settings.global_hotkey + ")");
    if (tip.size() > 127) {
        tip.resize(127);
    }
    return tip;
}

std::vector<TrayMenuItem> tray_menu_items(const SettingsRecord& settings, bool autostart_on) {
    const bool en = settings.language == Language::English;
    const auto pick = [en](const char* english, const char* hungarian) {
        return std::string(en ? english : hungarian);
    };
    return {
        {ID_TRAY_START_DRAWING,
         pick("Start Drawing", "Rajzolás indítása") + " (" + settings.global_hotkey + ")", false},
        {0, "", false},
        {ID_TRAY_SETTINGS, pick("Settings...", "Beállítások..."), false},
        {ID_TRAY_CHECK_UPDATES, pick("Check for Updates...", "Frissítések keresése..."), false},
        {ID_TRAY_GUIDE, pick("Guide & Shortcuts (F1)", "Útmutató és billentyűk (F1)"), false},
        {ID_TRAY_ABOUT, pick("About", "Névjegy"), false},
        {0, "", false},
        {ID_TRAY_AUTOSTART, pick("Start with Windows", "Indítás a Windows-zal"), autostart_on},
        {0, "", false},
        {ID_TRAY_EXIT, pick("Exit", "Kilépés"), false},
    };
}

} // namespace zeplar
