#pragma once
#include <windows.h>

namespace zeplar {

// The program's icon (resource 1) at the size of the given system metrics; shared, so it
// is never destroyed. Null when it cannot be loaded.
inline HICON load_program_icon(HINSTANCE instance, int cx_metric, int cy_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         GetSystemMetrics(cx_metric), GetSystemMetrics(cy_metric),
                                         LR_SHARED));
}

} // namespace zeplar
