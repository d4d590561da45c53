/*
 * Checks how a captured picture leaves the program: the names and texts offered, the folder and
 * position of the save dialog, the PNG written to disk and the formats placed on the clipboard.
 * Text, name and path helpers are compared directly with literal results, while whole saves and
 * copies run against fakes whose logs record what was asked of them and in what order. Tests that
 * reach those fakes build on ImageExport, which resets them first. The fake dialog answer plays
 * the person's choice, and an answer that has been reset plays a cancel. Saving to PNG reads its
 * pixels red first and copying reads them blue first, so the same pattern bytes mean different
 * colours on the two paths.
 */
#include "capture/image_export.h"

#include "capture/codec/png_encoder.h"
#include "capture/export_texts.h"
#include "case_name.h"
#include "export_fixtures.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "input/snip_save.h"
#include "overlay/state.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zeplar {
namespace {

using namespace testing_export;
using namespace std::string_view_literals;

// Gives its tests fresh fakes and default settings, so a test sets only what it departs from. The
// default language is Hungarian, which the filter check in the first PNG save relies on.
class ImageExport : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_export();
        fake::reset_window();
        save_settings(SettingsRecord{});
        // The files are reset last, after the settings are saved, so nothing that save left in the
        // fake can be counted among an export's writes.
        fake::reset_files();
    }
};

// --- texts

TEST(ExportTexts, FilterListsInBothLanguages) {
    // The filter is a run of label and pattern pairs, each string ended by a NUL and the whole
    // list by one more. The sv suffix keeps the literal's full length; compared as a plain C
    // string it would end at the first NUL and leave the patterns unchecked.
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

TEST(ExportTexts, FailuresInBothLanguages) {
    EXPECT_EQ(export_message(ExportMessage::copy_failed, Language::English),
              "Could not copy to the clipboard");
    EXPECT_EQ(export_message(ExportMessage::copy_failed, Language::Hungarian),
              "Nem sikerült a vágólapra másolni");
    EXPECT_EQ(save_failed_message("Access is denied.", Language::English),
              "Could not save: Access is denied.");
    // The reason is inserted as given, not translated: an English reason from the caller stays
    // English inside the Hungarian sentence.
    EXPECT_EQ(save_failed_message("Access is denied.", Language::Hungarian),
              "Nem sikerült menteni: Access is denied.");
    EXPECT_EQ(save_reason(SaveReason::not_enough_memory, Language::English), "not enough memory");
    EXPECT_EQ(save_reason(SaveReason::not_enough_memory, Language::Hungarian),
              "nincs elég memória");
    EXPECT_EQ(save_reason(SaveReason::picture_too_large, Language::English),
              "the picture is too large");
    EXPECT_EQ(save_reason(SaveReason::picture_too_large, Language::Hungarian), "a kép túl nagy");
    // A code the system has no words for is still told.
    EXPECT_EQ(system_error_reason(4321, Language::English), "system error 4321");
    // The code is printed in decimal in both languages, but the wording is not a word for word
    // match: Hungarian puts a colon before the number.
    EXPECT_EQ(system_error_reason(4321, Language::Hungarian), "rendszerhiba: 4321");
}

struct StampCase {
    const char* name;
    // Filled in the order year, month, day, hour, minute, second, as the cases and their stamps
    // show.
    LocalTime time;
    const char* stamp;
};

class FileTimeStamp : public ::testing::TestWithParam<StampCase> {};

// The stamp becomes part of file names, so the time is written with hyphens: Windows refuses a
// colon there.
TEST_P(FileTimeStamp, ReadsAsTheLocalDateAndTime) {
    EXPECT_EQ(file_time_stamp(GetParam().time), GetParam().stamp);
}

// Each field is padded with zeros to a fixed width, four digits for the year and two for the rest,
// so 7:06:05 becomes 07-06-05 and the year 999 becomes 0999. Fixed widths also make names sort by
// time.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTimeStamp,
    ::testing::Values(
        StampCase{"afternoon", {2027, 1, 3, 14, 5, 9}, "2027-01-03 14-05-09"},
        StampCase{"leap_day_at_midnight", {2028, 2, 29, 0, 0, 0}, "2028-02-29 00-00-00"},
        StampCase{"last_second_of_a_year", {2026, 12, 31, 23, 59, 59}, "2026-12-31 23-59-59"},
        StampCase{"single_digits_everywhere", {2030, 9, 8, 7, 6, 5}, "2030-09-08 07-06-05"},
        StampCase{"a_year_of_three_digits", {999, 10, 10, 10, 10, 10}, "0999-10-10 10-10-10"}),
    test::CaseName{});

