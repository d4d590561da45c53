#pragma once
// Vector icons drawn around a centre point in the caller's colour. The offsets are fixed, so a
// glyph looks the same at every stroke width.
#include "base/colour.h"
#include <cstdint>

namespace zeplar {

struct RenderContext;
enum class ToolKind : uint8_t;
enum class PointerSwitch : uint8_t;

void glyph_tool(RenderContext& context, ToolKind tool, float cx, float cy, ColourF colour, float w);
// The spotlight's and the highlighted cursor's icons.
void glyph_switch(RenderContext& context, PointerSwitch pointer_switch, float cx, float cy,
                  ColourF colour, float w);
void glyph_crop(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_gear(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_info(RenderContext& context, float cx, float cy, ColourF colour);
void glyph_disk(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_document(RenderContext& context, float cx, float cy, ColourF colour);
void glyph_folder(RenderContext& context, float cx, float cy, ColourF colour);
void glyph_eyedropper(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_refresh(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_drop(RenderContext& context, float cx, float cy, ColourF colour, float w);
void glyph_clipboard(RenderContext& context, float cx, float cy, ColourF colour);
void glyph_help(RenderContext& context, float cx, float cy, ColourF colour);
// A push pin, head up.
void glyph_pin(RenderContext& context, float cx, float cy, ColourF colour, float w);

// The program's emblem stretched into the box (x0, y0)-(x1, y1).
void program_mark(RenderContext& context, float x0, float y0, float x1, float y1);

} // namespace zeplar
