#pragma once
// Owners of kernel objects for the Windows implementation files: each is given back on every
// way out of the call that made it, unless it is handed on.
#include "base/handles.h"

#include <windows.h>

namespace zeplar {

// A file opened with CreateFileW, which answers INVALID_HANDLE_VALUE when it fails.
struct FileClose {
    using Handle = HANDLE;
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
    static bool close(HANDLE file) { return CloseHandle(file) != 0; }
};
using FileHandle = Owned<FileClose>;

// A mutex, process or thread, whose making calls answer null when they fail.
struct KernelClose {
    using Handle = HANDLE;
    static HANDLE empty() { return nullptr; }
    static bool close(HANDLE object) { return CloseHandle(object) != 0; }
};
using KernelHandle = Owned<KernelClose>;

// Movable memory from GlobalAlloc, freed unless handed to the clipboard, which then owns it.
struct GlobalMemoryFree {
    using Handle = HGLOBAL;
    static HGLOBAL empty() { return nullptr; }
    static bool close(HGLOBAL memory) { return GlobalFree(memory) == nullptr; }
};
using GlobalMemory = Owned<GlobalMemoryFree>;

} // namespace zeplar
