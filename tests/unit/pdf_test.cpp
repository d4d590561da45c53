/*
 * Checks the one-page PDF made from an RGBA picture, first as bytes and then as a saved file. The
 * byte tests turn the result of build_pdf into a string, search it for the expected object text
 * and compare the cross-reference table with positions found by searching. One test passes the
 * file to qpdf, pdfinfo and pdftoppm, so those commands must be installed where the tests run. The
 * save tests drive save_pdf through fakes for the dialog and the file system; that state is
 * shared, so the SavePdf fixture resets it before each test.
 */
#include "capture/codec/pdf.h"

#include "capture/export_texts.h"
#include "capture/image_export.h"
#include "export_fixtures.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace zeplar {
namespace {

using namespace testing_export;
using namespace std::string_view_literals;

// Copies byte for byte, zero bytes of the JPEG data included, so an offset in the string is also
// an offset in the file.
std::string text_of(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

PixelBuffer flat_rgba(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    // Widening w first makes the whole product size_t, so a large picture cannot wrap around in 32
    // bits.
    PixelBuffer p(size_t{w} * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = 255;
    }
    return p;
}

// The byte offsets at which "N 0 obj" starts, for N = 1..5.
std::vector<size_t> object_positions(const std::string& pdf) {
    std::vector<size_t> at;
    for (int n = 1; n <= 5; ++n) {
        // The leading newline ties the match to the start of a line, so the digits of a longer
        // number cannot match.
        const std::string header = "\n" + std::to_string(n) + " 0 obj\n";
        const size_t p = pdf.find(header);
        // The extra 1 steps over that newline. A missing object stays npos, since npos + 1 would
        // wrap to 0 and look like a real position.
        at.push_back(p == std::string::npos ? p : p + 1);
    }
    return at;
}

TEST(BuildPdf, WorkedExampleOfAFullHdPicture) {
    const EncodedFile pdf =
        build_pdf(picture_view(flat_rgba(1920, 1080, 10, 120, 200), 1920, 1080));
    ASSERT_TRUE(pdf.error.empty()) << pdf.error;
    const std::string s = text_of(pdf.bytes);
    // The header is 9 bytes of version line and 6 of binary comment, so object 1 starts at 15. It
    // is 49 bytes long, which puts object 2 at 64, and 57 more put object 3 at 121.
    EXPECT_EQ(s.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    EXPECT_EQ(s.substr(15, 49), "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    EXPECT_EQ(s.substr(64, 57), "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    EXPECT_EQ(object_positions(s), (std::vector<size_t>{15, 64, 121, 258, 345}));
    // A pixel is 72/96 of a point: 1920 * 0.75 = 1440 and 1080 * 0.75 = 810.
    EXPECT_NE(s.find("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1440.00 810.00] "
                     "/Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >> >>\nendobj\n"),
              std::string::npos);
    // The 38 counts the drawing commands from "q" through the newline after "Q", but not the
    // "endstream" that follows.
    EXPECT_NE(s.find("4 0 obj\n<< /Length 38 >>\nstream\nq 1440.00 0 0 810.00 0 0 cm /Im0 Do "
                     "Q\nendstream\nendobj\n"),
              std::string::npos);
    // The expected text stops before the number because the size of the JPEG is not fixed by this
    // test.
    EXPECT_NE(s.find("5 0 obj\n<< /Type /XObject /Subtype /Image /Width 1920 /Height 1080 "
                     "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "),
              std::string::npos);
    // No carriage returns in the text around the image data.
    const size_t image = s.find("stream\n\xFF\xD8");
    // Searching from the end finds the tail after the image, whatever bytes the JPEG data happens
    // to hold.
    const size_t after = s.rfind("\nendstream\nendobj\nxref");
    ASSERT_NE(image, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    // Only the text before and after the image is searched, because compressed data may well
    // contain the byte 0x0D.
    EXPECT_EQ(s.substr(0, image).find('\r'), std::string::npos);
    EXPECT_EQ(s.substr(after).find('\r'), std::string::npos);
}

TEST(BuildPdf, CrossReferenceAndStartxrefPointAtTheRealPositions) {
    const uint32_t w = 123, h = 45;
    const EncodedFile pdf = build_pdf(picture_view(pattern(w, h), w, h));
    ASSERT_TRUE(pdf.error.empty());
    const std::string s = text_of(pdf.bytes);
    // Taken from the end for the same reason: the table follows the binary data, which could hold
    // similar bytes.
    const size_t xref = s.rfind("xref\n0 6\n");
    ASSERT_NE(xref, std::string::npos);
    const std::string table = s.substr(xref);
    // Each entry must be exactly 20 bytes, its space before the newline included, since readers
    // find entry N by multiplying. The six entries are the free object 0 and objects 1 to 5.
    // regex_match has to cover the whole rest of the file, so nothing may follow %%EOF and its
    // newline.
    const std::regex layout("xref\n0 6\n0000000000 65535 f \n"
                            "(\\d{10}) 00000 n \n(\\d{10}) 00000 n \n(\\d{10}) 00000 n \n"
                            "(\\d{10}) 00000 n \n(\\d{10}) 00000 n \n"
                            "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n(\\d+)\n%%EOF\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(table, m, layout)) << table;
    const std::vector<size_t> positions = object_positions(s);
    for (int n = 0; n < 5; ++n) {
        // Group 0 is the whole match, so object n + 1 is in group n + 1. The leading zeros do not
        // matter, as stoul reads base 10.
        EXPECT_EQ(std::stoul(m[n + 1].str()), positions[n]) << "object " << n + 1;
        EXPECT_EQ(s.compare(positions[n], 8, std::to_string(n + 1) + " 0 obj\n"), 0);
    }
    EXPECT_EQ(std::stoul(m[6].str()), xref);

    // The image stream holds exactly the JPEG: /Length bytes from SOI to EOI.
    const size_t length_at = s.find("/DCTDecode /Length ") + 19;
    // The 19 added above is the length of the searched text, so reading starts at the first digit
    // and stops at the first character that is not one.
    const size_t length = std::stoul(s.substr(length_at));
    // Starting at length_at passes over the stream of object 4; the 10 skips the searched text
    // itself and lands on the first image byte.
    const size_t data = s.find(">>\nstream\n", length_at) + 10;
    EXPECT_EQ(uint8_t(s[data]), 0xFF);
    EXPECT_EQ(uint8_t(s[data + 1]), 0xD8);
    EXPECT_EQ(uint8_t(s[data + length - 2]), 0xFF);
    EXPECT_EQ(uint8_t(s[data + length - 1]), 0xD9);
    // The newline before "endstream" comes after the counted bytes and is not part of /Length.
    EXPECT_EQ(s.compare(data + length, 18, "\nendstream\nendobj\n"), 0);
}

// The expected page size is kept as text, so the number of decimals is checked along with the
// value.
struct PageCase {
    uint32_t width;
    uint32_t height;
    const char* w;
    const char* h;
};

class PdfPageSize : public ::testing::TestWithParam<PageCase> {};

// The same two numbers must appear in the page box and in the matrix that scales the image, or the
// picture would not fill the page. The stream length follows their digits: 1 x 1 gives "0.75"
// twice and 33 bytes, against 38 for the full HD picture.
TEST_P(PdfPageSize, IsThePixelSizeAtNinetySixDpiWithTwoDecimals) {
    const PageCase c = GetParam();
    const EncodedFile pdf = build_pdf(picture_view(pattern(c.width, c.height), c.width, c.height));
    ASSERT_TRUE(pdf.error.empty());
    const std::string s = text_of(pdf.bytes);
    const std::string box = std::string("/MediaBox [0 0 ") + c.w + " " + c.h + "]";
    const std::string content = std::string("q ") + c.w + " 0 0 " + c.h + " 0 0 cm /Im0 Do Q\n";
    EXPECT_NE(s.find(box), std::string::npos) << box;
    EXPECT_NE(s.find("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "endstream"),
              std::string::npos)
        << content;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PdfPageSize,
                         ::testing::Values(PageCase{1, 1, "0.75", "0.75"},
                                           PageCase{1366, 768, "1024.50", "576.00"},
                                           PageCase{3, 2, "2.25", "1.50"},
                                           PageCase{3840, 2160, "2880.00", "1620.00"}));

TEST(BuildPdf, EmptyOrOversizedPicturesGiveTheErrorTexts) {
    // Here the buffer has bytes but the width is 0; the next call has a valid size but no bytes.
    // Both must give the same text.
    EXPECT_EQ(build_pdf(picture_view(PixelBuffer(40, 255), 0, 10)).error,
              "Érvénytelen képméret a PDF generáláshoz.");
    EXPECT_EQ(build_pdf(picture_view(PixelBuffer(), 10, 1)).error,
              "Érvénytelen képméret a PDF generáláshoz.");
    // JPEG stores each side in 16 bits, so 65536 is one more than fits. The buffer is full size,
    // which leaves the width as the only reason to fail.
    const EncodedFile wide = build_pdf(picture_view(PixelBuffer(size_t{65536} * 4, 200), 65536, 1));
    EXPECT_EQ(wide.error.rfind("JPEG kódolási hiba: ", 0), 0u) << wide.error;
    // A reason has to follow the fixed prefix.
    EXPECT_GT(wide.error.size(), std::string("JPEG kódolási hiba: ").size());
    EXPECT_TRUE(wide.bytes.empty());
}

// Real readers judge the file: qpdf finds no fault, and poppler renders one page with the
// picture's aspect ratio and colours.
TEST(BuildPdf, QpdfAcceptsItAndPopplerRendersThePicture) {
    const uint32_t w = 320, h = 180;
    PixelBuffer rgba = flat_rgba(w, h, 200, 30, 40); // red left half
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = w / 2; x < w; ++x) {
            uint8_t* p = rgba.data() + (size_t{y} * w + x) * 4;
            p[0] = 20, p[1] = 60, p[2] = 220; // blue right half
        }
    }
    const EncodedFile pdf = build_pdf(picture_view(rgba, w, h));
    ASSERT_TRUE(pdf.error.empty());
    const TempFolder folder;
    const std::string file = folder.write("page.pdf", pdf.bytes);

    const CommandResult check = run_command("qpdf --check '" + file + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;

    const CommandResult info = run_command("pdfinfo '" + file + "'");
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    // 320 * 0.75 = 240 and 180 * 0.75 = 135 points.
    EXPECT_NE(info.output.find("240 x 135 pts"), std::string::npos) << info.output;

    // At 96 dpi the page renders at the picture's own size.
    const std::string out = (folder.path / "page").string();
    // 240 points at 96 dpi are 320 pixels again. With -singlefile the output is page.png, without
    // a page number in its name.
    const CommandResult render =
        run_command("pdftoppm -r 96 -png -singlefile '" + file + "' '" + out + "'");
    ASSERT_EQ(render.status, 0) << render.output;
    uint32_t rw = 0, rh = 0;
    const std::optional<PixelBuffer> page = decode_png_rgba(folder.read("page.png"), rw, rh);
    ASSERT_TRUE(page);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    // JPEG is lossy, so each channel may be off by up to 8.
    auto near = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        const uint8_t* p = page->data() + (size_t{y} * rw + x) * 4;
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
    };
    // The samples stay far from the colour edge at x = 160, where compression can mix the halves;
    // the last two lie near opposite corners.
    EXPECT_TRUE(near(40, 90, 200, 30, 40));
    EXPECT_TRUE(near(280, 90, 20, 60, 220));
    EXPECT_TRUE(near(10, 10, 200, 30, 40));
    EXPECT_TRUE(near(310, 170, 20, 60, 220));
}

class SavePdf : public ::testing::Test {
protected:
    // Saving default settings keeps a language set by one test out of the next. The second
    // reset_files drops what that save left in the fake files, so a test can expect the list of
    // writes to be empty.
    void SetUp() override {
        fake::reset_export();
        fake::reset_files();
        save_settings(SettingsRecord{});
        fake::reset_files();
    }
};

TEST_F(SavePdf, WritesTheFileWhereTheDialogSays) {
    fake::export_log().dialog_answer = "C:\\Tools\\report";
    const PixelBuffer rgba = pattern(16, 8);
    const SaveResult result = save_pdf(fake::export_log().anchor, "Snip_5.pdf", 16, 8, rgba);
    ASSERT_EQ(result.status, SaveStatus::saved);
    EXPECT_EQ(result.path, "C:\\Tools\\report"); // used as returned: no extension added
    const auto& files = fake::files().files;
    ASSERT_EQ(files.count(result.path), 1u);
    // The picture is built a second time for comparison, so build_pdf must give equal bytes for
    // equal input.
    EXPECT_EQ(files.at(result.path), text_of(build_pdf(picture_view(rgba, 16, 8)).bytes));
    EXPECT_EQ(fake::export_log().dialog_file_name, u"Snip_5.pdf");
    EXPECT_EQ(fake::export_log().dialog_extension, u"pdf");
    EXPECT_EQ(fake::export_log().dialog_filter, save_filter(SaveKind::pdf, Language::Hungarian));
    EXPECT_EQ(fake::export_log().dialog_owner, fake::export_log().anchor);
}

TEST_F(SavePdf, FilterFollowsTheLanguageOfTheCurrentSettings) {
    SettingsRecord english;
    english.language = Language::English;
    // The settings must be saved before save_pdf is called, because no language is passed to it.
    save_settings(english);
    fake::export_log().dialog_answer = "C:\\Tools\\a.pdf";
    ASSERT_EQ(save_pdf(nullptr, "x.pdf", 2, 2, pattern(2, 2)).status, SaveStatus::saved);
    // The sv suffix keeps the embedded zeros in the comparison, the two at the end included; a
    // plain pointer would end at the first one.
    EXPECT_EQ(fake::export_log().dialog_filter,
              u"PDF Document (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0\0"sv);
}

TEST_F(SavePdf, CancelOrFailureWritesNothing) {
    const PixelBuffer rgba = pattern(4, 4);
    // An empty answer stands for a closed dialog and must be told apart from a failure.
    fake::export_log().dialog_answer.reset();
    EXPECT_EQ(save_pdf(nullptr, "x.pdf", 4, 4, rgba).status, SaveStatus::cancelled);
    fake::export_log().dialog_answer = "C:\\Missing\\x.pdf"; // no such folder
    EXPECT_EQ(save_pdf(nullptr, "x.pdf", 4, 4, rgba).status, SaveStatus::failed);
    fake::export_log().dialog_answer = "C:\\Tools\\wide.pdf";
    const SaveResult wide = save_pdf(nullptr, "x.pdf", 65536, 1, PixelBuffer(size_t{65536} * 4, 1));
    EXPECT_EQ(wide.status, SaveStatus::failed);
    EXPECT_EQ(wide.reason, SaveReason::picture_too_large);
    // Checked once after all three attempts, so neither the cancel nor either failure may have
    // written anything.
    EXPECT_TRUE(fake::files().writes.empty());
}

// A file the user chose to overwrite stays whole when the new one cannot be made.
TEST_F(SavePdf, AFailedSaveLeavesTheOldFileAsItWas) {
    fake::files().files["C:\\Tools\\old.pdf"] = "the old document";
    fake::export_log().dialog_answer = "C:\\Tools\\old.pdf";
    // The picture is too wide for JPEG, so the failure comes from making the document. A save that
    // emptied the target before that point would lose the old text.
    EXPECT_EQ(save_pdf(nullptr, "x.pdf", 65536, 1, PixelBuffer(size_t{65536} * 4, 1)).status,
              SaveStatus::failed);
    EXPECT_EQ(fake::files().files.at("C:\\Tools\\old.pdf"), "the old document");
}

} // namespace
} // namespace zeplar