struct NameCase {
    const char* name;
    // Already the finished name: it is built when the parameters are generated, before a test's
    // SetUp has run. The naming functions therefore get the time and language as arguments here
    // instead of relying on settings.
    std::string file_name;
    const char* expected;
};

// Both parameterised tests below run over the same cases, so a new case is checked for its exact
// text and for being a valid file name.
class DefaultNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefaultNames, NameTheKindAndTheLocalTime) {
    EXPECT_EQ(GetParam().file_name, GetParam().expected);
}

// Windows takes none of these in a file name, nor a name ending in a space or a dot.
TEST_P(DefaultNames, AreValidWindowsFileNames) {
    const std::string& name = GetParam().file_name;
    // Fatal on purpose, since back() on an empty string further down would be undefined.
    ASSERT_FALSE(name.empty());
    for (const char c : name) {
        EXPECT_EQ(std::string_view("<>:\"/\\|?*").find(c), std::string_view::npos) << name;
        // The cast matters where char is signed: the UTF-8 bytes of letters such as á are above
        // 0x7F and would compare as negative numbers, failing a check meant for control
        // characters.
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << name;
    }
    EXPECT_NE(name.back(), ' ');
    EXPECT_NE(name.back(), '.');
}

const LocalTime AFTERNOON{2027, 1, 3, 14, 5, 9};
const LocalTime LEAP_MIDNIGHT{2028, 2, 29, 0, 0, 0};

// The display index counts from zero but the name counts from one: index 0 gives "1. kijelző" and
// index 11 gives "display 12". The word order differs by language, with the number before the word
// in Hungarian and after it in English.
INSTANTIATE_TEST_SUITE_P(
    Both, DefaultNames,
    ::testing::Values(
        NameCase{"desktop_png_hungarian",
                 desktop_file_name(AFTERNOON, SaveKind::png, Language::Hungarian),
                 "Zeplar 2027-01-03 14-05-09.png"},
        NameCase{"desktop_pdf_english",
                 desktop_file_name(LEAP_MIDNIGHT, SaveKind::pdf, Language::English),
                 "Zeplar 2028-02-29 00-00-00.pdf"},
        NameCase{"snip_png_hungarian",
                 snip_file_name(AFTERNOON, SaveKind::png, Language::Hungarian),
                 "Zeplar kivágás 2027-01-03 14-05-09.png"},
        NameCase{"snip_pdf_english", snip_file_name(AFTERNOON, SaveKind::pdf, Language::English),
                 "Zeplar snip 2027-01-03 14-05-09.pdf"},
        NameCase{"first_display_png_hungarian",
                 display_file_name(0, AFTERNOON, SaveKind::png, Language::Hungarian),
                 "Zeplar 1. kijelző 2027-01-03 14-05-09.png"},
        NameCase{"second_display_pdf_hungarian",
                 display_file_name(1, LEAP_MIDNIGHT, SaveKind::pdf, Language::Hungarian),
                 "Zeplar 2. kijelző 2028-02-29 00-00-00.pdf"},
        NameCase{"second_display_png_english",
                 display_file_name(1, AFTERNOON, SaveKind::png, Language::English),
                 "Zeplar display 2 2027-01-03 14-05-09.png"},
        NameCase{"twelfth_display_pdf_english",
                 display_file_name(11, LEAP_MIDNIGHT, SaveKind::pdf, Language::English),
                 "Zeplar display 12 2028-02-29 00-00-00.pdf"}),
    test::CaseName{});

// --- dialog name and answer

