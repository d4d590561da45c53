#pragma once
// Chrome drawn from a picture of itself while it looks the same (ChromePicture in
// render_context.h). A drawer asks whether the picture still shows what it would draw; if
// not, it draws between begin_chrome_picture and end_chrome_picture as it would on the
// frame, its texts through chrome_text; then, or at once, draw_chrome_picture. Where no
// picture can be made, begin_chrome_picture says so and the drawer draws on the frame.
#include "canvas/render_context.h"

#include <string>
#include <string_view>

namespace zeplar {

bool chrome_picture_shows(const ChromePicture& picture, std::string_view drawn_from);

// Drops what the picture held and opens it over the area; false when no picture can be made
// (the drawing then goes straight onto the frame).
bool begin_chrome_picture(RenderContext& context, ChromePicture& picture, const Rect& area,
                          std::string drawn_from);
// Closes the open picture; a picture that failed shows nothing and is drawn again next time.
void end_chrome_picture(RenderContext& context);

// The picture, then its texts over it.
void draw_chrome_picture(RenderContext& context, const ChromePicture& picture);

// draw_text, into the open picture or kept to be drawn over it (ChromeText).
void chrome_text(RenderContext& context, std::string_view text, const Rect& rect, float size,
                 ColourF colour, bool bold, bool centred);

// Gives the picture's bitmap back and forgets what it showed.
void drop_chrome_picture(ChromePicture& picture);

} // namespace zeplar
