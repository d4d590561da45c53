/*
 * Turns the guide's texts and the pending key bindings into a flat list of placed lines, then
 * draws that list. guide_lines fills one vector through two Column cursors, each moving its own y
 * down by fixed steps; no text is measured, so an entry has one line's height however long it is.
 * draw_guide_content builds the list anew on each call and picks the drawing by style, so a
 * pending change of key, hotkey or language shows the next time it draws.
 */
#include "render/guide.h"

#include "base/utf8.h"
#include "canvas/canvas.h"
#include "overlay/status_texts.h"
#include "render/dialog_draw.h"
#include "render/dialog_texts.h"

namespace zeplar {

namespace {

using namespace dialog_text;

constexpr ColourF PILL_FILL{1.0f, 1.0f, 1.0f, 0.14f};
constexpr ColourF PILL_BORDER{1.0f, 1.0f, 1.0f, 0.28f};

// Steps run from top to top and heights are those of the rectangles: 19 against 17 leaves 2 pixels
// between lines, as 22 against 20 does between tool rows.
constexpr float LINE_STEP = 19.0f;
constexpr float LINE_HEIGHT = 17.0f;
constexpr float HEADING_HEIGHT = 18.0f;
constexpr float TOOL_STEP = 22.0f;
constexpr float TOOL_HEIGHT = 20.0f;
constexpr float SECTION_GAP = 8.0f;
constexpr float PILL_WIDTH = 22.0f;

// The highlighter's key, in the key table after the pointers.
constexpr size_t HIGHLIGHTER_BINDING = 15;
// The index also picks the key out of the pending bindings, so a reordered table stops the build
// here instead of showing another action's key.
static_assert(KEYBINDING_ACTIONS[HIGHLIGHTER_BINDING] == KeyAction(ToolKind::highlighter));

// Fills one column from the top down.
struct Column {
    // Both columns append to the same vector, which has to outlive them; the order of the calls is
    // the order of the list.
    std::vector<GuideLine>& lines;
    float heading_left;
    float body_left;
    float right;
    // Top of the next entry. Callers also add SECTION_GAP to it directly after entries that bring
    // no gap of their own.
    float y;

