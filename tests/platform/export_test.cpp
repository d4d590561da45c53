// The export's Windows side: the clipboard holds the picture as CF_DIB (bottom-up rows) and
// as CF_BITMAP (the same pixels), the anchor window is where it was asked to be, and the
// wall clock counts from 1970.
#include "capture/export_seam.h"
#include "capture/image_export.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace zeplar {
namespace {

// Three columns, two rows, every channel its own, so a flip or a swap cannot pass.
std::vector<uint8_t> small_picture() {
    std::vector<uint8_t> p;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            p.insert(p.end(), {static_cast<uint8_t>(10 + x), static_cast<uint8_t>(100 + y),
                               static_cast<uint8_t>(200 + x + 10 * y), 255});
        }
    }
    return p;
}

TEST(ExportClipboard, HoldsTheDibBottomUpAndTheBitmapWithTheSamePixels) {
    const std::vector<uint8_t> bgra = small_picture();
    ASSERT_TRUE(copy_image_to_clipboard(nullptr, 3, 2, bgra));

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 3);
    EXPECT_EQ(header->biHeight, 2);
    EXPECT_EQ(header->biBitCount, 32);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header->biXPelsPerMeter, 3780);
    const auto* rows = reinterpret_cast<const uint8_t*>(header + 1);
    EXPECT_EQ(std::memcmp(rows, bgra.data() + 12, 12), 0); // the bottom row first
    EXPECT_EQ(std::memcmp(rows + 12, bgra.data(), 12), 0); // then the top row
    GlobalUnlock(dib);

    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> back(bgra.size());
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, 2, back.data(), &info, DIB_RGB_COLORS), 2);
    ReleaseDC(nullptr, screen);
    CloseClipboard();
    for (size_t i = 0; i < bgra.size(); i += 4) {
        EXPECT_EQ(back[i], bgra[i]) << i;
        EXPECT_EQ(back[i + 1], bgra[i + 1]) << i;
        EXPECT_EQ(back[i + 2], bgra[i + 2]) << i;
    }
}

TEST(ExportClipboard, AnEmptyPictureLeavesTheClipboardAlone) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 0, 0, {}));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST(ExportAnchor, IsATopMostOneByOneWindowAtThePoint) {
    HWND anchor = create_anchor_window(nullptr, 40, 30);
    ASSERT_NE(anchor, nullptr);
    RECT r{};
    GetWindowRect(anchor, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    EXPECT_TRUE(GetWindowLongPtrW(anchor, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrW(anchor, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    wchar_t title[32] = {};
    GetWindowTextW(anchor, title, 32);
    EXPECT_STREQ(title, L"ZeplarAnchor");
    destroy_anchor_window(anchor);
    EXPECT_FALSE(IsWindow(anchor));
}

TEST(ExportClock, CountsSecondsSince1970) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_LE(std::llabs(unix_time_seconds() - now), 2);
}

} // namespace
} // namespace zeplar
