#include "canvas/canvas.h"

namespace zeplar {

BitmapHandle blurred_bitmap(RenderContext& context) {
    if (!context.blurred_pending) {
        return context.blurred_bitmap;
    }
    const BlurredPixels& pixels = *context.blurred_pending;
    context.blurred_pending = nullptr;
    release_bitmap(context.blurred_bitmap);
    context.blurred_bitmap = nullptr;
    const uint32_t width = context.blurred_width;
    const uint32_t height = context.blurred_height;
    // A short buffer would be read past its end; such a capture simply has no bitmap. The
    // blurred copy itself is made only for a bitmap that is made.
    if (context.render_target && width != 0 && height != 0 &&
        pixels.size() == size_t{width} * height * 4) {
        context.blurred_bitmap = create_bitmap(context, pixels.pixels(), width, height);
    }
    return context.blurred_bitmap;
}

} // namespace zeplar