TEST(DialogText, DefaultNameLongerThanFiveHundredUnitsIsCut) {
    // The limit counts UTF-16 units: 700 letters are cut to 500, while exactly 500 pass unchanged.
    EXPECT_EQ(dialog_file_name(std::string(700, 'a')), std::u16string(500, u'a'));
    EXPECT_EQ(dialog_file_name(std::string(500, 'b')), std::u16string(500, u'b'));
    EXPECT_EQ(dialog_file_name("Kijelző_1.png"), u"Kijelző_1.png");
    // A character outside the basic plane that would be cut in half is left out whole.
    const std::string name = std::string(499, 'c') + "\xF0\x9F\x98\x80";
    // The emoji takes two UTF-16 units, so the name has 499 + 2 = 501. A plain cut at 500 would
    // keep the first half of the surrogate pair, which is not valid text, so the result stops at
    // 499.
    EXPECT_EQ(dialog_file_name(name), std::u16string(499, u'c'));
    // Alone, the same character is two units, far below the limit, and comes through whole.
    EXPECT_EQ(dialog_file_name("\xF0\x9F\x98\x80"), u"\U0001F600");
}

// Has no name field, so the instantiation below passes no name generator and gtest numbers the
// cases.
struct PathCase {
    const char* chosen;
    const char* written;
};

class PngPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PngPath, AddsPngUnlessThePathEndsInIt) {
    EXPECT_EQ(png_path(GetParam().chosen), GetParam().written);
}

// The ending is compared without regard to case and a match keeps the person's own letters, as in
// "a.pNg". Just the very end counts: "a.png.pdf" still gets ".png" added, and "png" without its
// dot is not an extension, so it becomes "png.png".
INSTANTIATE_TEST_SUITE_P(Cases, PngPath,
                         ::testing::Values(PathCase{"C:\\shot", "C:\\shot.png"},
                                           PathCase{"C:\\shot.jpg", "C:\\shot.jpg.png"},
                                           PathCase{"C:\\Image.PNG", "C:\\Image.PNG"},
                                           PathCase{"C:\\a.pNg", "C:\\a.pNg"},
                                           PathCase{"C:\\a.png.pdf", "C:\\a.png.pdf.png"},
                                           PathCase{"png", "png.png"}, PathCase{".png", ".png"}));

// --- the folder the dialog opens in

struct FolderCase {
    const char* name;
    const char* path;
    // Empty when the path does not name a folder that can be found again by itself.
    std::optional<std::string> folder;
};

class FolderOf : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOf, IsWhereTheDialogFindsTheFileAgain) {
    EXPECT_EQ(folder_of(GetParam().path), GetParam().folder);
}

// A drive root keeps its backslash, because "D:" alone means the current folder of that drive
// rather than its root; the long path form follows the same rule. A bare name and "\a.png" depend
// on the current folder or drive, so they give no folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderOf,
    ::testing::Values(FolderCase{"a_folder", "C:\\Users\\Ann\\Pictures\\a.png",
                                 "C:\\Users\\Ann\\Pictures"},
                      FolderCase{"a_drive_root", "D:\\a.png", "D:\\"},
                      FolderCase{"a_share", "\\\\server\\talks\\a.png", "\\\\server\\talks"},
                      FolderCase{"forward_slashes", "C:/out/a.pdf", "C:/out"},
                      FolderCase{"a_long_path_root", "\\\\?\\C:\\a.png", "\\\\?\\C:\\"},
                      FolderCase{"a_name_alone", "a.png", std::nullopt},
                      FolderCase{"the_current_drive_root", "\\a.png", std::nullopt}),
    test::CaseName{});

