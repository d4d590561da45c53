#include "capture/codec/pdf.h"

#include "capture/codec/jpeg_encoder.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

namespace {

constexpr unsigned PDF_JPEG_QUALITY = 90;

void append(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Points at 96 dpi with exactly two decimals, whatever the locale. A pixel is three quarters
// of a point, so whole numbers do it exactly (and keep floating-point formatting, a large
// part of the runtime library, out of the program).
std::string points(uint32_t pixels) {
    const uint64_t quarters = uint64_t{pixels} * 3;
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%02u", static_cast<unsigned long long>(quarters / 4),
                  static_cast<unsigned>(quarters % 4 * 25));
    return text;
}

std::string ten_digits(size_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%010zu", offset);
    return text;
}

// Objects 1 to 4: offset recorded, "N 0 obj", the body, "endobj".
void append_object(Bytes& out, std::vector<size_t>& offsets, int number, std::string_view body) {
    offsets.push_back(out.size());
    append(out, std::to_string(number));
    append(out, " 0 obj\n");
    append(out, body);
    append(out, "\nendobj\n");
}

} // namespace

EncodedFile build_pdf(const PictureView& picture, unsigned threads) {
    const uint32_t width = picture.width;
    const uint32_t height = picture.height;
    if (width == 0 || height == 0 || picture.size == 0) {
        return encoding_failed("Érvénytelen képméret a PDF generáláshoz.");
    }
    // The encoder reads the red, green and blue bytes of each pixel and skips alpha, which
    // gives the same file as a separate RGB copy without making one.
    const EncodedFile jpeg = encode_jpeg(picture, PDF_JPEG_QUALITY, threads);
    if (!jpeg) {
        return encoding_failed("JPEG kódolási hiba: " + jpeg.error);
    }
    const std::string w = points(width);
    const std::string h = points(height);
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";

    EncodedFile result;
    Bytes& out = result.bytes;
    out.reserve(jpeg.bytes.size() + 2048);
    std::vector<size_t> offsets;
    append(out, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    append_object(out, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    append_object(out, offsets, 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    append_object(out, offsets, 3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                      "] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >> >>");
    append_object(out, offsets, 4,
                  "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    // Object 5 holds the raw JPEG bytes, so it is written here rather than through a text.
    offsets.push_back(out.size());
    append(out, "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                    " /Height " + std::to_string(height) +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                    std::to_string(jpeg.bytes.size()) + " >>\nstream\n");
    out.insert(out.end(), jpeg.bytes.begin(), jpeg.bytes.end());
    append(out, "\nendstream\nendobj\n");

    const size_t xref = out.size();
    append(out, "xref\n0 6\n0000000000 65535 f \n");
    for (const size_t offset : offsets) {
        append(out, ten_digits(offset) + " 00000 n \n");
    }
    append(out,
           "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return result;
}

} // namespace zeplar
