#include "render/render_context.h"

namespace zeplar {

// Until the Direct2D backend exists the context stays empty, so the overlay draws nothing.
RenderContext create_render_context(WindowHandle, uint32_t, uint32_t) { return RenderContext{}; }

} // namespace zeplar