TEST_F(ImageExport, TheDialogOpensInPicturesThenWhereTheLastFileWasSaved) {
    // A write into a folder the fake does not know fails, as the C:\Nowhere cases show, so this
    // one has to exist before it is saved to.
    fake::files().folders.insert("C:\\Talks");
    // Sets the next dialog answer, runs a whole save and hands back its status, so the dialog log
    // gains one folder per call.
    const auto save = [](const char* answer) {
        fake::export_log().dialog_answer = answer;
        return save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status;
    };
    EXPECT_EQ(save("C:\\Tools\\one.png"), SaveStatus::saved);
    EXPECT_EQ(save("C:\\Talks\\two.png"), SaveStatus::saved);
    // A PDF follows the same memory.
    fake::export_log().dialog_answer = "C:\\Tools\\three.pdf";
    EXPECT_EQ(save_pdf(nullptr, "x.pdf", 1, 1, pattern(1, 1)).status, SaveStatus::saved);
    EXPECT_EQ(save("C:\\Tools\\four.png"), SaveStatus::saved);
    // The folder is logged when the dialog opens, before the answer, so each entry reflects the
    // save before it. The last save, to C:\Tools\four.png, opens in C:\Tools because the PDF went
    // there, not in C:\Talks where the last PNG went.
    EXPECT_EQ(fake::export_log().dialog_folders,
              (std::vector<std::u16string>{u"C:\\Users\\Ann\\Pictures", u"C:\\Tools", u"C:\\Talks",
                                           u"C:\\Tools"}));
}

// Only a file written moves the memory: a cancel or a failed write leaves the dialog where
// the person last saved.
TEST_F(ImageExport, ACancelOrAFailedSaveLeavesTheFolder) {
    fake::export_log().dialog_answer = "C:\\Tools\\one.png";
    ASSERT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status, SaveStatus::saved);
    fake::export_log().dialog_answer.reset();
    EXPECT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status, SaveStatus::cancelled);
    fake::export_log().dialog_answer = "C:\\Nowhere\\two.png";
    EXPECT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status, SaveStatus::failed);
    fake::export_log().dialog_answer = "C:\\Nowhere\\three.pdf";
    EXPECT_EQ(save_pdf(nullptr, "x.pdf", 1, 1, pattern(1, 1)).status, SaveStatus::failed);
    fake::export_log().dialog_answer.reset();
    // This save is cancelled too; it is made so that the dialog logs where it opens after the
    // failed PDF.
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    // Five openings: the first in Pictures, and the other four in C:\Tools, since neither the
    // cancels nor the two failed writes to C:\Nowhere changed the folder.
    EXPECT_EQ(fake::export_log().dialog_folders,
              (std::vector<std::u16string>{u"C:\\Users\\Ann\\Pictures", u"C:\\Tools", u"C:\\Tools",
                                           u"C:\\Tools", u"C:\\Tools"}));
}

TEST_F(ImageExport, WithoutAPicturesFolderTheSystemChoosesUntilAFileIsSaved) {
    fake::export_log().pictures.reset();
    fake::export_log().dialog_answer.reset();
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    fake::export_log().dialog_answer = "C:\\Tools\\one.png";
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    // The second opening still has no folder, because the file it saves is written after the
    // dialog closes. The third is the first to see C:\Tools.
    EXPECT_EQ(fake::export_log().dialog_folders,
              (std::vector<std::u16string>{u"", u"", u"C:\\Tools"}));
}

// A new start of the program opens in Pictures again; its folder can hold any letter.
TEST_F(ImageExport, TheFolderIsKeptForTheRunAndInFullUnicode) {
    fake::files().folders.insert("C:\\Előadás");
    fake::export_log().dialog_answer = "C:\\Előadás\\kép.png";
    ASSERT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status, SaveStatus::saved);
    fake::export_log().dialog_answer.reset();
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    // Plays a restart within one process. The cancelled save just before it leaves the folder
    // alone, so the return to Pictures comes from this call.
    forget_save_folder();
    save_png(nullptr, "x.png", 1, 1, pattern(1, 1));
    // Paths come back from a save as UTF-8 while the dialog takes UTF-16, so a folder with ő and á
    // also checks that the remembered path survives the conversion.
    EXPECT_EQ(fake::export_log().dialog_folders,
              (std::vector<std::u16string>{u"C:\\Users\\Ann\\Pictures", u"C:\\Előadás",
                                           u"C:\\Users\\Ann\\Pictures"}));
}

// --- anchor

