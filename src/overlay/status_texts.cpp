/*
 * Turns values and enumerations into the short texts shown to the user, in Hungarian or English.
 * Fixed wording lies in tables indexed by enumeration value, so a table's order must follow its
 * enumeration. The message functions fetch a template with message_text, turn their values into
 * text and let format_text put these in place of the {} marks. Names of tools and pointer switches
 * come from their own tables, and action_name chooses between those two for a key's action.
 */
#include "overlay/status_texts.h"

#include "base/rounding.h"
#include "base/utf8.h"
#include "overlay/shape_geometry.h"

#include <array>
#include <cstdio>

namespace zeplar {

namespace {

// One pair for each Message, Hungarian first, in the order of the enumeration: a pair put in the
// wrong place still compiles but shows the wrong text. Both languages of a template need the same
// {} marks in the same order, because they are filled from one list of values.
constexpr std::array<TextPair, static_cast<size_t>(Message::count)> MESSAGES = {{
    {"Ív rögzítve", "Curve placed"},
    {"Mozgasd az egeret az ív hajlításához, majd kattints a rögzítéshez!",
     "Move mouse to bend curve, then click to place!"},
    {"Rajzok törölve (Tiszta vászon)", "Drawings cleared (Clean canvas)"},
    {"Visszavonás", "Undo"},
    {"Újra", "Redo"},
    {"Pipetta: Kattints a képernyőre a szín mintavételezéséhez! (Esc: mégse)",
     "Picker: Click anywhere on screen to sample color! (Esc to cancel)"},
    {"Pipetta megszakítva", "Picker cancelled"},
    {"Takarás (kitöltött téglalap) kiválasztva", "Mask (filled rectangle) selected"},
    {"Téglalap (körvonal) kiválasztva", "Rectangle (outline) selected"},
    {"Szín kiválasztva", "Color selected"},
    {"Alapértelmezett gombkiosztás visszaállítva!", "Default keybindings restored!"},
    {"Beállítások elmentve", "Settings saved"},
    {"Előző rajz visszaállítva", "Previous drawing restored"},
    {"Vonalvastagság: {} px", "Stroke width: {} px"},
    {"Betűméret: {} pt  |  Vonalvastagság: {} px", "Font size: {} pt  |  Stroke width: {} px"},
    {"Szín mintavételezve: {} ({})", "Sampled color: {} ({})"},
    {"Átlátszatlanság: {}%", "Opacity: {}%"},
    {"'{}' billentyű beállítva: {}", "'{}' key assigned to: {}"},
    {"Nagyítás: {}×", "Zoom: {}×"},
    {"Reflektor be", "Spotlight on"},
    {"Reflektor ki", "Spotlight off"},
    {"Kurzorkiemelés be", "Cursor highlight on"},
    {"Kurzorkiemelés ki", "Cursor highlight off"},
    {"Reflektor: {} px", "Spotlight: {} px"},
    {"'{}' billentyű már foglalt: {}", "'{}' is already taken by: {}"},
    {"Élő képernyőn nem érhető el", "Not available on the live screen"},
    {"Rajzolás", "Drawing"},
    {"Az egér átmegy", "Mouse passes through"},
}};
// An array given too few pairs fills up with empty ones without an error; this check at compile
// time is there to catch that.
static_assert(every_text_filled(MESSAGES));

// Indexed by ToolKind. The mask has a name of its own here, although its shape is a filled
// rectangle.
constexpr std::array<TextPair, TOOL_COUNT> TOOL_NAMES = {{
    {"Rajz", "Pen"},
    {"Vonal", "Line"},
    {"Téglalap", "Rectangle"},
    {"Takarás", "Mask"},
    {"Kör", "Circle"},
    {"Nyíl", "Arrow"},
    {"Számozás", "Numbered"},
    {"Ív", "Curve"},
    {"Szöveg", "Text"},
    {"Elmosás", "Blur"},
    {"Kivágás", "Snip"},
    {"Pipetta", "Picker"},
    {"Lézermutató", "Laser pointer"},
    {"Kiemelő", "Highlighter"},
}};
static_assert(every_text_filled(TOOL_NAMES));

// Indexed by PointerSwitch.
constexpr std::array<TextPair, 2> SWITCH_NAMES = {{
    {"Reflektor", "Spotlight"},
    {"Kurzorkiemelés", "Cursor highlight"},
}};
static_assert(every_text_filled(SWITCH_NAMES));

// The size follows from blackboard being the last mode; a mode added after it needs the size
// changed too, or canvas_mode_name gives an empty name for it.
constexpr std::array<TextPair, static_cast<size_t>(CanvasMode::blackboard) + 1> CANVAS_NAMES = {{
    {"Átlátszó (Képernyő)", "Transparent (Screen)"},
    {"Homályosított képernyő", "Blurred Screen"},
    {"Fehér tábla", "Whiteboard"},
    {"Fekete tábla", "Blackboard"},
}};
static_assert(every_text_filled(CANVAS_NAMES));

// Indexed by TextBackdrop; the size is written out, so a new backdrop needs a new pair and a
// larger count.
constexpr std::array<TextPair, 3> BACKDROP_MESSAGES = {{
    {"Háttér: nincs", "Backdrop: none"},
    {"Háttér: sötét", "Backdrop: dark"},
    {"Háttér: világos", "Backdrop: light"},
}};
static_assert(every_text_filled(BACKDROP_MESSAGES));

// Rounds first, since std::to_string on a double would print six decimals, 4.000000 for 4.
std::string whole(double v) {
    return std::to_string(nearest_integer(v));
}

} // namespace

// The index is not checked, unlike in the name functions below: message must be a real one, not
// Message::count.
std::string_view message_text(Message message, Language language) {
    return pick(MESSAGES[static_cast<size_t>(message)], language);
}

std::string stroke_width_message(float stroke_width, Language language) {
    return format_text(message_text(Message::stroke_width, language), {whole(stroke_width)});
}

// The font size is derived from the stroke width with the formula that new text uses, so width 4
// reads as 28 pt and 4 px.
std::string font_size_message(float stroke_width, Language language) {
    return format_text(message_text(Message::font_size, language),
                       {whole(text_font_size(stroke_width)), whole(stroke_width)});
}

std::string sampled_colour_message(Rgb colour, ToolKind tool, Language language) {
    // Exactly enough: the # sign, six digits and the closing zero. Red 255, green 59, blue 48
    // gives #FF3B30.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return format_text(message_text(Message::sampled_colour, language),
                       {hex, tool_name(tool, language)});
}

