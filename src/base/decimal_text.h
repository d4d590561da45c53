#pragma once
// Decimal text to the nearest float, for the few numbers the program reads from text.
#include <charconv>

namespace zeplar {

// Reads [-]digits[.digits] (digits on at least one side of the point) from the front of
// [first, last) as std::from_chars does for float in fixed form: the nearest float, halves
// to even; ptr past what was read. A value that rounds to zero from nonzero digits, or that
// is too large for a float, gives result_out_of_range (value then left unset); no digits,
// invalid_argument with ptr == first. Worked out exactly on the digits themselves, without
// the library's tables of powers, which would add some 30 KB to the executable.
std::from_chars_result decimal_to_float(const char* first, const char* last, float& value);

} // namespace zeplar