TEST_F(ImageExport, AnchorSitsAtTheCentreOfTheDisplayUnderThePointer) {
    OverlayState s;
    s.origin_x = -1280;
    s.width = 3200;
    s.height = 1080;
    s.monitors = {MonitorInfo{"1", 0, 0, 0, 1920, 1080, true},
                  MonitorInfo{"2", 1, -1280, 0, 1280, 1024, false}};
    // A made-up handle: the test passes it through and compares it, nothing more.
    const WindowHandle overlay = reinterpret_cast<WindowHandle>(0x77);
    // Inside the second display, which lies left of the origin: x from -1280 to 0 and y from 0 to
    // 1024. Its centre is -1280 + 1280 / 2 = -640 and 1024 / 2 = 512, so negative coordinates have
    // to work.
    fake::window_log().cursor = ScreenPoint{-5, 1000};
    EXPECT_EQ(create_dialog_anchor(s, overlay), fake::export_log().anchor);
    fake::window_log().cursor = ScreenPoint{300, 40};
    create_dialog_anchor(s, overlay);
    fake::window_log().cursor = ScreenPoint{5000, 5000}; // on no display: the first one
    create_dialog_anchor(s, overlay);
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"anchor -640 512", "anchor 960 540", "anchor 960 540"}));
    EXPECT_EQ(fake::export_log().anchor_owner, overlay);

    // The point is now asked for directly, without creating an anchor, so the fake's log is not
    // involved. Half of 3200 by 1080 is added to the overlay's origin, giving 320 and 550; the
    // changed origin_y shows that the vertical offset is counted as well.
    s.monitors.clear(); // no displays: the overlay's own rectangle
    s.origin_y = 10;
    const AnchorPoint p = dialog_anchor_point(s, 0, 0);
    EXPECT_EQ(p.x, -1280 + 1600);
    EXPECT_EQ(p.y, 10 + 540);
}

// --- PNG file

TEST_F(ImageExport, SavePngWritesTheEncodedPictureUnderThePngPath) {
    // The answer ends in another extension, so ".png" is added to it and the file must be found
    // under that longer name.
    fake::export_log().dialog_answer = "C:\\Tools\\shot.jpg";
    const PixelBuffer rgba = pattern(5, 3);
    const SaveResult result = save_png(nullptr, "Snip_1.png", 5, 3, rgba);
    ASSERT_EQ(result.status, SaveStatus::saved);
    EXPECT_EQ(result.path, "C:\\Tools\\shot.jpg.png");
    const std::string& written = fake::files().files.at(result.path);
    uint32_t w, h;
    // Decoding with libpng and comparing pixels leaves the encoder free to change its compression
    // without breaking the test. The 5 by 3 size would expose swapped dimensions.
    const std::optional<PixelBuffer> decoded =
        decode_png_rgba(Bytes(written.begin(), written.end()), w, h);
    // Must stop the test on failure: the decoder sets w and h just when it succeeds, and they have
    // no value before that.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
    EXPECT_TRUE(*decoded == rgba);
    EXPECT_EQ(fake::export_log().dialog_extension, u"png");
    EXPECT_EQ(fake::export_log().dialog_filter, save_filter(SaveKind::png, Language::Hungarian));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Snip_1.png");
    EXPECT_EQ(fake::export_log().dialog_file_names.size(), 1u); // no file had that name
}

TEST_F(ImageExport, SavePngKeepsAnUpperCaseExtension) {
    fake::export_log().dialog_answer = "C:\\Tools\\Image.PNG";
    EXPECT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).path, "C:\\Tools\\Image.PNG");
    // The whole list is compared, so a second write, such as one under a name with ".png" added,
    // would fail here.
    EXPECT_EQ(fake::files().writes, std::vector<std::string>{"C:\\Tools\\Image.PNG"});
}

TEST_F(ImageExport, SavePngFilterIsEnglishWhenTheSettingsSaySo) {
    SettingsRecord english;
    english.language = Language::English;
    save_settings(english);
    // Drops whatever saving the settings logged, so that the empty list checked below speaks for
    // the cancelled export alone.
    fake::files().writes.clear();
    fake::export_log().dialog_answer.reset();
    EXPECT_EQ(save_png(nullptr, "x.png", 1, 1, pattern(1, 1)).status, SaveStatus::cancelled);
    EXPECT_EQ(fake::export_log().dialog_filter, save_filter(SaveKind::png, Language::English));
    EXPECT_TRUE(fake::files().writes.empty()); // a cancel writes nothing
}

