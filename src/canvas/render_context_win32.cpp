#include "canvas/render_context.h"

#include <d2d1.h>
#include <dwrite.h>
#include <windows.h>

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
    context.d2d_factory = d2d.handle;
    context.target_width = width;
    context.target_height = height;
    const bool target = make_render_target(context, window);
    const D2D1_STROKE_STYLE_PROPERTIES round = D2D1::StrokeStyleProperties(
        D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND,
        0.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
    const D2D1_STROKE_STYLE_PROPERTIES chisel =
        D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT,
                                    D2D1_LINE_JOIN_ROUND, 0.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
    if (!target || FAILED(d2d.handle->CreateStrokeStyle(round, nullptr, 0, round_stroke.put())) ||
        FAILED(d2d.handle->CreateStrokeStyle(chisel, nullptr, 0, chisel_stroke.put()))) {
        release_render_target(context);
        return RenderContext{};
    }
    context.d2d_factory = d2d.release();
    context.dwrite_factory = dwrite.release();
    context.round_stroke = round_stroke.release();
    context.chisel_stroke = chisel_stroke.release();
    return context;
}

bool make_render_target(RenderContext& context, WindowHandle window) {
    if (!context.d2d_factory) {
        return false;
    }
    release_render_target(context);
    // 96 DPI: one unit is one physical pixel on every display, whatever its scaling, so
    // pointer positions, shapes and the capture bitmaps all share one space.
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_UNKNOWN), 96.0f, 96.0f,
        D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    const D2D1_HWND_RENDER_TARGET_PROPERTIES hwnd = D2D1::HwndRenderTargetProperties(
        window, D2D1::SizeU(context.target_width, context.target_height),
        D2D1_PRESENT_OPTIONS_NONE);
    ComOwner<ID2D1HwndRenderTarget> target;
    ComOwner<ID2D1SolidColorBrush> brush;
    if (FAILED(context.d2d_factory->CreateHwndRenderTarget(properties, hwnd, target.put())) ||
        FAILED(target.handle->CreateSolidColorBrush(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f),
                                                    brush.put()))) {
        return false;
    }
    context.render_target = target.release();
    context.brush = brush.release();
    return true;
}

void release_render_target(RenderContext& context) {
    release(context.brush);
    release(context.render_target);
}

} // namespace zeplar
