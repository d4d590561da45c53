#pragma once
#include <windows.h>

namespace zeplar {

inline constexpr wchar_t OVERLAY_CLASS[] = L"ZeplarOverlayClass";
inline constexpr wchar_t OVERLAY_TITLE[] = L"Zeplar";

// The overlay window's procedure; messages go to DefWindowProcW until a state is attached.
LRESULT CALLBACK overlay_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

} // namespace zeplar
