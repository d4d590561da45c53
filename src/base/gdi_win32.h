#pragma once
// Owners of GDI objects for the Windows implementation files: each is given back, the way
// its kind needs, on every way out of the call that made it.
#include "base/handles.h"

#include <windows.h>

namespace zeplar {

// The screen's device context (GetDC of no window), given back to the screen.
struct ScreenDcRelease {
    using Handle = HDC;
    static HDC empty() { return nullptr; }
    static bool close(HDC dc) { return ReleaseDC(nullptr, dc) != 0; }
};
using ScreenDc = Owned<ScreenDcRelease>;

// A device context of our own (CreateCompatibleDC), deleted.
struct MemoryDcDelete {
    using Handle = HDC;
    static HDC empty() { return nullptr; }
    static bool close(HDC dc) { return DeleteDC(dc) != 0; }
};
using MemoryDc = Owned<MemoryDcDelete>;

// A bitmap, pen, brush or other GDI object, deleted. It must be out of every device context
// by then.
template <typename H>
struct GdiObjectDelete {
    using Handle = H;
    static H empty() { return nullptr; }
    static bool close(H object) { return DeleteObject(object) != 0; }
};
template <typename H>
using GdiObject = Owned<GdiObjectDelete<H>>;

} // namespace zeplar
