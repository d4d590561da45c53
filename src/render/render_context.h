#pragma once
// The Direct2D and DirectWrite objects of the overlay. The portable core only holds and
// tests them; every call on them is made by the Direct2D backend.
#include "base/handles.h"

#include <cstdint>

struct ID2D1Factory;
struct IDWriteFactory;
struct ID2D1HwndRenderTarget;
struct ID2D1SolidColorBrush;
struct ID2D1StrokeStyle;
struct ID2D1Bitmap;

namespace zeplar {

struct OverlayState;

// Every field is empty until create_render_context succeeds; all are filled together.
struct RenderContext {
    ID2D1Factory* d2d_factory = nullptr;
    IDWriteFactory* dwrite_factory = nullptr;
    ID2D1HwndRenderTarget* render_target = nullptr;
    ID2D1SolidColorBrush* brush = nullptr;
    ID2D1StrokeStyle* round_stroke = nullptr;
    uint32_t target_width = 0;
    uint32_t target_height = 0;
};

// Creates the render objects for the overlay window, or leaves them all empty. The target
// works at 96 DPI, so one drawing unit is one physical pixel on any display scaling.
RenderContext create_render_context(WindowHandle window, uint32_t width, uint32_t height);

// After a lost device: releases the render target and the brush and makes both again for the
// window at target_width x target_height. The factories and the stroke style belong to no
// device and stay. False leaves the target and the brush empty, to be tried again later.
bool recreate_render_target(RenderContext& context, WindowHandle window);

} // namespace zeplar
