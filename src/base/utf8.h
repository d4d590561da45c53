#pragma once
// Small UTF-8 helpers for typed and stored texts.
#include <string>
#include <string_view>

namespace zeplar {

// Decodes one code point at i and advances i; malformed bytes decode as U+FFFD, one byte each.
char32_t next_code_point(std::string_view text, size_t& i);

// How many code points the text holds, a malformed byte counting as one.
size_t count_code_points(std::string_view text);

void append_utf8(std::string& out, char32_t code_point);
// The code point as one UTF-16 unit, or two (a surrogate pair) beyond the Basic Multilingual
// Plane.
void append_utf16(std::u16string& out, char32_t code_point);

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// Unicode white space (White_Space property).
bool is_unicode_space(char32_t c);

// The text from its first code point that is not Unicode white space.
std::string_view skip_unicode_space(std::string_view text);

// The text without leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view text);

// Well-formed UTF-8: no stray, overlong or truncated sequences, no surrogates.
bool is_valid_utf8(std::string_view bytes);

} // namespace zeplar
