#include "capture/image_export.h"

#include "capture/export_texts.h"
#include "capture/png_encoder.h"
#include "export_fixtures.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "overlay/state.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace zeplar {
namespace {

using namespace testing_export;
using namespace std::string_view_literals;

class ImageExport : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_export();
        fake::reset_window();
        save_settings(SettingsRecord{});
        fake::reset_files();
    }
};

// --- texts

TEST(ExportTexts, FilterListsInBothLanguages) {
    EXPECT_EQ(save_filter(SaveKind::png, Language::English),
              u"PNG Image (*.png)\0*.png\0All Files (*.*)\0*.*\0\0"sv);
    EXPECT_EQ(save_filter(SaveKind::png, Language::Hungarian),
              u"PNG kép (*.png)\0*.png\0Minden fájl (*.*)\0*.*\0\0"sv);
    EXPECT_EQ(save_filter(SaveKind::pdf, Language::English),
              u"PDF Document (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0\0"sv);
    EXPECT_EQ(save_filter(SaveKind::pdf, Language::Hungarian),
              u"PDF dokumentum (*.pdf)\0*.pdf\0Minden fájl (*.*)\0*.*\0\0"sv);
    EXPECT_EQ(default_extension(SaveKind::png), u"png"sv);
    EXPECT_EQ(default_extension(SaveKind::pdf), u"pdf"sv);
}

struct NameCase {
    std::string name;
    std::string expected;
};

class DefaultNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefaultNames, FollowTheTable) {
    EXPECT_EQ(GetParam().name, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Both, DefaultNames,
    ::testing::Values(NameCase{display_file_name(0, 1700000000, SaveKind::png, Language::English),
                               "Zeplar_Display_1_1700000000.png"},
                      NameCase{display_file_name(1, 42, SaveKind::pdf, Language::English),
                               "Zeplar_Display_2_42.pdf"},
                      NameCase{display_file_name(0, 1700000000, SaveKind::png, Language::Hungarian),
                               "Zeplar_1_Kijelzo_1700000000.png"},
                      NameCase{display_file_name(2, 0, SaveKind::pdf, Language::Hungarian),
                               "Zeplar_3_Kijelzo_0.pdf"},
                      NameCase{desktop_file_name(7, SaveKind::png, Language::English),
                               "Zeplar_Full_Desktop_7.png"},
                      NameCase{desktop_file_name(7, SaveKind::pdf, Language::Hungarian),
                               "Zeplar_Teljes_Asztal_7.pdf"},
                      NameCase{snip_file_name(99, SaveKind::png, Language::English), "Snip_99.png"},
                      NameCase{snip_file_name(99, SaveKind::pdf, Language::Hungarian),
                               "Kivagas_99.pdf"}));

// --- dialog name and answer

TEST(DialogText, DefaultNameLongerThanFiveHundredUnitsIsCut) {
    EXPECT_EQ(dialog_file_name(std::string(700, 'a')), std::u16string(500, u'a'));
    EXPECT_EQ(dialog_file_name(std::string(500, 'b')), std::u16string(500, u'b'));
    EXPECT_EQ(dialog_file_name("Kijelző_1.png"), u"Kijelző_1.png");
    // A character outside the basic plane that would be cut in half is left out whole.
    const std::string name = std::string(499, 'c') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(dialog_file_name(name), std::u16string(499, u'c'));
    EXPECT_EQ(dialog_file_name("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(DialogText, AnswerIsReadUpToItsFirstNulWithUnpairedSurrogatesReplaced) {
    EXPECT_EQ(dialog_path_utf8(u"C:\\Képek\\a.png"), "C:\\Képek\\a.png");
    EXPECT_EQ(dialog_path_utf8(u"C:\\a\0junk"sv), "C:\\a");
    EXPECT_EQ(dialog_path_utf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(dialog_path_utf8(u"x\xDC00"), "x\xEF\xBF\xBD");
    EXPECT_EQ(dialog_path_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

struct PathCase {
    const char* chosen;
    const char* written;
};

class PngPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PngPath, AddsPngUnlessThePathEndsInIt) {
    EXPECT_EQ(png_path(GetParam().chosen), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngPath,
                         ::testing::Values(PathCase{"C:\\shot", "C:\\shot.png"},
                                           PathCase{"C:\\shot.jpg", "C:\\shot.jpg.png"},
                                           PathCase{"C:\\Image.PNG", "C:\\Image.PNG"},
                                           PathCase{"C:\\a.pNg", "C:\\a.pNg"},
                                           PathCase{"C:\\a.png.pdf", "C:\\a.png.pdf.png"},
                                           PathCase{"png", "png.png"}, PathCase{".png", ".png"}));

// --- anchor

TEST_F(ImageExport, AnchorSitsAtTheCentreOfTheDisplayUnderThePointer) {
    OverlayState s;
    s.origin_x = -1280;
    s.width = 3200;
    s.height = 1080;
    s.monitors = {MonitorInfo{"1", 0, 0, 0, 1920, 1080, true},
                  MonitorInfo{"2", 1, -1280, 0, 1280, 1024, false}};
    const WindowHandle overlay = reinterpret_cast<WindowHandle>(0x77);
    fake::window_log().cursor = ScreenPoint{-5, 1000};
    EXPECT_EQ(create_dialog_anchor(s, overlay), fake::export_log().anchor);
    fake::window_log().cursor = ScreenPoint{300, 40};
    create_dialog_anchor(s, overlay);
    fake::window_log().cursor = ScreenPoint{5000, 5000}; // on no display: the first one
    create_dialog_anchor(s, overlay);
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"anchor -640 512", "anchor 960 540", "anchor 960 540"}));
    EXPECT_EQ(fake::export_log().anchor_owner, overlay);

    s.monitors.clear(); // no displays: the overlay's own rectangle
    s.origin_y = 10;
    const AnchorPoint p = dialog_anchor_point(s, 0, 0);
    EXPECT_EQ(p.x, -1280 + 1600);
    EXPECT_EQ(p.y, 10 + 540);
}

// --- PNG file

TEST_F(ImageExport, SavePngWritesTheEncodedPictureUnderThePngPath) {
    fake::export_log().dialog_answer = u"C:\\Tools\\shot.jpg";
    const PixelBuffer rgba = pattern(5, 3);
    const std::optional<std::string> path = save_png(nullptr, "Snip_1.png", 5, 3, rgba);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, "C:\\Tools\\shot.jpg.png");
    const std::string& written = fake::files().files.at(*path);
    uint32_t w, h;
    const std::optional<PixelBuffer> decoded =
        decode_png_rgba(Bytes(written.begin(), written.end()), w, h);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
    EXPECT_TRUE(*decoded == rgba);
    EXPECT_EQ(fake::export_log().dialog_extension, u"png");
    EXPECT_EQ(fake::export_log().dialog_filter, save_filter(SaveKind::png, Language::Hungarian));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Snip_1.png");
}

TEST_F(ImageExport, SavePngKeepsAnUpperCaseExtension) {
    fake::export_log().dialog_answer = u"C:\\Tools\\Image.PNG";
    EXPECT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)), "C:\\Tools\\Image.PNG");
    EXPECT_EQ(fake::files().writes, std::vector<std::string>{"C:\\Tools\\Image.PNG"});
}