    void heading(std::string_view text) {
        lines.push_back({GuideStyle::heading,
                         std::string(text),
                         {heading_left, y, right, y + HEADING_HEIGHT},
                         0});
        y += HEADING_HEIGHT + 2.0f;
    }
    void line(GuideStyle style, std::string text) {
        lines.push_back({style, std::move(text), {body_left, y, right, y + LINE_HEIGHT}, 0});
        y += LINE_STEP;
    }
    template <size_t N>
    void lines_of(const std::array<TextPair, N>& table, Language language) {
        // Three pairs, for example, move y by 3 * 19 + 8 = 65, the closing section gap included.
        for (const TextPair& pair : table) {
            line(GuideStyle::body, std::string(pick(pair, language)));
        }
        y += SECTION_GAP;
    }
    // The key is kept apart from the text, since it is drawn in its own pill.
    void tool(char32_t key, std::string text) {
        lines.push_back(
            {GuideStyle::tool, std::move(text), {body_left, y, right, y + TOOL_HEIGHT}, key});
        y += TOOL_STEP;
    }
};

} // namespace

// One pixel is taken off above and below, so a 20 pixel row holds a pill 18 high and 22 wide.
Rect guide_key_pill(const GuideLine& line) {
    return {line.rect.left, line.rect.top + 1.0f, line.rect.left + PILL_WIDTH,
            line.rect.bottom - 1.0f};
}

float guide_text_left(const GuideLine& line) {
    return line.style == GuideStyle::tool ? line.rect.left + PILL_WIDTH + 8.0f : line.rect.left;
}

std::vector<GuideLine> guide_lines(const Rect& panel, const SettingsRecord& pending) {
    const Language language = pending.language;
    // For a panel from 0 to 1100 this is 550: the left column then ends at 540 and the right one's
    // headings start at 570.
    const float middle = panel.left + (panel.right - panel.left) * 0.5f;
    std::vector<GuideLine> lines;

    Column left{lines, panel.left + 22.0f, panel.left + 30.0f, middle - 10.0f, panel.top + 56.0f};
    left.heading(pick(GUIDE_ACTIVATION, language));
    left.line(GuideStyle::hotkey, guide_hotkey_line(pending.global_hotkey, language));
    left.line(GuideStyle::body, std::string(pick(GUIDE_ALL_HOTKEYS, language)));
    left.line(GuideStyle::body, std::string(pick(GUIDE_LIVE_HOTKEYS, language)));
    left.y += SECTION_GAP;
    left.heading(pick(GUIDE_TOOLS_HEADING, language));
    // One index reads the bindings, the action table and GUIDE_TOOLS, so all three have to keep
    // the same order.
    for (size_t i = 0; i < GUIDE_DRAWING_TOOLS; ++i) {
        left.tool(pending.keybindings.keys[i],
                  format_text(GUIDE_TOOL_ROW, language,
                              {action_name(KEYBINDING_ACTIONS[i], language),
                               pick(GUIDE_TOOLS[i], language)}));
    }
    // Added apart from the loop because its binding comes after the pointers' in the key table.
    left.tool(pending.keybindings.keys[HIGHLIGHTER_BINDING],
              format_text(
                  GUIDE_TOOL_ROW, language,
                  {tool_name(ToolKind::highlighter, language), pick(GUIDE_HIGHLIGHTER, language)}));
    left.y += SECTION_GAP;
    left.heading(pick(GUIDE_KEYS_HEADING, language));
    left.lines_of(GUIDE_KEYS, language);

    // Starts again at the top, however far down the left column went.
    Column right{lines, middle + 20.0f, middle + 28.0f, panel.right - 22.0f, panel.top + 56.0f};
    right.heading(pick(GUIDE_MOUSE_HEADING, language));
    right.lines_of(GUIDE_MOUSE, language);
    right.heading(pick(GUIDE_EDIT_HEADING, language));
    right.lines_of(GUIDE_EDIT, language);
    right.heading(pick(GUIDE_COLOURS_HEADING, language));
    right.lines_of(GUIDE_COLOURS, language);
    right.heading(pick(GUIDE_POINTERS_HEADING, language));
    for (size_t i = 0; i < GUIDE_POINTERS.size(); ++i) {
        // The pointers' bindings follow straight after those of the drawing tools.
        const size_t binding = GUIDE_DRAWING_TOOLS + i;
        right.tool(pending.keybindings.keys[binding],
                   format_text(GUIDE_TOOL_ROW, language,
                               {action_name(KEYBINDING_ACTIONS[binding], language),
                                pick(GUIDE_POINTERS[i], language)}));
    }
    return lines;
}

void draw_guide_content(RenderContext& context, const SettingsRecord& pending, const Rect& panel) {
    for (const GuideLine& line : guide_lines(panel, pending)) {
        const Rect& r = line.rect;
        switch (line.style) {
        case GuideStyle::heading:
            draw_heading(context, line.text, r.left, r.top, r.right, r.bottom);
            break;
        case GuideStyle::hotkey:
            draw_text(context, line.text, r.left, r.top, r.right, r.bottom, 12.0f, BODY, false,
                      false);
            break;
        case GuideStyle::body:
            draw_body(context, line.text, r.left, r.top, r.right, r.bottom);
            break;
        case GuideStyle::tool: {
            const Rect pill = guide_key_pill(line);
            fill_rounded_rectangle(context, pill, 5.0f, 5.0f, PILL_FILL);
            draw_rounded_rectangle(context, pill, 5.0f, 5.0f, PILL_BORDER, 1.0f);
            std::string key = "–"; // an action without a key
            if (line.key != NO_KEY) {
                // append_utf8 adds to the string, so the dash has to go first.
                key.clear();
                append_utf8(key, line.key);
            }
            draw_text(context, key, pill.left, pill.top, pill.right, pill.bottom, 11.0f, WHITE,
                      true, true);
            draw_body(context, line.text, guide_text_left(line), r.top, r.right, r.bottom);
            break;
        }
        }
    }
}

} // namespace zeplar
