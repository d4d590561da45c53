/*
 * Builds and rebuilds the Direct2D and DirectWrite objects that a RenderContext holds. Creation
 * goes from the factories to the window's target and brush and then to the stroke style, each step
 * running only if the one before succeeded. The target and the brush are made by one shared
 * helper, so that after a lost device they can be replaced alone while the rest is kept. The
 * context owns its references and they are given back through release.
 */
#include "render/render_context.h"

#include <d2d1.h>
#include <dwrite.h>
#include <windows.h>

namespace zeplar {

namespace {

// Gives back one COM reference and clears the pointer, so a second call on the same field does
// nothing. The failure paths rely on this: they release fields that may never have been filled.
template <typename T>
void release(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// The window's render target and the one brush, both bound to the device.
bool make_target_and_brush(RenderContext& context, HWND window, uint32_t width, uint32_t height) {
    // 96 DPI: one unit is one physical pixel on every display, whatever its scaling, so
    // pointer positions, shapes and the capture bitmaps all share one space.
    const D2D1_RENDER_TARGET_PROPERTIES target = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_UNKNOWN), 96.0f, 96.0f,
        D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    const D2D1_HWND_RENDER_TARGET_PROPERTIES hwnd = D2D1::HwndRenderTargetProperties(
        window, D2D1::SizeU(width, height), D2D1_PRESENT_OPTIONS_NONE);
    // The brush is created by the target, so the short-circuit matters: after a failed first call
    // there is no target to call.
    const bool ok =
        SUCCEEDED(
            context.d2d_factory->CreateHwndRenderTarget(target, hwnd, &context.render_target)) &&
        SUCCEEDED(context.render_target->CreateSolidColorBrush(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f),
                                                               &context.brush));
    // A target without its brush is not kept; the caller finds both or neither.
    if (!ok) {
        release(context.brush);
        release(context.render_target);
    }
    return ok;
}

} // namespace

RenderContext create_render_context(WindowHandle window, uint32_t width, uint32_t height) {
    RenderContext context;
    bool ok = SUCCEEDED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory),
                                          nullptr, reinterpret_cast<void**>(&context.d2d_factory)));
    ok =
        ok && SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                            reinterpret_cast<IUnknown**>(&context.dwrite_factory)));
    // The helper calls through d2d_factory, so it may run only once the factory exists.
    ok = ok && make_target_and_brush(context, window, width, height);
    if (ok) {
        const D2D1_STROKE_STYLE_PROPERTIES round = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND,
            0.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
        ok = SUCCEEDED(
            context.d2d_factory->CreateStrokeStyle(round, nullptr, 0, &context.round_stroke));
    }
    // Releases in the reverse of the order of creation. Whichever step failed, the fields after it
    // are still null and are skipped.
    if (!ok) {
        release(context.round_stroke);
        release(context.brush);
        release(context.render_target);
        release(context.dwrite_factory);
        release(context.d2d_factory);
        return RenderContext{};
    }
    // Kept because recreate_render_target has no size parameters and reads the size from here.
    context.target_width = width;
    context.target_height = height;
    return context;
}

bool recreate_render_target(RenderContext& context, WindowHandle window) {
    release(context.brush);
    release(context.render_target);
    // Without a factory the context was never created, and there is nothing to make a target from.
    // The old target and brush are released before this test, so they are empty on each path that
    // returns false.
    if (!context.d2d_factory) {
        return false;
    }
    return make_target_and_brush(context, window, context.target_width, context.target_height);
}

} // namespace zeplar
