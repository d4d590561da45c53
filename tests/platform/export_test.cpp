// The export's Windows side: the clipboard holds the picture as CF_DIB (bottom-up rows), as
// "PNG" and as CF_BITMAP (the same pixels), and waits a moment for a program that holds it;
// the Save As dialog leaves the current folder alone, refuses a path that is not Unicode and
// opens in the Pictures folder, then where the last file was saved; the anchor window is where
// it was asked to be, and the clock for file names tells the local time.
#include "base/text_win32.h"
#include "capture/codec/png_encoder.h"
#include "capture/export_seam.h"
#include "capture/image_export.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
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

TEST(ExportClipboard, HoldsAPngOfTheSamePicture) {
    const std::vector<uint8_t> bgra = small_picture();
    ASSERT_TRUE(copy_image_to_clipboard(nullptr, 3, 2, bgra));
    const UINT png_format = RegisterClipboardFormatW(L"PNG");
    ASSERT_NE(png_format, 0u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(png_format);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
    ASSERT_NE(bytes, nullptr);
    const std::vector<uint8_t> png(bytes, bytes + GlobalSize(data));
    GlobalUnlock(data);
    CloseClipboard();
    // The encoder's own output for the picture red first and opaque: a PNG is what was put.
    std::vector<uint8_t> rgba = bgra;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
        rgba[i + 3] = 255;
    }
    const EncodedFile expected = encode_png(picture_view(rgba, 3, 2));
    ASSERT_TRUE(expected);
    ASSERT_GE(png.size(), expected.bytes.size()); // GlobalSize may round up
    EXPECT_TRUE(std::equal(expected.bytes.begin(), expected.bytes.end(), png.begin()));
}

// Another program holds the clipboard open for a while: here a window of another thread,
// which the clipboard tells apart from ours as it would another program's.
struct ClipboardHolder {
    std::thread thread;
    std::atomic<bool> holding{false};
    explicit ClipboardHolder(int milliseconds) {
        thread = std::thread([this, milliseconds] {
            HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, nullptr, nullptr);
            if (window && OpenClipboard(window)) {
                holding = true;
                Sleep(static_cast<DWORD>(milliseconds));
                CloseClipboard();
            }
            holding = false;
            if (window) {
                DestroyWindow(window);
            }
        });
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!holding && std::chrono::steady_clock::now() < give_up) {
            Sleep(1);
        }
    }
    ~ClipboardHolder() { thread.join(); }
};

TEST(ExportClipboard, WaitsForAProgramThatHoldsItBriefly) {
    ClipboardHolder holder(300);
    ASSERT_TRUE(holder.holding);
    EXPECT_TRUE(copy_image_to_clipboard(nullptr, 3, 2, small_picture()));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

TEST(ExportClipboard, GivesUpAfterASecondAndSaysSo) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    ClipboardHolder holder(2500);
    ASSERT_TRUE(holder.holding);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 3, 2, small_picture()));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

// Answers the Save As dialog from inside its own loop, as a person would: types each text
// into its name box in turn and presses Save (a folder's path opens that folder), one each
// time the timer comes and the dialog is up.
std::vector<std::wstring> DIALOG_TYPING;

// The dialog's name box: edt1 in the dialogs that have one, else the edit inside cmb13.
HWND name_box(HWND dialog) {
    HWND box = GetDlgItem(dialog, 0x480);
    return box ? box : GetDlgItem(dialog, 0x47C);
}

// The visible Save As dialog of this thread.
HWND visible_dialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd) && name_box(hwnd)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK answer_dialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = visible_dialog();
    if (DIALOG_TYPING.empty() || !dialog) {
        return; // not up yet: the timer comes again
    }
    SetWindowTextW(name_box(dialog), DIALOG_TYPING.front().c_str());
    DIALOG_TYPING.erase(DIALOG_TYPING.begin());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

DialogAnswer answered_dialog(std::vector<std::wstring> typing) {
    DIALOG_TYPING = std::move(typing);
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, answer_dialog);
    const DialogAnswer answer = ask_save_path(nullptr, "x.png", u"PNG\0*.png\0\0", u"png");
    KillTimer(nullptr, timer);
    DIALOG_TYPING.clear();
    return answer;
}

// The answer to a dialog given only a name, as typed: the folder the dialog opened in.
std::filesystem::path folder_opened(const std::wstring& name) {
    const DialogAnswer answer = answered_dialog({name});
    EXPECT_EQ(answer.end, DialogEnd::chosen);
    return std::filesystem::path(to_wide(answer.path)).parent_path();
}

