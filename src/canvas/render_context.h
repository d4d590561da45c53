#pragma once
// The Direct2D and DirectWrite objects of the overlay and the bitmaps made on its device. The
// portable core only holds and tests them; every call on them is made by the Direct2D backend.
#include "base/colour.h"
#include "base/geometry.h"
#include "base/handles.h"
#include "capture/blurred_pixels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ID2D1Factory;
struct IDWriteFactory;
struct ID2D1RenderTarget;
struct ID2D1SolidColorBrush;
struct ID2D1StrokeStyle;

namespace zeplar {

// The memory picture a layered window is drawn into and shown from; only the backend knows
// what is inside.
struct LayeredSurface;

// A bitmap made on the render target. Only the backend knows what is inside; the portable
// core holds it, passes it to draw_bitmap and gives it back with release_bitmap.
struct DeviceBitmap;
using BitmapHandle = DeviceBitmap*;

// A capture bitmap tinted by a colour: which capture (0 none, 1 the frozen screen, 2 its
// blurred copy), the colour, and the frame it last served, for making room.
struct TintedBitmap {
    uint8_t source = 0;
    Rgb colour;
    uint64_t used = 0;
    BitmapHandle bitmap = nullptr;
};
inline constexpr size_t TINTED_BITMAP_LIMIT = 4;

// A text of a chrome picture, drawn over the picture at each frame where the system smooths
// text in colour (ClearType): only the target itself gives that, a picture with see-through
// parts smooths in grey. The arguments of draw_text.
struct ChromeText {
    std::string text;
    Rect rect;
    float size = 0.0f;
    ColourF colour;
    bool bold = false;
    bool centred = false;
};

// Chrome that looks the same frame after frame (the toolbar), drawn once into a picture of
// its own and from then on drawn from it: one bitmap costs a frame far less than the many
// small shapes it holds. drawn_from says exactly what it shows, in its drawer's words; a
// drawer that would show anything else draws it again. Made on the device, and gone with it.
struct ChromePicture {
    BitmapHandle bitmap = nullptr;
    Rect area; // whole pixels of the frame
    std::string drawn_from;
    bool texts_on_frame = true; // else they are inside the picture
    std::vector<ChromeText> texts;
};

// The factories, the target, the brush and the stroke style are empty until
// create_render_context succeeds, and all are filled together. The target, its brush and the
// two capture bitmaps belong to the device: a lost device takes all four along, and they are
// made again together (make_device_resources, discard_device_resources). The factories and
// the stroke style belong to no device and stay.
//
// The target draws into the window itself, or, for a layered window (layered set), into a
// memory picture with an alpha channel that present_frame shows on the window: what is left
// clear there shows the desktop beneath.
struct RenderContext {
    ID2D1Factory* d2d_factory = nullptr;
    IDWriteFactory* dwrite_factory = nullptr;
    ID2D1RenderTarget* render_target = nullptr;
    LayeredSurface* surface = nullptr; // with a layered target only
    bool layered = false;
    ID2D1SolidColorBrush* brush = nullptr;
    ID2D1StrokeStyle* round_stroke = nullptr;
    ID2D1StrokeStyle* chisel_stroke = nullptr;
    BitmapHandle screen_bitmap = nullptr;  // the frozen screen
    BitmapHandle blurred_bitmap = nullptr; // its blurred copy
    // The pixels the blurred bitmap is still to be made from, when it is: the first frame
    // that draws it makes it (blurred_bitmap in canvas.h), so a show whose frames never draw
    // it does not pay for its upload, nor for the blurred copy itself when that is still to be
    // made. Set again at every frame, as the pixels' owner may move.
    const BlurredPixels* blurred_pending = nullptr;
    uint32_t blurred_width = 0;
    uint32_t blurred_height = 0;
    // Copies of a capture multiplied by a highlighter's colour, made as frames need them and
    // dropped with the capture bitmaps.
    std::array<TintedBitmap, TINTED_BITMAP_LIMIT> tinted;
    ChromePicture toolbar_picture;
    // While a chrome picture is drawn: the target drawn into before it, to go back to, and
    // the picture whose texts are kept for later.
    ID2D1RenderTarget* outer_target = nullptr;
    ChromePicture* open_picture = nullptr;
    uint32_t target_width = 0;
    uint32_t target_height = 0;
};

// Creates the render objects for the overlay window, or leaves them all empty. The target
// works at 96 DPI, so one drawing unit is one physical pixel on any display scaling.
RenderContext create_render_context(WindowHandle window, uint32_t width, uint32_t height);

// Makes the render target and its brush for the window at target_width x target_height (after
// a lost device, or to change between a window target and a layered one); any held before
// are released first. False leaves both empty, to be tried again later.
bool make_render_target(RenderContext& context, WindowHandle window);

// Releases the brush and the render target; both are empty afterwards.
void release_render_target(RenderContext& context);

} // namespace zeplar