TEST_F(ImageExport, FailedPngSaveLeavesTheOldFileWhole) {
    // Put straight into the fake's contents, which leaves its list of writes empty for the last
    // check.
    fake::files().files["C:\\Tools\\keep.png"] = "old picture";
    fake::files().unreadable.insert("C:\\Tools\\keep.png"); // the fake refuses to replace it
    fake::export_log().dialog_answer = "C:\\Tools\\keep.png";
    EXPECT_EQ(save_png(nullptr, "x.png", 2, 2, pattern(2, 2)).status, SaveStatus::failed);
    EXPECT_EQ(fake::files().files.at("C:\\Tools\\keep.png"), "old picture");
    // The second way to fail: the folder does not exist, so there is no old file involved.
    fake::export_log().dialog_answer = "C:\\Nowhere\\x.png";
    EXPECT_EQ(save_png(nullptr, "x.png", 2, 2, pattern(2, 2)).status, SaveStatus::failed);
    EXPECT_TRUE(fake::files().writes.empty());
}

// The dialog asked about replacing the name chosen; a file under the name with ".png" added
// is replaced only once the dialog has asked about that name.
struct AppendedCase {
    const char* name;
    // An empty entry is a cancel. Each list ends in a cancel or in an answer that can be written,
    // otherwise the save would ask again with no answer left.
    std::vector<std::optional<std::string>> answers; // one per opening of the dialog
    bool appended_exists;
    std::vector<std::u16string> offered; // what each opening offered
    SaveStatus status;
    // Null means the picture was saved, so the test looks for a new PNG under that name instead of
    // the old text.
    const char* old_content_after; // of "C:\Tools\a.jpg.png", or null when none
};

// ImageExport already derives from gtest's Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AppendedPngName : public ImageExport, public ::testing::WithParamInterface<AppendedCase> {};

TEST_P(AppendedPngName, IsReplacedOnlyWhenConfirmed) {
    const AppendedCase& c = GetParam();
    const std::string appended = "C:\\Tools\\a.jpg.png";
    if (c.appended_exists) {
        fake::files().files[appended] = "the person's picture";
    }
    fake::export_log().later_answers.assign(c.answers.begin(), c.answers.end());
    const SaveResult result = save_png(nullptr, "Snip_1.png", 2, 2, pattern(2, 2));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(fake::export_log().dialog_file_names, c.offered);
    if (c.old_content_after) {
        EXPECT_EQ(fake::files().files.at(appended), c.old_content_after);
    } else {
        // Checked first and fatally, because at() throws when the file is missing.
        ASSERT_EQ(fake::files().files.count(appended), 1u);
        // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the three
        // characters from position 1.
        EXPECT_EQ(fake::files().files.at(appended).substr(1, 3), "PNG");
    }
}

// When "a.jpg.png" is taken, the dialog opens again offering that full path. Choosing it then ends
// in ".png", needs nothing added and is written at once. Answering "a.jpg" again leads back to the
// same unconfirmed name, so it is asked about again rather than taken as agreement.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendedPngName,
    ::testing::Values(AppendedCase{"no_file_of_the_appended_name",
                                   {"C:\\Tools\\a.jpg"},
                                   false,
                                   {u"Snip_1.png"},
                                   SaveStatus::saved,
                                   nullptr},
                      AppendedCase{"appended_name_exists_then_cancel",
                                   {"C:\\Tools\\a.jpg", std::nullopt},
                                   true,
                                   {u"Snip_1.png", u"C:\\Tools\\a.jpg.png"},
                                   SaveStatus::cancelled,
                                   "the person's picture"},
                      AppendedCase{"appended_name_exists_then_confirmed",
                                   {"C:\\Tools\\a.jpg", "C:\\Tools\\a.jpg.png"},
                                   true,
                                   {u"Snip_1.png", u"C:\\Tools\\a.jpg.png"},
                                   SaveStatus::saved,
                                   nullptr},
                      AppendedCase{
                          "asked_again_each_time_the_same_name_comes_back",
                          {"C:\\Tools\\a.jpg", "C:\\Tools\\a.jpg", std::nullopt},
                          true,
                          {u"Snip_1.png", u"C:\\Tools\\a.jpg.png", u"C:\\Tools\\a.jpg.png"},
                          SaveStatus::cancelled,
                          "the person's picture"}),
    test::CaseName());

