/*
 * Builds what the tray shows as plain data: a tooltip string and an ordered list of menu items,
 * both made from a settings record and a table of Hungarian and English pairs. No call to Windows
 * is made here. Item texts keep single ampersands, so the code that fills a real menu must pass
 * each through menu_item_text.
 */
#include "app/tray_menu.h"

#include "base/texts.h"
#include "base/utf8.h"
#include "ui/ui_texts.h"

#include <array>

namespace zeplar {

namespace {

// Each value is an index into TEXTS, so both must keep the same order, and count stays last
// because it sizes the table.
enum class TrayText : uint8_t { tooltip, start_drawing, guide, autostart, exit, count };

// Settings, updates and About read as on the toolbar's menu and come from its table.
constexpr std::array<TextPair, static_cast<size_t>(TrayText::count)> TEXTS = {{
    {"Zeplar – Képernyő rajzoló és jegyzetelő ({})", "Zeplar – Screen Annotation & Drawing ({})"},
    {"Rajzolás indítása ({})", "Start Drawing ({})"},
    {"Útmutató és billentyűk (F1)", "Guide & Shortcuts (F1)"},
    {"Indítás a Windows-zal", "Start with Windows"},
    {"Kilépés", "Exit"},
}};
static_assert(every_text_filled(TEXTS));

std::string_view tray_text(TrayText text, Language language) {
    return pick(TEXTS[static_cast<size_t>(text)], language);
}

} // namespace

std::u16string tray_tooltip(const SettingsRecord& settings) {
    std::u16string tip = utf8_to_utf16(
        format_text(tray_text(TrayText::tooltip, settings.language), {settings.global_hotkey}));
    // 127 units plus the terminator fill the 128 places of the icon's tip buffer; set_tip copies
    // without a length check and relies on this cut.
    if (tip.size() > 127) {
        tip.resize(127);
    }
    return tip;
}

std::vector<TrayMenuItem> tray_menu_items(const SettingsRecord& settings, bool autostart_on) {
    const Language language = settings.language;
    const auto text = [language](TrayText id) { return std::string(tray_text(id, language)); };
    const auto shared = [language](UiText id) { return std::string(ui_text(id, language)); };
    return {
        {ID_TRAY_START_DRAWING,
         format_text(tray_text(TrayText::start_drawing, language), {settings.global_hotkey}),
         false},
        {0, "", false},
        {ID_TRAY_SETTINGS, shared(UiText::settings), false},
        {ID_TRAY_CHECK_UPDATES, shared(UiText::check_updates), false},
        {ID_TRAY_GUIDE, text(TrayText::guide), false},
        {ID_TRAY_ABOUT, shared(UiText::about), false},
        {0, "", false},
        {ID_TRAY_AUTOSTART, text(TrayText::autostart), autostart_on},
        {0, "", false},
        {ID_TRAY_EXIT, text(TrayText::exit), false},
    };
}

std::string menu_item_text(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (const char c : shown) {
        // Going byte by byte is sound in UTF-8, where an ampersand's byte never occurs inside a
        // longer character.
        if (c == '&') {
            out += '&';
        }
        out += c;
    }
    return out;
}

} // namespace zeplar
