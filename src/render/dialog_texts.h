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
// The label has to fit the Guide's button, which is 130 units wide in dialog_layout_at.
inline constexpr TextPair GUIDE_BUTTON{"Rendben", "Got it"};
inline constexpr TextPair SETTINGS_TITLE{"Zeplar – Beállítások", "Zeplar – Settings"};
// The longest of the three button labels; the Settings button is 180 units wide against 130 for
// the others.
inline constexpr TextPair SETTINGS_BUTTON{"Mentés és Bezárás", "Save & Close"};
// Also what title_of falls back to when the kind is none.
inline constexpr TextPair ABOUT_TITLE{"Zeplar – Névjegy", "Zeplar – About"};
inline constexpr TextPair ABOUT_BUTTON{"Bezárás", "Close"};

// Guide.
inline constexpr TextPair GUIDE_ACTIVATION{"Aktiválás:", "Activation:"};
// The activation line for a hotkey label.
inline constexpr TextPair GUIDE_HOTKEY_LINE{"• {} (bárhonnan a rendszerből)",
                                            "• {} (from anywhere in Windows)"};
// A second activation line: every hotkey works, whichever the label names.
inline constexpr TextPair GUIDE_ALL_HOTKEYS{
    "• Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8 vagy a tálca ikon; ugyanez elrejti",
    "• Ctrl+2, Ctrl+Alt+D, Win+Alt+D, F8 or the tray icon; the same hides it"};
// The live screen's hotkey: Shift with the activation hotkey.
inline constexpr TextPair GUIDE_LIVE_HOTKEYS{
    "• Shift-tel (Ctrl+Shift+2…): élő képernyő; újra: az egér átmegy",
    "• With Shift (Ctrl+Shift+2…): the live screen; again: the mouse passes"};
inline constexpr TextPair GUIDE_TOOLS_HEADING{"Rajzeszközök:", "Drawing Tools:"};
// One line per drawing tool, after its key and its name, in the key table's order: the key
// table's first twelve.
inline constexpr size_t GUIDE_DRAWING_TOOLS = 12;
inline constexpr std::array<TextPair, GUIDE_DRAWING_TOOLS> GUIDE_TOOLS = {{
    {"szabadkézi rajz", "freehand drawing"},
    {"egyenes vonal", "a straight line"},
    {"vonal nyílheggyel", "a line with an arrowhead"},
    {"téglalap körvonala", "an outlined rectangle"},
    {"kitöltött téglalap, eltakarja, ami alatta van",
     "a filled rectangle that hides what is beneath"},
    {"kör vagy ellipszis", "a circle or an ellipse"},
    {"húzzon a jelvénytől oda, ahová a nyila mutat",
     "drag from the badge to where its arrow points"},
    {"húzza, engedje fel, hajlítsa az egérrel, kattintson",
     "drag, release, bend it with the mouse, click"},
    {"kattintson, gépeljen, Enter", "click, type, Enter"},
    {"húzza át azon, amit nem szabad elolvasni", "drag over what must not be read"},
    {"terület kijelölése másoláshoz, mentéshez vagy kitűzéshez",
     "select a region to copy, save or pin"},
    {"kattintson, és felveszi a képernyő színét", "click to take a colour from the screen"},
}};
// The highlighter's row, after the twelve.
inline constexpr TextPair GUIDE_HIGHLIGHTER{"színez, a szöveg olvasható marad; Shift: egyenes",
                                            "tints, the text stays readable; Shift: straight"};
// The pointers of the key table, after the drawing tools: the laser and the two switches.
inline constexpr TextPair GUIDE_POINTERS_HEADING{"Mutatás:", "Pointing:"};
inline constexpr std::array<TextPair, 3> GUIDE_POINTERS = {{
    {"húzza, a nyoma magától elhalványul", "drag; its trail fades by itself"},
    {"csak a mutató körül világos; görgő: mérete", "lit only around the pointer; wheel: its size"},
    {"korong a mutató körül, gyűrű minden kattintásnál",
     "a disc at the pointer, a ring at each click"},
}};
// A tool row: the tool's name and its line.
inline constexpr TextPair GUIDE_TOOL_ROW{"{}: {}", "{}: {}"};
inline constexpr TextPair GUIDE_KEYS_HEADING{"Eszközbillentyűk:", "Tool Keys:"};
inline constexpr std::array<TextPair, 4> GUIDE_KEYS = {{
    {"• Koppintás egy eszköz billentyűjére: arra az eszközre vált",
     "• Tap a tool's key: switches to that tool"},
    {"• Nyomva tartva: csak addig rajzol vele, utána visszajön az előző",
     "• Hold it: the tool works while held, then yours is back"},
    {"• Shift nyomva: vonal · Ctrl: nyíl · Ctrl + Shift: számozott nyíl",
     "• Hold Shift: line · Ctrl: arrow · Ctrl + Shift: numbered badge"},
    {"• A billentyűk a Beállításokban módosíthatók", "• The keys can be changed in Settings"},
}};
inline constexpr TextPair GUIDE_MOUSE_HEADING{"Egér és nagyítás:", "Mouse and Zoom:"};
inline constexpr std::array<TextPair, 4> GUIDE_MOUSE = {{
    {"• Görgő: vonalvastagság (1–32 px), a szöveg eszközzel a szövegméret",
     "• Wheel: stroke width (1–32 px); with the text tool, the text size"},
    {"• Jobb gomb: megszakítja a rajzolt alakzatot, máskor mint az Esc",
     "• Right button: cancels the shape being drawn, otherwise as Esc"},
    {"• Ctrl + görgő, Ctrl + plusz / mínusz: nagyítás a mutató alatt (8×-ig)",
     "• Ctrl + wheel, Ctrl + plus / minus: zoom in under the pointer (up to 8×)"},
    {"• Ctrl + 0: vissza 1×-re; a kijelző széleinél minden része látszik",
     "• Ctrl + 0: back to 1×; move to the edges to see every part"},
}};
inline constexpr TextPair GUIDE_EDIT_HEADING{"Alakzat módosítása (Alt):",
                                             "Changing a Shape (Alt):"};
