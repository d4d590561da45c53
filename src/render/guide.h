#pragma once
// The Guide's content: every gesture the program has, in two columns, each line with its
// place in the panel. One layout for drawing and for the test that it fits.
#include "base/geometry.h"
#include "settings/settings.h"

#include <string>
#include <vector>

namespace zeplar {

struct RenderContext;

enum class GuideStyle : uint8_t {
    heading, // size 12.5, accent, bold
    hotkey,  // the activation line: size 12, body colour
    body,    // size 11.5, body colour
    tool,    // a key pill, then the tool's name and what it does, as body
};

struct GuideLine {
    GuideStyle style = GuideStyle::body;
    std::string text;
    Rect rect;          // the whole line; a tool line's pill sits at its left end
    char32_t key = 0;   // a tool line's key, as the pending settings bind it
};

// The key pill of a tool line and where its text starts.
Rect guide_key_pill(const GuideLine& line);
float guide_text_left(const GuideLine& line);

// The Guide's lines for its panel, in the pending settings' language, keys and hotkey label.
std::vector<GuideLine> guide_lines(const Rect& panel, const SettingsRecord& pending);

// Draws the lines between the Guide's title row and its bottom button.
void draw_guide_content(RenderContext& context, const SettingsRecord& pending, const Rect& panel);

} // namespace zeplar