// --- clipboard

TEST(ClipboardDib, HeaderAndBottomUpRows) {
    const uint32_t w = 3, h = 2;
    const PixelBuffer bgra = pattern(w, h);
    const Bytes dib = clipboard_dib(w, h, bgra);
    // A header of 40 bytes and 3 * 2 pixels of four bytes make 64. Rows of four-byte pixels
    // already end on the four-byte boundary a DIB needs, so there is no padding to count.
    ASSERT_EQ(dib.size(), 40u + w * h * 4);
    // Assembles the value byte by byte, so the check tests the little-endian layout whatever the
    // machine's own byte order.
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
    // Pixels per metre, across and then down: 96 dots per inch is 96 / 0.0254, which rounds to
    // 3780.
    EXPECT_EQ(le32(24), 3780u);
    EXPECT_EQ(le32(28), 3780u);
    EXPECT_EQ(le32(32), 0u);
    EXPECT_EQ(le32(36), 0u);
    // The last picture row comes first, pixels unchanged.
    EXPECT_TRUE(std::equal(bgra.begin() + w * 4, bgra.end(), dib.begin() + 40));
    // Rows are 12 bytes here, so source bytes 12 to 23 land at 40 and source bytes 0 to 11 at 52.
    EXPECT_TRUE(std::equal(bgra.begin(), bgra.begin() + w * 4, dib.begin() + 40 + w * 4));
}

TEST_F(ImageExport, CopyPutsThreeFormatsOnTheClipboard) {
    const PixelBuffer bgra = pattern(3, 2);
    const WindowHandle owner = reinterpret_cast<WindowHandle>(0x99);
    EXPECT_TRUE(copy_image_to_clipboard(owner, 3, 2, bgra));
    // The order is the point: all formats are made ready before the clipboard is opened and
    // emptied, so running out of memory is found out while the old content is still there.
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"prepare dib", "prepare png", "prepare bitmap 3 2",
                                        "open_clipboard", "empty_clipboard", "place dib",
                                        "place png", "place bitmap 3 2", "close_clipboard"}));
    EXPECT_EQ(fake::export_log().clipboard_owner, owner);
    EXPECT_TRUE(fake::export_log().clipboard_dib == clipboard_dib(3, 2, bgra));
    EXPECT_TRUE(fake::export_log().clipboard_bitmap == bgra);
    // The PNG holds the same picture, red first and opaque.
    uint32_t w = 0, h = 0;
    const std::optional<PixelBuffer> png = decode_png_rgba(fake::export_log().clipboard_png, w, h);
    ASSERT_TRUE(png);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    PixelBuffer expected = bgra;
    for (size_t i = 0; i < expected.size(); i += 4) {
        // The source is blue first and the decoder returns red first, so the two channels trade
        // places before comparing.
        std::swap(expected[i], expected[i + 2]);
        expected[i + 3] = 255;
    }
    EXPECT_TRUE(*png == expected);
}

TEST_F(ImageExport, CopyIsFalseForAnEmptyPictureOrAClosedClipboard) {
    // Three kinds of bad input: a zero width despite a buffer with bytes, no bytes at all, and 8
    // bytes where 2 by 2 pixels need 16.
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 0, 1, PixelBuffer(4, 0)));
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 1, 1, PixelBuffer()));
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 2, 2, PixelBuffer(8, 0))); // short buffer
    // Bad input is turned away before any format is prepared, so there is nothing to discard.
    EXPECT_TRUE(fake::export_log().calls.empty());
    fake::export_log().clipboard_opens = false;
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 1, 1, pattern(1, 1)));
    // Opening fails after the formats were made, so each one is discarded. No close follows,
    // because the clipboard was never held.
    EXPECT_EQ(fake::export_log().calls,
              (std::vector<std::string>{"prepare dib", "prepare png", "prepare bitmap 1 1",
                                        "open_clipboard", "discard dib", "discard png",
                                        "discard bitmap"}));
    EXPECT_EQ(fake::export_log().items_alive, 0);
}

