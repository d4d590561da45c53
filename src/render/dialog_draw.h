#pragma once
// What the dialogs' drawing files share: the colours and text styles of their content.
#include "base/colour.h"
#include "base/geometry.h"

#include <string_view>

namespace zeplar {

struct RenderContext;
struct OverlayState;

inline constexpr ColourF ACCENT{0.22f, 0.74f, 0.97f, 1.0f};
inline constexpr ColourF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr ColourF BODY{0.85f, 0.88f, 0.92f, 1.0f};
// The blue of selected controls and the bottom button.
inline constexpr ColourF SELECTED_BLUE{0.04f, 0.52f, 1.0f, 0.95f};

// Size 12.5, accent, bold, leading.
void draw_heading(RenderContext& context, std::string_view text, float left, float top, float right,
                  float bottom);
// Size 11.5, body colour, regular, leading.
void draw_body(RenderContext& context, std::string_view text, float left, float top, float right,
               float bottom);

// The Settings dialog between its title row and its bottom button: tabs and the open page.
void draw_settings_content(RenderContext& context, const OverlayState& state, const Rect& panel);

} // namespace zeplar
