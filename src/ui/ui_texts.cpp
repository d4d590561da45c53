/*
 * Holds the toolbar and menu labels in Hungarian and English and hands out the one for the
 * language asked for.
 */
#include "ui/ui_texts.h"

#include <array>

namespace zeplar {

namespace {

// UiText indexes these rows, so both lists must keep the same order: UiText::png is 9 and finds
// the tenth row.
constexpr std::array<TextPair, static_cast<size_t>(UiText::count)> TEXTS = {{
    {"Kijelző ▾", "Canvas ▾"},
    {"Kijelző mentése ▾", "Save Display ▾"},
    {"Súgó és billentyűk [F1]", "Help & Shortcuts [F1]"},
    {"Beállítások...", "Settings..."},
    {"Frissítések keresése...", "Check for Updates..."},
    {"Névjegy", "About"},
    {"Kilépés a rajzolóból", "Exit Zeplar"},
    {"Kijelző képének mentése", "Save Display Capture"},
    {"Teljes asztal (összes kijelző)", "Full Desktop (All Displays)"},
    {"PNG", "PNG"},
    {"PDF", "PDF"},
    {"Másolás", "Copy"},
    {"Színek és paletta", "Colors & Palette"},
    {"Egyedi színskála és pipetta", "Custom Color & Picker"},
    {"Átlátszatlanság", "Opacity"},
    {"Vonalvastagság", "Stroke Thickness"},
    {"Rajz megnyitása... [Ctrl+O]", "Open drawing... [Ctrl+O]"},
}};
static_assert(every_text_filled(TEXTS));

} // namespace

// UiText::count is the table's size, not a text; passing it would read past the end.
std::string_view ui_text(UiText text, Language language) {
    return pick(TEXTS[static_cast<size_t>(text)], language);
}

} // namespace zeplar
