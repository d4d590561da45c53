/*
 * Words the overlay's short notices in English or Hungarian. Fixed texts come from a table indexed
 * by the message's value, while those that carry a number, a colour or a key are put together on
 * each call. Any language other than English gets the Hungarian wording.
 */
#include "overlay/messages.h"

#include "base/rounding.h"
#include "base/utf8.h"
#include "overlay/keyboard.h"
#include "overlay/state.h"

#include <array>
#include <cstdio>

namespace zeplar {

namespace {

struct Pair {
    std::string_view english;
    std::string_view hungarian;
};

// The order must follow the Message values, since message_text uses the value as the index. A row
// too many does not compile, but a missing one leaves an empty pair at the end.
constexpr std::array<Pair, MESSAGE_COUNT> TEXTS = {{
    {"Curve placed", "Ív rögzítve"},
    {"Move mouse to bend curve, then click to place!",
     "Mozgasd az egeret az ív hajlításához, majd kattints a rögzítéshez!"},
    {"Drawings cleared (Clean canvas)", "Rajzok törölve (Tiszta vászon)"},
    {"Undo", "Visszavonás"},
    {"Redo", "Újra"},
    {"Picker: Click anywhere on screen to sample color! (Esc to cancel)",
     "Pipetta: Kattints a képernyőre a szín mintavételezéséhez! (Esc: mégse)"},
    {"Picker cancelled", "Pipetta megszakítva"},
    {"Mask (filled rectangle) selected", "Takarás (kitöltött téglalap) kiválasztva"},
    {"Rectangle (outline) selected", "Téglalap (körvonal) kiválasztva"},
    {"Color selected", "Szín kiválasztva"},
    {"Default keybindings restored!", "Alapértelmezett gombkiosztás visszaállítva!"},
    {"Settings saved", "Beállítások elmentve"},
    {"Previous drawing restored", "Előző rajz visszaállítva"},
    {"Zoom: ", "Nagyítás: "},
}};

bool english(Language language) {
    return language == Language::English;
}

std::string whole(double v) {
    return std::to_string(nearest_integer(v));
}

} // namespace

// The message must be below MESSAGE_COUNT. The view points into a string literal, so it stays
// valid for the whole run.
std::string_view message_text(Message message, Language language) {
    const Pair& pair = TEXTS[static_cast<size_t>(message)];
    return english(language) ? pair.english : pair.hungarian;
}

std::string stroke_width_message(float stroke_width, Language language) {
    return std::string(english(language) ? "Stroke width: " : "Vonalvastagság: ") +
           whole(stroke_width) + " px";
}

// The point size comes from the same formula as the committed text: width 4 gives 3.5 * 4 + 14 =
// 28 pt.
std::string font_size_message(float stroke_width, Language language) {
    const std::string size = whole(text_font_size(stroke_width));
    const std::string width = whole(stroke_width);
    return english(language) ? "Font size: " + size + " pt  |  Stroke width: " + width + " px"
                             : "Betűméret: " + size + " pt  |  Vonalvastagság: " + width + " px";
}

std::string sampled_colour_message(Rgb colour, ToolKind tool, Language language) {
    // Room for '#', six hex digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return std::string(english(language) ? "Sampled color: " : "Szín mintavételezve: ") + hex +
           " (" + std::string(tool_name(tool, language)) + ")";
}

// The opacity is a fraction. Rounding matters here: 0.35f times 100 is slightly under 35, and
// cutting it off would show 34%.
std::string opacity_message(float opacity, Language language) {
    return std::string(english(language) ? "Opacity: " : "Átlátszatlanság: ") +
           whole(static_cast<double>(opacity) * 100.0) + "%";
}

// The key is a whole code point, so it may add several UTF-8 bytes between the quotes.
std::string key_assigned_message(char32_t key, ToolKind tool, Language language) {
    std::string text = "'";
    append_utf8(text, key);
    text += english(language) ? "' key assigned to: " : "' billentyű beállítva: ";
    text += tool_name(tool, language);
    return text;
}

} // namespace zeplar