inline constexpr std::array<TextPair, 5> GUIDE_EDIT = {{
    {"• Alt + kattintás egy alakzaton: felveszi (szaggatott keret jelzi)",
     "• Alt + click on a shape: picks it up (a dashed box shows it)"},
    {"• Húzással mozgatja, a fogópontokkal méretezi (Shift: arányosan)",
     "• Drag it to move it, a handle to resize it (Shift keeps proportions)"},
    {"• Felvéve a görgő a vastagságát, szín, keverő vagy pipetta a színét állítja",
     "• Picked: the wheel sets its width; swatch, mixer or picker its colour"},
    {"• Delete törli; Esc vagy Alt + kattintás üres helyre leteszi",
     "• Delete removes it; Esc or Alt + click on empty canvas puts it down"},
    {"• Alt + dupla kattintás szövegen: újra gépelhető (Enter megtartja, Esc nem)",
     "• Alt + double click on a text: type it again (Enter keeps it, Esc not)"},
}};
inline constexpr TextPair GUIDE_COLOURS_HEADING{"Színek és Gyorsbillentyűk:",
                                                "Colors & Shortcuts:"};
inline constexpr std::array<TextPair, 10> GUIDE_COLOURS = {{
    {"• Színmenü: 18 gyorsszín, keverő, pipetta, átlátszóság és vastagság",
     "• Color menu: 18 presets, a mixer, the picker, opacity and width"},
    {"• Ctrl + Z / Ctrl + Y: visszavonás / újra, lépésenként",
     "• Ctrl + Z / Ctrl + Y: undo / redo, one step at a time"},
    {"• Ctrl + Z egy új megnyitás után: visszahozza az előző rajzot",
     "• Ctrl + Z right after a new show: brings the last drawing back"},
    {"• Delete: a rajz törlése (Ctrl + Z visszahozza)",
     "• Delete: clears the drawing (Ctrl + Z brings it back)"},
    {"• Ctrl + S: az első kijelző mentése PNG-fájlba",
     "• Ctrl + S: saves the first display as a PNG file"},
    {"• Ctrl + O: mentett PNG megnyitása, alakzatai szerkeszthetők; Ctrl + S menti",
     "• Ctrl + O: opens a saved PNG, its shapes editable; Ctrl + S saves it"},
    {"• Ctrl + C: a kivágás másolása, kivágás nélkül az első kijelzőé",
     "• Ctrl + C: copies the snip or, with none, the first display"},
    {"• Esc: egy lépés vissza; ha nincs mit, elrejti a rajzfelületet",
     "• Esc: one step back; with nothing left, hides the overlay"},
    {"• F1: Ezen súgóablak megjelenítése vagy bezárása", "• F1: Show or dismiss this help guide"},
    {"• Ctrl + B szöveg gépelésekor: háttérlap (nincs, sötét, világos)",
     "• Ctrl + B while typing a text: its plate (none, dark, light)"},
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
inline constexpr TextPair EDITABLE_PNG_LABEL{
    "Rajzok szerkeszthetők maradnak a mentett PNG fájlokban (Ctrl+O megnyitja őket)",
    "Keep drawings editable in saved PNG files (Ctrl+O opens them)"};
// Where the settings are kept; the file's path follows on the next line.
inline constexpr TextPair STORAGE_BESIDE{
    "A beállítások a program mellett, hordozhatóan tárolódnak:",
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
// Drawn 22 units apart from 128, each 18 high, so the fourth ends at 212. The About button starts
// at 248: a fifth line would end at 234, but a sixth would reach 256 and cross it.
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
static_assert(every_text_filled(GUIDE_KEYS));
static_assert(every_text_filled(GUIDE_MOUSE));
static_assert(every_text_filled(GUIDE_EDIT));
static_assert(every_text_filled(GUIDE_COLOURS));
static_assert(every_text_filled(GUIDE_POINTERS));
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
std::string capture_prompt(KeyAction action, Language language);

} // namespace zeplar
