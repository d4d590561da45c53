/*
 * Looks up the pin's fixed texts by enum value and fills the percent number into the scale label,
 * in the language asked for.
 */
#include "ui/pin_texts.h"

#include <array>

namespace zeplar {

namespace {

// Rows stand in the order of PinText, whose value is the index.
constexpr std::array<TextPair, static_cast<size_t>(PinText::count)> TEXTS = {{
    {"Kitűzés", "Pin"},
    {"Mentés PNG-ként...", "Save as PNG..."},
    {"Bezárás", "Close"},
    {"Összes kitűzés bezárása", "Close All Pins"},
    {"Nem sikerült kitűzni a kivágást", "Could not pin the snip"},
}};
static_assert(every_text_filled(TEXTS));

constexpr TextPair SCALE{"{} %", "{} %"};

} // namespace

std::string_view pin_text(PinText text, Language language) {
    return pick(TEXTS[static_cast<size_t>(text)], language);
}

std::string pin_scale_label(uint32_t percent, Language language) {
    return format_text(SCALE, language, {std::to_string(percent)});
}

} // namespace zeplar