// Emptying the clipboard took the person's content: the copy worked only when a format of
// the picture is there instead, whole. What was made and not placed is freed.
struct FormatCase {
    const char* name;
    std::set<fake::ClipboardFormat> unprepared; // could not be made
    std::set<fake::ClipboardFormat> refused;    // made, then refused by the clipboard
    bool copied;
    // False when no format could be made; the clipboard is then not even opened.
    bool opened;
};

class ClipboardFormats : public ImageExport, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ClipboardFormats, CopyWorkedOnlyWhenAFormatWasPlacedWhole) {
    const FormatCase& c = GetParam();
    fake::Export& e = fake::export_log();
    e.unprepared_formats = c.unprepared;
    e.refused_formats = c.refused;
    // Stands for what the person had copied earlier, placed where the bitmap check at the end can
    // tell kept from emptied.
    const std::vector<uint8_t> persons = {'m', 'i', 'n', 'e'};
    e.clipboard_bitmap = persons;
    EXPECT_EQ(copy_image_to_clipboard(nullptr, 2, 2, pattern(2, 2)), c.copied);
    // The clipboard is given back in every case, and nothing made is left over.
    EXPECT_FALSE(e.clipboard_open);
    // Also holds when formats were placed, so a placed item no longer counts as the copy's own:
    // each item is either handed over or freed.
    EXPECT_EQ(e.items_alive, 0);
    const bool opened =
        std::find(e.calls.begin(), e.calls.end(), "open_clipboard") != e.calls.end();
    EXPECT_EQ(opened, c.opened);
    if (opened) {
        EXPECT_EQ(e.calls.back(), "close_clipboard");
    }
    // A bitmap whose rows could not be set is never handed on; nor is the person's
    // clipboard emptied for nothing.
    if (c.unprepared.count(fake::ClipboardFormat::bitmap) > 0) {
        // If another format was ready, the clipboard was opened and emptied and the bitmap slot
        // stays empty. If nothing was ready, the old bytes are still there.
        EXPECT_EQ(e.clipboard_bitmap, opened ? std::vector<uint8_t>{} : persons);
    }
}

using F = fake::ClipboardFormat;
// One placed format is enough for success. The two failures differ in cost: with the bitmap not
// made and the rest refused, the clipboard has already been emptied, while with nothing made it is
// never opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardFormats,
    ::testing::Values(
        FormatCase{"all_placed", {}, {}, true, true},
        FormatCase{"only_the_dib", {}, {F::png, F::bitmap}, true, true},
        FormatCase{"only_the_png", {}, {F::dib, F::bitmap}, true, true},
        FormatCase{"only_the_bitmap", {}, {F::dib, F::png}, true, true},
        FormatCase{"none_placed", {}, {F::dib, F::png, F::bitmap}, false, true},
        FormatCase{"bitmap_rows_not_set", {F::bitmap}, {}, true, true},
        FormatCase{
            "bitmap_rows_not_set_and_the_rest_refused", {F::bitmap}, {F::dib, F::png}, false, true},
        FormatCase{"nothing_made", {F::dib, F::png, F::bitmap}, {}, false, false}),
    test::CaseName());

// Nothing of the picture can be made ready (no memory for any format): the person's
// clipboard keeps what it held, as if the copy had never been asked for.
TEST_F(ImageExport, ACopyThatCanPlaceNothingLeavesTheClipboardAlone) {
    fake::Export& e = fake::export_log();
    const std::vector<uint8_t> persons = {'m', 'i', 'n', 'e'};
    // The old content sits in the DIB slot this time, so emptying the clipboard or placing a new
    // DIB would both show up below.
    e.clipboard_dib = persons;
    e.clipboard_memory_runs_out = true;
    EXPECT_FALSE(copy_image_to_clipboard(nullptr, 2, 2, pattern(2, 2)));
    EXPECT_EQ(e.clipboard_dib, persons);
    EXPECT_FALSE(e.clipboard_open);
}

} // namespace
} // namespace zeplar
