/*
 * Decodes, encodes, trims and checks UTF-8. Every reader here walks the text through
 * next_code_point, so they agree on what counts as malformed, and their loops end because it moves
 * on by at least one byte.
 */
#include "base/utf8.h"

namespace zeplar {

// i must be below text.size(), as the first byte is read unchecked. The lead byte gives the length
// and its payload bits, then each continuation byte adds six: C3 A9 starts as 3 and becomes 0xE9.
char32_t next_code_point(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD, then A.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // min catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

size_t count_code_points(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        next_code_point(text, i);
        ++count;
    }
    return count;
}

// Expects c to be at most 0x10FFFF. U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving
    // two.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        append_utf16(out, next_code_point(text, i));
    }
    return out;
}

bool is_unicode_space(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view skip_unicode_space(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Decoding moves a copy, so i still stands before the first code point to keep.
        size_t next = i;
        if (!is_unicode_space(next_code_point(text, next))) {
            break;
        }
        i = next;
    }
    return text.substr(i);
}

std::string_view trim_unicode_space(std::string_view text) {
    text = skip_unicode_space(text);
    // Decoding only runs forwards, so the end is the position after the last code point that was
    // not a space; it stays 0 when nothing is left.
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        if (!is_unicode_space(next_code_point(text, i))) {
            end = i;
        }
    }
    return text.substr(0, end);
}

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t at = i;
        // A genuine U+FFFD is three bytes long; a malformed byte decodes to it as one.
        if (next_code_point(bytes, i) == 0xFFFD && i - at != 3) {
            return false;
        }
    }
    return true;
}

} // namespace zeplar