// Opacity runs from 0 to 1 and is shown in percent. Rounding matters: 0.35 as a float lies just
// below 0.35 and would be cut to 34.
std::string opacity_message(float opacity, Language language) {
    return format_text(message_text(Message::opacity, language),
                       {whole(static_cast<double>(opacity) * 100.0)});
}

// The factor arrives as finished text, so its rounding and decimals are the caller's.
std::string zoom_message(std::string_view factor, Language language) {
    return format_text(message_text(Message::zoom, language), {factor});
}

// The key is a code point, encoded as UTF-8 so that letters beyond ASCII show correctly too. In
// English, r given to the rectangle tool reads 'r' key assigned to: Rectangle.
std::string key_assigned_message(char32_t key, KeyAction action, Language language) {
    std::string character;
    append_utf8(character, key);
    return format_text(message_text(Message::key_assigned, language),
                       {character, action_name(action, language)});
}

// Here the action named is the one that already holds the key, not the one the user wanted to give
// it to.
std::string key_taken_message(char32_t key, KeyAction holder, Language language) {
    std::string character;
    append_utf8(character, key);
    return format_text(message_text(Message::key_taken, language),
                       {character, action_name(holder, language)});
}

std::string spotlight_radius_message(float radius, Language language) {
    return format_text(message_text(Message::spotlight_radius, language), {whole(radius)});
}

std::string_view backdrop_message(TextBackdrop backdrop, Language language) {
    const auto i = static_cast<size_t>(backdrop);
    // A value outside the table gives an empty text instead of a read past its end; the three name
    // lookups by index below do the same.
    return i < BACKDROP_MESSAGES.size() ? pick(BACKDROP_MESSAGES[i], language) : std::string_view{};
}

std::string_view tool_name(ToolKind tool, Language language) {
    const auto i = static_cast<size_t>(tool);
    return i < TOOL_NAMES.size() ? pick(TOOL_NAMES[i], language) : std::string_view{};
}

std::string_view switch_name(PointerSwitch pointer_switch, Language language) {
    const auto i = static_cast<size_t>(pointer_switch);
    return i < SWITCH_NAMES.size() ? pick(SWITCH_NAMES[i], language) : std::string_view{};
}

// The action holds either a tool or a pointer switch, so is_tool must be asked before either is
// read.
std::string_view action_name(KeyAction action, Language language) {
    return action.is_tool() ? tool_name(action.tool(), language)
                            : switch_name(action.pointer_switch(), language);
}

std::string_view canvas_mode_name(CanvasMode mode, Language language) {
    const auto i = static_cast<size_t>(mode);
    return i < CANVAS_NAMES.size() ? pick(CANVAS_NAMES[i], language) : std::string_view{};
}

} // namespace zeplar
