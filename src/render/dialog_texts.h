#pragma once
// Every text of the three dialogs, in Hungarian and English. The dialogs pick them by the
// language of the Settings dialog's working copy, so a language just chosen shows at once.
#include "base/texts.h"
#include "settings/settings.h"
#include "settings/tool_kind.h"

#include <array>
#include <string>
#include <string_view>

namespace zeplar {

namespace dialog_text {

// Titles and bottom buttons.
inline constexpr TextPair GUIDE_TITLE{"Zeplar – Útmutató és Gyorsbillentyűk",
                                      "Zeplar – Guide & Shortcuts"};
inline constexpr TextPair GUIDE_BUTTON{"Rendben", "Got it"};
inline constexpr TextPair SETTINGS_TITLE{"Zeplar – Beállítások", "Zeplar – Settings"};
inline constexpr TextPair SETTINGS_BUTTON{"Mentés és Bezárás", "Save & Close"};
inline constexpr TextPair ABOUT_TITLE{"Zeplar – Névjegy", "Zeplar – About"};
inline constexpr TextPair ABOUT_BUTTON{"Bezárás", "Close"};

// Guide.
inline constexpr TextPair GUIDE_ACTIVATION{"Aktiválás:", "Activation:"};
// The activation line for a hotkey label.
inline constexpr TextPair GUIDE_HOTKEY_LINE{"• {} (bárhonnan a rendszerből)",
                                            "• {} (from anywhere in Windows)"};
inline constexpr TextPair GUIDE_TOOLS_HEADING{"Rajzeszközök:", "Drawing Tools:"};
inline constexpr std::array<TextPair, 8> GUIDE_TOOLS = {{
    {"• Rajz / Vonal / Nyíl: Szabadkézi toll, egyenes vonalak és folyamatnyilak",
     "• Pen / Line / Arrow: Freehand drawing, straight lines and directional arrows"},
    {"• Téglalap / Kör: Területek keretezése és fókusz kiemelése (körvonal)",
     "• Rectangle / Circle: Outlining areas and highlighting key focal points"},
    {"• Takarás: Kitöltött téglalap érzékeny adatok, jelszavak azonnali maszkolására",
     "• Mask: Solid filled rectangle to quickly conceal sensitive data or passwords"},
    {"• Számozás: Húzzon egy nyilat, a számozott körjelvény automatikusan a nyíl tövére kerül",
     "• Numbering: Drag an arrow, numbered badge is placed at the arrow tail"},
    {"• Ív: Húzzon egy vonalat, engedje fel az egeret, hajlítsa meg a kurzorral, majd kattintson",
     "• Curved Arrow/Line: Drag line, release, bend with mouse cursor, click to finish"},
    {"• Szöveg: Kattintson bárhová és gépeljen közvetlenül a vászonra (Enter lezár)",
     "• Text: Click anywhere and type directly onto the screen (press Enter to commit)"},
    {"• Elmosás: Érzékeny adatok, képernyőterületek azonnali elhomályosítása",
     "• Blur: Instantly blur out sensitive screen details and personal info"},
    {"• Kivágás: Képernyőrészlet kijelölése másoláshoz vagy fájlba mentéshez",
     "• Snip: Select any rectangular region to copy to clipboard or export"},
}};
inline constexpr TextPair GUIDE_COLOURS_HEADING{"Színek és Gyorsbillentyűk:",
                                                "Colors & Shortcuts:"};
inline constexpr std::array<TextPair, 5> GUIDE_COLOURS = {{
    {"• Színválasztó: 18 gyorsszín, Beépített színkeverő és Pipetta képernyő-mintavevő",
     "• Color Picker: 18 quick presets, custom palette mixer, and screen color picker"},
    {"• Ctrl + Görgő (vagy görgő): Vonalvastagság és szövegméret gyors állítása (1–32 px)",
     "• Ctrl + Scroll (or scroll): Rapidly adjust stroke thickness & text size (1–32 px)"},
    {"• Esc: Kilépés / Mégse   |   Ctrl + Z / Ctrl + Y: Visszavonás / Újra",
     "• Esc: Exit / Cancel   |   Ctrl + Z / Ctrl + Y: Undo / Redo"},
    {"• Delete / Radír: Rajzok azonnali letörlése (Tiszta lap, számláló nullázása 1-re)",
     "• Delete / Eraser: Clear all annotations (Clean screen, resets counter to #1)"},
    {"• F1: Ezen súgóablak megjelenítése vagy bezárása", "• F1: Show or dismiss this help guide"},
}};

// Settings, both pages.
inline constexpr TextPair TAB_GENERAL{"Általános", "General"};
inline constexpr TextPair TAB_KEYS{"Gombkiosztás", "Keybindings"};
inline constexpr TextPair LANGUAGE_HEADING{"Nyelv / Language:", "Language / Nyelv:"};
// The language options name each language in itself, whatever the dialog's language.
inline constexpr std::array<std::string_view, 2> LANGUAGE_OPTIONS = {"Magyar", "English"};
inline constexpr TextPair HOTKEY_HEADING{"Globális aktiváló gyorsbillentyű (Bárhonnan a "
                                         "rendszerből):",
                                         "Global Activation Hotkey (Anywhere from Windows):"};
inline constexpr TextPair SYSTEM_HEADING{"Rendszer és Indítás:", "System & Startup:"};
inline constexpr TextPair AUTOSTART_LABEL{"Indítás a Windows-zal (Autostart a tálcán a háttérben)",
                                          "Start with Windows (Launch silently in system tray)"};
inline constexpr TextPair UPDATES_LABEL{
    "Frissítések automatikus keresése indításkor (GitHub Releases)",
    "Automatically check for updates on startup (GitHub Releases)"};
// Where the settings are kept; the file's path follows on the next line.
inline constexpr TextPair STORAGE_BESIDE{"A beállítások a program mellett, hordozhatóan tárolódnak:",
                                         "Settings are kept beside the program, portable:"};
inline constexpr TextPair STORAGE_APP_DATA{
    "A beállítások az alkalmazásadatok mappájában tárolódnak:",
    "Settings are kept in the application-data folder:"};
inline constexpr TextPair STORAGE_NOWHERE{
    "A beállításokat nem lehet fájlba menteni: sem a program mappája, sem az alkalmazásadatok "
    "mappája nem írható.",
    "Settings cannot be kept in a file: neither the program's folder nor the application-data "
    "folder can be written."};
inline constexpr TextPair KEYS_HEADING{
    "Rajzeszközök gyorsbillentyűi (kattints a gombra a módosításhoz):",
    "Drawing tool shortcuts (click key pill to customize):"};
inline constexpr TextPair KEYS_HINT{"Kattints egy billentyűre az új gomb lenyomásához. Ütközés "
                                    "esetén a gombok automatikusan felcserélődnek.",
                                    "Click a key to assign a new shortcut. Conflicting keys will "
                                    "automatically swap."};
inline constexpr TextPair SPRING_TIP{"• Rugós segédbillentyűk (nyomva tartva): Shift = Vonal  |  "
                                     "Ctrl = Nyíl  |  Ctrl+Shift = Számozott nyíl",
                                     "• Spring modifier keys (hold down): Shift = Line  |  Ctrl = "
                                     "Arrow  |  Ctrl+Shift = Numbered Arrow"};
inline constexpr TextPair HOLD_TIP{
    "• Tipp: Tartsd nyomva a billentyűt az ideiglenes rajzhoz (elengedve visszaugrik),",
    "• Tip: Hold a key to draw temporarily (releases back to previous tool),"};
inline constexpr TextPair TAP_TIP{"  vagy nyomd meg egyszer a végleges eszközváltáshoz!",
                                  "  or tap once to permanently switch tools!"};
inline constexpr TextPair RESET_KEYS{"Alapértelmezett gombok visszaállítása",
                                     "Reset to Default Keys"};
// The prompt while a key for the named tool is awaited.
inline constexpr TextPair CAPTURE_PROMPT{
    "Nyomj le egy új billentyűt (A–Z vagy 0–9) a(z) „{}” eszközhöz! [Esc: Mégse]",
    "Press a new key (A–Z or 0–9) for \"{}\"! [Esc: Cancel]"};

// About.
inline constexpr std::string_view ABOUT_NAME = "Zeplar v0.3.0";
inline constexpr TextPair ABOUT_SUBTITLE{
    "Gyors, hordozható képernyőrajzoló és annotáló segédprogram",
    "Fast, portable screen annotation and presentation tool"};
inline constexpr std::array<TextPair, 4> ABOUT_LINES = {{
    {"• 100%-ban natív C++ kód, hardveresen gyorsított Direct2D grafika",
     "• 100% native C++, hardware-accelerated Direct2D rendering"},
    {"• Azonnali indulás, elhanyagolható memóriahasználat (~15-25 MB)",
     "• Instant startup, tiny memory footprint (~15-25 MB)"},
    {"• Nem igényel telepítést, .NET keretrendszert vagy admin jogot",
     "• Fully standalone: no installation, .NET runtime, or admin rights needed"},
    {"• Többmonitoros intelligens elhelyezés és kijelző-mentés",
     "• Multi-monitor intelligent toolbar placement & display export"},
}};

static_assert(every_text_filled(GUIDE_TOOLS));
static_assert(every_text_filled(GUIDE_COLOURS));
static_assert(every_text_filled(ABOUT_LINES));

} // namespace dialog_text

// "• Ctrl+2 (from anywhere in Windows)": the Guide's activation line for a hotkey label.
std::string guide_hotkey_line(std::string_view hotkey, Language language);

// The note of the General page on where the settings are kept: its first line, and the
// file's path (a long one shortened in its middle), empty when there is no file.
struct StorageNote {
    std::string_view line;
    std::string path;
};
StorageNote storage_note(const SettingsFile& file, Language language);

// The orange prompt of the keys page while it waits for a key for this tool.
std::string capture_prompt(ToolKind tool, Language language);

} // namespace zeplar