std::wstring current_folder() {
    wchar_t buffer[MAX_PATH * 2] = {};
    GetCurrentDirectoryW(MAX_PATH * 2, buffer);
    return buffer;
}

TEST(ExportDialog, LeavesTheCurrentFolderWhereItWas) {
    namespace fs = std::filesystem;
    const fs::path chosen = fs::temp_directory_path() / L"zeplar-dialog-folder";
    fs::create_directories(chosen);
    const std::wstring before = current_folder();
    ASSERT_NE(fs::path(before), chosen);
    // The person opens another folder in the dialog, then saves there.
    const DialogAnswer answer = answered_dialog({chosen.wstring(), L"shot.png"});
    ASSERT_EQ(answer.end, DialogEnd::chosen);
    EXPECT_NE(answer.path.find("shot.png"), std::string::npos);
    EXPECT_EQ(current_folder(), before);
    std::error_code ignored;
    fs::remove_all(chosen, ignored);
}

TEST(ExportDialog, APathThatIsNotUnicodeIsNoAnswer) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path();
    // A lone surrogate: read with a replacement character it would name another file.
    std::wstring answer = (folder / L"a_b.png").wstring();
    answer[answer.size() - 6] = static_cast<wchar_t>(0xD800);
    EXPECT_EQ(answered_dialog({answer}).end, DialogEnd::cancelled);
}

TEST(ExportDialog, OpensInPicturesThenWhereTheLastFileWasSaved) {
    namespace fs = std::filesystem;
    forget_save_folder();
    const std::optional<std::string> pictures = pictures_folder();
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(fs::is_directory(to_wide(*pictures)));
    EXPECT_TRUE(fs::equivalent(folder_opened(L"first.png"), to_wide(*pictures)));

    const fs::path talks = fs::temp_directory_path() / L"zeplar-előadás";
    fs::create_directories(talks);
    remember_save_folder(to_utf8((talks / L"slide.png").wstring()));
    EXPECT_TRUE(fs::equivalent(folder_opened(L"second.png"), talks));

    // Gone since: the dialog still opens, where the system chooses.
    fs::remove_all(talks);
    const fs::path fallback = folder_opened(L"third.png");
    EXPECT_FALSE(fallback.empty());
    EXPECT_NE(fallback, talks);
    forget_save_folder();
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

TEST(ExportClock, TellsTheLocalTimeTheRuntimeTells) {
    const LocalTime t = local_time_now();
    std::tm wall{};
    wall.tm_year = t.year - 1900;
    wall.tm_mon = t.month - 1;
    wall.tm_mday = t.day;
    wall.tm_hour = t.hour;
    wall.tm_min = t.minute;
    wall.tm_sec = t.second;
    wall.tm_isdst = -1;
    // Read back as a local time, it is now.
    const std::time_t read_back = std::mktime(&wall);
    ASSERT_NE(read_back, static_cast<std::time_t>(-1));
    EXPECT_LE(std::llabs(static_cast<long long>(read_back - std::time(nullptr))), 2);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
}

// A screen-sized picture of text-like rows: every band is filtered, then compressed while the
// band after it waits for its rows, on all threads. A wait whose wake-up is lost hangs a save
// for good, so the encodes run on their own thread and the test gives up on them in time.
TEST(ExportEncoders, ManyThreadedPngEncodesOfAScreenAllFinish) {
    constexpr uint32_t W = 1920, H = 1080;
    std::vector<uint8_t> rgba(size_t{W} * H * 4, 255);
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            if ((x / 3 + y / 7) % 5 == 0 && y % 18 < 12) {
                uint8_t* p = &rgba[(size_t{y} * W + x) * 4];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(20 + (x * y) % 40);
            }
        }
    }
    const PictureView view = picture_view(rgba, W, H);
    constexpr int ROUNDS = 40;
    auto done = std::make_shared<std::atomic<int>>(0);
    auto same = std::make_shared<std::atomic<bool>>(true);
    std::thread([view, done, same, rgba_alive = std::move(rgba)] {
        const std::vector<uint8_t> first = encode_png(view, 0).bytes;
        for (int i = 0; i < ROUNDS; ++i) {
            if (first.empty() || encode_png(view, 0).bytes != first) {
                same->store(false);
            }
            done->fetch_add(1);
        }
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done->load() < ROUNDS && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(done->load(), ROUNDS) << "an encode never finished";
    EXPECT_TRUE(same->load());
}

} // namespace
} // namespace zeplar
