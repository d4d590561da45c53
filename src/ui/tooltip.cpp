/*
 * Turns the toolbar button the pointer rests on into a small labelled box. draw_tooltip looks the
 * button up in a freshly built layout, gets its words from tooltip_text, estimates their width
 * with text_width, places the box with tooltip_rect and paints it. Nothing is kept between calls:
 * the button and the language come from the UiState, the keys and the displays from the caller.
 */
#include "ui/tooltip.h"

#include "base/utf8.h"
#include "canvas/canvas.h"
#include "overlay/status_texts.h"
#include "ui/toolbar.h"

#include <algorithm>
#include <array>

namespace zeplar {

namespace {

constexpr float TEXT_SIZE = 12.0f;
constexpr float HEIGHT = 26.0f;
constexpr float PADDING = 10.0f;
constexpr float GAP = 8.0f;
constexpr float EDGE = 4.0f;
constexpr ColourF FILL{0.06f, 0.07f, 0.09f, 0.96f};
constexpr ColourF BORDER{1.0f, 1.0f, 1.0f, 0.22f};
constexpr ColourF INK{0.95f, 0.96f, 0.98f, 1.0f};

// The values index TEXTS, and count gives that table its size, so it has to stay last.
enum class TipText : uint8_t {
    move,
    main_menu,
    colour,
    undo,
    redo,
    clear,
    canvas,
    display,
    close,
    count
};

// Rows follow the order of TipText, Hungarian first. Swapping two rows still compiles but shows
// the wrong words, so a new text goes to the same place in both lists.
constexpr std::array<TextPair, static_cast<size_t>(TipText::count)> TEXTS = {{
    {"Eszköztár mozgatása", "Move the toolbar"},
    {"Főmenü", "Main menu"},
    {"Szín, átlátszatlanság és vastagság", "Colour, opacity and width"},
    {"Visszavonás (Ctrl+Z)", "Undo (Ctrl+Z)"},
    {"Újra (Ctrl+Y)", "Redo (Ctrl+Y)"},
    {"Rajzok törlése (Delete)", "Clear the drawing (Delete)"},
    {"Háttér, reflektor, kurzorkiemelés", "Background, spotlight, cursor highlight"},
    {"Kijelző mentése vagy másolása", "Save or copy a display"},
    {"Bezárás (Esc)", "Close (Esc)"},
}};
static_assert(every_text_filled(TEXTS));

constexpr TextPair WITH_KEY{"{} ({})", "{} ({})"};

std::string_view tip(TipText text, Language language) {
    return pick(TEXTS[static_cast<size_t>(text)], language);
}

// A tool without a key gets its bare name, so no empty brackets appear. A bound key is a code
// point and is encoded as UTF-8 first, which lets letters beyond ASCII show too.
std::string with_key(ToolKind tool, Language language, const KeyBindings& keys) {
    const char32_t bound = key_for_tool(keys, tool);
    if (bound == NO_KEY) {
        return std::string(tool_name(tool, language));
    }
    std::string key;
    append_utf8(key, bound);
    return format_text(WITH_KEY, language, {tool_name(tool, language), key});
}

// A generous width for the text: wider than the fonts it is drawn with, so that it never
// runs over the box's ends (it is centred in the box).
float text_width(std::string_view text) {
    float width = 0.0f;
    // next_code_point moves i on, so an accented letter of two bytes counts as one character.
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        // "Undo (Ctrl+Z)" has three capitals, one space and nine others: (3 * 0.72 + 0.32 + 9 *
        // 0.6) * 12 = 94.56.
        width += (c == U' ' ? 0.32f : (c >= U'A' && c <= U'Z') ? 0.72f : 0.6f) * TEXT_SIZE;
    }
    return width;
}

// The right and bottom edges lie outside, so a point on the border shared by two adjoining
// displays belongs to just one of them.
bool holds(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

std::string tooltip_text(ToolbarButton button, Language language, const KeyBindings& keys) {
    // Buttons that stand for a tool are answered here; the switch below names the rest, among them
    // three that borrow a tool's name and key.
    if (is_tool(button)) {
        return with_key(button_tool(button), language, keys);
    }
    switch (button) {
    case ToolbarButton::drag_handle:
        return std::string(tip(TipText::move, language));
    case ToolbarButton::main_menu:
        return std::string(tip(TipText::main_menu, language));
    case ToolbarButton::colour:
        return std::string(tip(TipText::colour, language));
    case ToolbarButton::undo:
        return std::string(tip(TipText::undo, language));
    case ToolbarButton::redo:
        return std::string(tip(TipText::redo, language));
    case ToolbarButton::clear:
        return std::string(tip(TipText::clear, language));
    case ToolbarButton::canvas:
        return std::string(tip(TipText::canvas, language));
    case ToolbarButton::snip:
        return with_key(ToolKind::snip, language, keys);
    case ToolbarButton::laser:
        return with_key(ToolKind::laser, language, keys);
    case ToolbarButton::highlighter:
        return with_key(ToolKind::highlighter, language, keys);
    case ToolbarButton::display:
        return std::string(tip(TipText::display, language));
    case ToolbarButton::close:
        return std::string(tip(TipText::close, language));
    }
    // Reached by a value that matches no case; the text is then empty.
    return {};
}

Rect tooltip_rect(const Rect& button, float text_width, const std::vector<Rect>& displays) {
    const Point middle{(button.left + button.right) * 0.5f, (button.top + button.bottom) * 0.5f};
    // If no display holds the button's middle, a large area around the button stands in, and the
    // box stays centred below it.
    Rect display{button.left - 10000.0f, button.top - 10000.0f, button.right + 10000.0f,
                 button.bottom + 10000.0f};
    for (const Rect& d : displays) {
        if (holds(d, middle)) {
            display = d;
            break;
        }
    }
    const float width = text_width + 2.0f * PADDING;
    float left = middle.x - width * 0.5f;
    // The left edge is applied last and wins when the box is wider than the display, so the start
    // of the text stays in view.
    left = std::max(std::min(left, display.right - EDGE - width), display.left + EDGE);
    float top = button.bottom + GAP;
    // With a display ending at 1080 and a button from 1030 to 1070, the box would span 1078 to
    // 1104, past 1076, so it moves up to 996.
    if (top + HEIGHT > display.bottom - EDGE) {
        top = button.top - GAP - HEIGHT;
    }
    return {left, top, left + width, top + HEIGHT};
}

void draw_tooltip(RenderContext& context, const UiState& ui, const KeyBindings& keys,
                  const std::vector<Rect>& displays) {
    if (!ui.tooltip_button) {
        return;
    }
    const auto item = find_toolbar_item(build_toolbar_layout(ui), *ui.tooltip_button);
    // The layout may have no item with this id; then there is nothing to place the box beside.
    if (!item) {
        return;
    }
    const std::string text = tooltip_text(*ui.tooltip_button, ui.language, keys);
    const Rect box = tooltip_rect({item->left, item->top, item->right, item->bottom},
                                  text_width(text), displays);
    // Fill, border and text go in this order, since each is painted over the one before.
    fill_rounded_rectangle(context, box, 6.0f, 6.0f, FILL);
    draw_rounded_rectangle(context, box, 6.0f, 6.0f, BORDER, 1.0f);
    draw_text(context, text, box.left, box.top, box.right, box.bottom, TEXT_SIZE, INK, false, true);
}

} // namespace zeplar
