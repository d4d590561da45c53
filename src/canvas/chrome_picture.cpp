/*
 * Keeps a piece of chrome as one bitmap, together with a string telling what it shows and, in some
 * cases, a list of texts. From a successful begin to the end call, context.open_picture points at
 * the caller's own object, so that object must not move or die in between. chrome_text follows the
 * same pointer to choose between storing a text and drawing it at once.
 */
#include "canvas/chrome_picture.h"

#include "canvas/canvas.h"

#include <cmath>
#include <utility>

namespace zeplar {

bool chrome_picture_shows(const ChromePicture& picture, std::string_view drawn_from) {
    return picture.bitmap && picture.drawn_from == drawn_from;
}

bool begin_chrome_picture(RenderContext& context, ChromePicture& picture, const Rect& area,
                          std::string drawn_from) {
    drop_chrome_picture(picture);
    if (context.open_picture) {
        return false; // one at a time
    }
    // Whole pixels, so that the picture drawn back lands on the frame's own pixels.
    const Rect whole{std::floor(area.left), std::floor(area.top), std::ceil(area.right),
                     std::ceil(area.bottom)};
    // An area from 10.2 to 20.5 has become 10 to 21 here; an empty or inverted one is refused
    // before any offscreen drawing starts.
    if (whole.right <= whole.left || whole.bottom <= whole.top ||
        !begin_offscreen(context, whole)) {
        return false;
    }
    picture.area = whole;
    picture.drawn_from = std::move(drawn_from);
    // Asked once per picture, so all texts of one drawing take the same way.
    picture.texts_on_frame = text_smoothed_in_colour();
    context.open_picture = &picture;
    return true;
}

void end_chrome_picture(RenderContext& context) {
    ChromePicture* picture = context.open_picture;
    if (!picture) {
        return;
    }
    // Cleared whether or not a bitmap comes back, or every later begin would be refused.
    context.open_picture = nullptr;
    picture->bitmap = end_offscreen(context);
    if (!picture->bitmap) {
        drop_chrome_picture(*picture);
    }
}

void draw_chrome_picture(RenderContext& context, const ChromePicture& picture) {
    if (!picture.bitmap) {
        return;
    }
    const Rect& a = picture.area;
    // The bitmap has its own origin: an area from 10 to 21 reads 0 to 11 of it, pixel for pixel.
    draw_bitmap(context, picture.bitmap, a, 1.0f,
                Rect{0.0f, 0.0f, a.right - a.left, a.bottom - a.top}, Sampling::nearest);
    for (const ChromeText& t : picture.texts) {
        draw_text(context, t.text, t.rect.left, t.rect.top, t.rect.right, t.rect.bottom, t.size,
                  t.colour, t.bold, t.centred);
    }
}

void chrome_text(RenderContext& context, std::string_view text, const Rect& rect, float size,
                 ColourF colour, bool bold, bool centred) {
    if (context.open_picture && context.open_picture->texts_on_frame) {
        context.open_picture->texts.push_back(
            ChromeText{std::string(text), rect, size, colour, bold, centred});
        return;
    }
    draw_text(context, text, rect.left, rect.top, rect.right, rect.bottom, size, colour, bold,
              centred);
}

void drop_chrome_picture(ChromePicture& picture) {
    release_bitmap(picture.bitmap);
    picture.bitmap = nullptr;
    picture.drawn_from.clear();
    // chrome_text appends, so texts left here would be drawn again beside the new ones.
    picture.texts.clear();
}

} // namespace zeplar
