// Zeplar.exe's icon as Windows itself loads it: for every size the icon directory offers,
// the loader picks the image stored for that size, and each one decodes to a 32-bit picture
// whose corners are transparent and whose middle is solid. Zeplar.exe is built beside this
// program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Replaces the file name in the running program's own path: everything up to and including the
// last separator stays. With no separator, npos + 1 wraps to 0 and the bare file name is left.
std::wstring program_path() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Zeplar.exe";
}

// Owns the loaded module for one test. The data-file flags map it for its resources without
// running its code. A failed load leaves a null handle, which the tests assert on before using it.
struct Module {
    HMODULE handle = nullptr;
    Module()
        : handle(LoadLibraryExW(program_path().c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~Module() {
        if (handle) {
            FreeLibrary(handle);
        }
    }
    // A copy would free the same handle twice.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
};

// Destroys its icon at scope end, so it must hold only icons the test created, not ones loaded
// with LR_SHARED.
struct Icon {
    HICON handle = nullptr;
    ~Icon() {
        if (handle) {
            DestroyIcon(handle);
        }
    }
};

// The resource's bytes; empty when it is missing.
std::vector<BYTE> resource(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes) {
        return {};
    }
    // The locked pointer reaches into the module's mapping, so the bytes are copied out and stay
    // valid after the module is freed.
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

struct Picture {
    int width = 0;
    int height = 0;
    // The depth of the icon's own colour bitmap; the pixels below are fetched at 32 bits whatever
    // this says.
    int bits = 0;
    std::vector<RGBQUAD> pixels; // top-down
    // Row by row without a bounds check: at width 16, (15, 1) is element 31. Callers check the
    // size first.
    const RGBQUAD& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads the icon's colour bitmap back as pixels. On failure the picture stays 0 by 0, which the
// callers' size checks catch.
Picture colour_of(HICON icon) {
    Picture picture;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return picture;
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    picture.width = bitmap.bmWidth;
    picture.height = bitmap.bmHeight;
    picture.bits = bitmap.bmBitsPixel;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = picture.width;
    // The negative height asks for the top row first, the order that at() indexes by.
    request.bmiHeader.biHeight = -picture.height;
    request.bmiHeader.biPlanes = 1;
    // Four bytes a pixel match RGBQUAD and need no row padding, so width times height elements
    // hold exactly what GetDIBits writes.
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, UINT(picture.height), picture.pixels.data(), &request,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // GetIconInfo makes new bitmaps that the caller must delete; the icon itself is untouched.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

class ProgramIcon : public testing::TestWithParam<int> {};

TEST_P(ProgramIcon, TheLoaderPicksTheImageStoredForTheSize) {
    const int size = GetParam();
    Module program;
    ASSERT_NE(program.handle, nullptr) << "cannot open Zeplar.exe beside the tests";
    std::vector<BYTE> group = resource(program.handle, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_FALSE(group.empty()) << "no icon group 1";

    // Picks the directory entry that fits best and returns the id of its RT_ICON resource, or 0 on
    // failure.
    const int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::vector<BYTE> image = resource(program.handle, MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_FALSE(image.empty());
    // Asked for no particular size, the image comes at its own: the one stored for this size.
    Icon icon{CreateIconFromResourceEx(image.data(), DWORD(image.size()), TRUE, 0x00030000, 0, 0,
                                       LR_DEFAULTCOLOR)};
    ASSERT_NE(icon.handle, nullptr);
    const Picture picture = colour_of(icon.handle);
    EXPECT_EQ(picture.width, size);
    EXPECT_EQ(picture.height, size);
    EXPECT_EQ(picture.bits, 32);
    // Must stop the test on a mismatch, since the lookups below index by size.
    ASSERT_EQ(picture.pixels.size(), size_t(size) * size_t(size));

    for (const auto& [x, y] :
         {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        // rgbReserved carries alpha, so a corner may keep a faint edge below 96 of 255.
        EXPECT_LT(picture.at(x, y).rgbReserved, 96) << "corner " << x << "," << y;
    }
    EXPECT_EQ(picture.at(size / 2, size / 2).rgbReserved, 255);
}

INSTANTIATE_TEST_SUITE_P(EverySize, ProgramIcon,
                         testing::Values(16, 20, 24, 32, 40, 48, 64, 96, 128, 256));

// What start-up asks for: the system's large and small icon sizes, shared.
TEST(ProgramIcon, LoadsAtTheSystemsLargeAndSmallSizes) {
    Module program;
    ASSERT_NE(program.handle, nullptr);
    for (const auto& [cx, cy] : {std::pair{SM_CXICON, SM_CYICON}, {SM_CXSMICON, SM_CYSMICON}}) {
        const int width = GetSystemMetrics(cx);
        const int height = GetSystemMetrics(cy);
        // The system owns a shared icon, so it stays a plain handle and is not destroyed here.
        auto icon = static_cast<HICON>(
            LoadImageW(program.handle, MAKEINTRESOURCEW(1), IMAGE_ICON, width, height, LR_SHARED));
        ASSERT_NE(icon, nullptr) << width << "x" << height;
        const Picture picture = colour_of(icon);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
    }
}

} // namespace
