#include "ui/ui_texts.h"

#include <array>

namespace zeplar {

namespace {

struct Pair {
    std::string_view english;
    std::string_view hungarian;
};

// In UiText order.
constexpr std::array<Pair, 18> TEXTS = {{
    {"Canvas ▾", "Kijelző ▾"},
    {"Snip", "Kivágás"},
    {"Save Display ▾", "Kijelző mentése ▾"},
    {"Help & Shortcuts [F1]", "Súgó és billentyűk [F1]"},
    {"Settings...", "Beállítások..."},
    {"Check for Updates...", "Frissítések keresése..."},
    {"About", "Névjegy"},
    {"Exit Zeplar", "Kilépés a rajzolóból"},
    {"Save Display Capture", "Kijelző képének mentése"},
    {"Full Desktop (All Displays)", "Teljes asztal (összes kijelző)"},
    {"PNG", "PNG"},
    {"PDF", "PDF"},
    {"Copy", "Másolás"},
    {"Colors & Palette", "Színek és paletta"},
    {"Custom Color & Picker", "Egyedi színskála és pipetta"},
    {"Opacity", "Átlátszatlanság"},
    {"Stroke Thickness", "Vonalvastagság"},
    {"Picker", "Pipetta"},
}};

} // namespace

std::string_view ui_text(UiText text, Language language) {
    const Pair& pair = TEXTS[static_cast<size_t>(text)];
    return language == Language::English ? pair.english : pair.hungarian;
}

} // namespace zeplar