TEST_F(ImageExport, SavePngFilterIsEnglishWhenTheSettingsSaySo) {
    SettingsRecord english;
    english.language = Language::English;
    save_settings(english);
    fake::files().writes.clear();
    fake::export_log().dialog_answer.reset();
    EXPECT_FALSE(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)));
    EXPECT_EQ(fake::export_log().dialog_filter, save_filter(SaveKind::png, Language::English));
    EXPECT_TRUE(fake::files().writes.empty()); // a cancel writes nothing
}

TEST_F(ImageExport, FailedPngSaveLeavesTheOldFileWhole) {
    fake::files().files["C:\\Tools\\keep.png"] = "old picture";
    fake::files().unreadable.insert("C:\\Tools\\keep.png"); // the fake refuses to replace it
    fake::export_log().dialog_answer = u"C:\\Tools\\keep.png";
    EXPECT_FALSE(save_png(nullptr, "x.png", 2, 2, pattern(2, 2)));
    EXPECT_EQ(fake::files().files.at("C:\\Tools\\keep.png"), "old picture");
    fake::export_log().dialog_answer = u"C:\\Nowhere\\x.png";
    EXPECT_FALSE(save_png(nullptr, "x.png", 2, 2, pattern(2, 2)));
    EXPECT_TRUE(fake::files().writes.empty());
}

// --- clipboard

TEST(ClipboardDib, HeaderAndBottomUpRows) {
    const uint32_t w = 3, h = 2;
    const PixelBuffer bgra = pattern(w, h);
    const Bytes dib = clipboard_dib(w, h, bgra);
    ASSERT_EQ(dib.size(), 40u + w * h * 4);
    auto le32 = [&](size_t at) {
        return uint32_t{dib[at]} | uint32_t{dib[at + 1]} << 8 | uint32_t{dib[at + 2]} << 16 |
               uint32_t{dib[at + 3]} << 24;
    };
    EXPECT_EQ(le32(0), 40u);
    EXPECT_EQ(le32(4), w);
    EXPECT_EQ(le32(8), h); // positive: bottom-up
    EXPECT_EQ(dib[12] | dib[13] << 8, 1);
    EXPECT_EQ(dib[14] | dib[15] << 8, 32);
    EXPECT_EQ(le32(16), 0u); // BI_RGB
    EXPECT_EQ(le32(20), w * h * 4);
    EXPECT_EQ(le32(24), 3780u);
    EXPECT_EQ(le32(28), 3780u);
    EXPECT_EQ(le32(32), 0u);
    EXPECT_EQ(le32(36), 0u);
    // The last picture row comes first, pixels unchanged.
    EXPECT_TRUE(std::equal(bgra.begin() + w * 4, bgra.end(), dib.begin() + 40));
    EXPECT_TRUE(std::equal(bgra.begin(), bgra.begin() + w * 4, dib.begin() + 40 + w * 4));
}

TEST_F(ImageExport, CopyPutsBothFormatsOnTheClipboard) {
    const PixelBuffer bgra = pattern(1, 1);
    const WindowHandle owner = reinterpret_cast<WindowHandle>(0x99);
    EXPECT_TRUE(copy_image_to_clipboard(owner, 1, 1, bgra));
    EXPECT_EQ(fake::export_log().calls, std::vector<std::string>{"clipboard 1 1"});
    EXPECT_EQ(fake::export_log().clipboard_owner, owner);
    EXPECT_TRUE(fake::export_log().clipboard_dib == clipboard_dib(1, 1, bgra));
    EXPECT_TRUE(fake::export_log().clipboard_bitmap == bgra);
}

TEST_F(ImageExport, CopyIsFalseForAnEmptyPictureOrAClosedClipboard) {
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 0, 1, PixelBuffer(4, 0)));
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 1, 1, PixelBuffer()));
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 2, 2, PixelBuffer(8, 0))); // short buffer
    EXPECT_TRUE(fake::export_log().calls.empty());
    fake::export_log().clipboard_opens = false;
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 1, 1, pattern(1, 1)));
}

} // namespace
} // namespace zeplar
