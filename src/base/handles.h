#pragma once
// Windows handles named without <windows.h>: the portable core only stores and passes them.

struct HWND__;
struct HICON__;

namespace zeplar {

using WindowHandle = HWND__*;
using CursorHandle = HICON__*; // HCURSOR is an HICON

} // namespace zeplar
