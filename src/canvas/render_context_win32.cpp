/*
 * Builds and tears down the Direct2D and DirectWrite objects of a RenderContext, whose target is
 * either the window or a memory bitmap. create_render_context makes the factories and stroke
 * styles once; make_render_target can run again later on the same factory and replaces just the
 * target, the brush and the layered surface. COM objects wait in local owners until the steps
 * beside them have succeeded, while the layered surface is a plain pointer that each failing path
 * gives back by hand.
 */
#include "canvas/render_context.h"

#include "canvas/layered_surface_win32.h"

#include <d2d1.h>
#include <dwrite.h>
#include <windows.h>

#include <new>

namespace zeplar {

namespace {

// Gives a context's object back and leaves its field empty.
template <typename T>
void release(T*& object) {
    ComOwner<T> owned(object);
    object = nullptr;
}

} // namespace

RenderContext create_render_context(WindowHandle window, uint32_t width, uint32_t height) {
    // Made into owners first: whatever was made before a failing step is released with them.
    ComOwner<ID2D1Factory> d2d;
    ComOwner<IDWriteFactory> dwrite;
    ComOwner<ID2D1StrokeStyle> round_stroke;
    ComOwner<ID2D1StrokeStyle> chisel_stroke;
    if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                 reinterpret_cast<void**>(d2d.put()))) ||
        FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(dwrite.put())))) {
        return RenderContext{};
    }
    RenderContext context;
    // Only lent for now: make_render_target needs the factory in the context, but d2d still owns
    // it. A failure below therefore returns a new empty context, not this one, whose pointer would
    // dangle.
    context.d2d_factory = d2d.handle;
    context.target_width = width;
    context.target_height = height;
    // layered is still false in a new context, so the first target is a window target; a layered
    // one comes from a later make_render_target call with the flag set.
    const bool target = make_render_target(context, window);
    const D2D1_STROKE_STYLE_PROPERTIES round = D2D1::StrokeStyleProperties(
        D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND,
        0.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
    const D2D1_STROKE_STYLE_PROPERTIES chisel =
        D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT,
                                    D2D1_LINE_JOIN_ROUND, 0.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
    if (!target || FAILED(d2d.handle->CreateStrokeStyle(round, nullptr, 0, round_stroke.put())) ||
        FAILED(d2d.handle->CreateStrokeStyle(chisel, nullptr, 0, chisel_stroke.put()))) {
        // The target and brush already sit in the context as raw pointers, so no local owner would
        // release them.
        release_render_target(context);
        return RenderContext{};
    }
    // Nothing can fail from here on, so the owners hand over their references; for the Direct2D
    // factory this turns the loan into ownership.
    context.d2d_factory = d2d.release();
    context.dwrite_factory = dwrite.release();
    context.round_stroke = round_stroke.release();
    context.chisel_stroke = chisel_stroke.release();
    return context;
}

namespace {

// 96 DPI: one unit is one physical pixel on every display, whatever its scaling, so
// pointer positions, shapes and the capture bitmaps all share one space.
constexpr float TARGET_DPI = 96.0f;

bool make_window_target(RenderContext& context, WindowHandle window,
                        ComOwner<ID2D1RenderTarget>& out) {
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_UNKNOWN), TARGET_DPI, TARGET_DPI,
        D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    const D2D1_HWND_RENDER_TARGET_PROPERTIES hwnd = D2D1::HwndRenderTargetProperties(
        window, D2D1::SizeU(context.target_width, context.target_height),
        D2D1_PRESENT_OPTIONS_NONE);
    ComOwner<ID2D1HwndRenderTarget> target;
    if (FAILED(context.d2d_factory->CreateHwndRenderTarget(properties, hwnd, target.put()))) {
        return false;
    }
    out = ComOwner<ID2D1RenderTarget>(target.release());
    return true;
}

// A target that draws into the layered window's memory picture, alpha kept premultiplied as
// UpdateLayeredWindow wants it.
bool make_layered_target(RenderContext& context, WindowHandle window,
                         ComOwner<ID2D1RenderTarget>& out) {
    LayeredSurface* surface =
        make_layered_surface(window, context.target_width, context.target_height);
    if (!surface) {
        return false;
    }
    // The format is spelled out because a device context target does not accept an unknown one,
    // and blue, green, red, alpha is the byte order of the 32-bit bitmap it is bound to.
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), TARGET_DPI,
        TARGET_DPI, D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    ComOwner<ID2D1DCRenderTarget> target;
    const RECT area{0, 0, static_cast<LONG>(surface->width), static_cast<LONG>(surface->height)};
    if (FAILED(context.d2d_factory->CreateDCRenderTarget(&properties, target.put())) ||
        FAILED(target.handle->BindDC(surface->dc, &area))) {
        release_layered_surface(surface);
        return false;
    }
    out = ComOwner<ID2D1RenderTarget>(target.release());
    // Handed over only after binding succeeded; from here the context owns the surface, and
    // make_render_target releases it if the brush fails.
    context.surface = surface;
    return true;
}

} // namespace

LayeredSurface* make_layered_surface(HWND window, uint32_t width, uint32_t height) {
    // Tested before any GDI object exists, so there is nothing to undo.
    if (width == 0 || height == 0) {
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    // Four bytes a pixel leave the rows without padding: 1920 pixels take 7680 bytes, and the next
    // row follows directly.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The memory behind bits belongs to the bitmap: it is never freed by itself and is gone once
    // the bitmap is deleted.
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture || !bits) {
        if (picture) {
            DeleteObject(picture);
        }
        DeleteDC(dc);
        return nullptr;
    }
    // A throwing new would leave without freeing the bitmap and the device context; a null result
    // lets both be deleted below.
    auto* surface = new (std::nothrow)
        LayeredSurface{window, dc, picture, nullptr, static_cast<uint8_t*>(bits), width, height};
    if (!surface) {
        DeleteObject(picture);
        DeleteDC(dc);
        return nullptr;
    }
    surface->previous = SelectObject(dc, picture);
    return surface;
}

void release_layered_surface(LayeredSurface* surface) {
    if (!surface) {
        return;
    }
    // GDI does not delete a bitmap that is still selected into a device context, so the earlier
    // object goes back in first.
    SelectObject(surface->dc, surface->previous);
    DeleteObject(surface->picture);
    DeleteDC(surface->dc);
    delete surface;
}

bool make_render_target(RenderContext& context, WindowHandle window) {
    if (!context.d2d_factory) {
        return false;
    }
    // The old target goes before the new one is tried, so a failure leaves the context without a
    // target, not with a stale one.
    release_render_target(context);
    ComOwner<ID2D1RenderTarget> target;
    ComOwner<ID2D1SolidColorBrush> brush;
    const bool made = context.layered ? make_layered_target(context, window, target)
                                      : make_window_target(context, window, target);
    if (!made || FAILED(target.handle->CreateSolidColorBrush(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f),
                                                             brush.put()))) {
        // Has work to do only when a layered target was made and its brush failed; otherwise the
        // surface is null here and the call returns at once.
        release_layered_surface(context.surface);
        context.surface = nullptr;
        return false;
    }
    context.render_target = target.release();
    context.brush = brush.release();
    return true;
}

// Also runs on a context that holds nothing yet, as on the first make_render_target call. The
// target is released ahead of the surface, whose device context a layered target is bound to.
void release_render_target(RenderContext& context) {
    release(context.brush);
    release(context.render_target);
    release_layered_surface(context.surface);
    context.surface = nullptr;
}

} // namespace zeplar
