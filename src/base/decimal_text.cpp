#include "base/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zeplar {

namespace {

// Places of the binary expansion kept: 2^127 down to 2^-150, one below the least subnormal
// so the rounding bit is always held; whatever lies below is only nonzero or not.
constexpr int TOP = 127;
constexpr int BOTTOM = -150;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::from_chars_result decimal_to_float(const char* first, const char* last, float& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) {
        ++p;
    }
    const char* whole_begin = p;
    while (p != last && is_digit(*p)) {
        ++p;
    }
    const char* whole_end = p;
    const char* fraction_begin = p;
    const char* fraction_end = p;
    if (p != last && *p == '.') {
        fraction_begin = fraction_end = p + 1;
        while (fraction_end != last && is_digit(*fraction_end)) {
            ++fraction_end;
        }
        if (whole_end != whole_begin || fraction_end != fraction_begin) {
            p = fraction_end;
        } else {
            fraction_begin = fraction_end = p;
        }
    }
    if (whole_end == whole_begin && fraction_end == fraction_begin) {
        return {first, std::errc::invalid_argument};
    }

    // The whole part in binary, 32 bits a word, lowest first; past 2^128 it cannot be a float.
    std::vector<uint32_t> whole;
    for (const char* d = whole_begin; d != whole_end; ++d) {
        uint64_t carry = static_cast<uint64_t>(*d - '0');
        for (uint32_t& word : whole) {
            const uint64_t next = uint64_t{word} * 10 + carry;
            word = static_cast<uint32_t>(next);
            carry = next >> 32;
        }
        if (carry) {
            whole.push_back(static_cast<uint32_t>(carry));
        }
        if (whole.size() > 4) {
            return {p, std::errc::result_out_of_range};
        }
    }

    // bits[i] is the place 2^(TOP - i).
    std::vector<uint8_t> bits(static_cast<size_t>(TOP - BOTTOM + 1), 0);
    for (size_t word = 0; word < whole.size(); ++word) {
        for (int bit = 0; bit < 32; ++bit) {
            bits[static_cast<size_t>(TOP - (32 * static_cast<int>(word) + bit))] =
                static_cast<uint8_t>((whole[word] >> bit) & 1u);
        }
    }
    // The fraction's places one by one: doubling its decimal digits carries the next bit out.
    std::string fraction(fraction_begin, fraction_end);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    for (int place = -1; place >= BOTTOM && !fraction.empty(); --place) {
        int carry = 0;
        for (size_t i = fraction.size(); i-- > 0;) {
            const int doubled = (fraction[i] - '0') * 2 + carry;
            fraction[i] = static_cast<char>('0' + doubled % 10);
            carry = doubled / 10;
        }
        bits[static_cast<size_t>(TOP - place)] = static_cast<uint8_t>(carry);
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    bool sticky = !fraction.empty();

    size_t lead = 0;
    while (lead < bits.size() && !bits[lead]) {
        ++lead;
    }
    if (lead == bits.size() && !sticky) {
        value = negative ? -0.0f : 0.0f;
        return {p, std::errc{}};
    }
    // 24 significant places from the leading one, none below the least subnormal 2^-149.
    const int lead_place = lead == bits.size() ? BOTTOM - 1 : TOP - static_cast<int>(lead);
    const int low_place = std::max(lead_place - 23, BOTTOM + 1);
    uint32_t significand = 0;
    for (int place = lead_place; place >= low_place; --place) {
        significand = (significand << 1) | bits[static_cast<size_t>(TOP - place)];
    }
    const bool round_bit =
        low_place - 1 >= BOTTOM && bits[static_cast<size_t>(TOP - (low_place - 1))];
    for (int place = low_place - 2; place >= BOTTOM && !sticky; --place) {
        sticky = bits[static_cast<size_t>(TOP - place)] != 0;
    }
    if (round_bit && (sticky || (significand & 1u))) {
        ++significand;
    }
    if (significand == 0) {
        return {p, std::errc::result_out_of_range};
    }
    // At most 2^24 times a power of two at or above 2^-149: exact in a double, and exact in a
    // float unless it is 2^128 or more.
    const double magnitude = std::ldexp(static_cast<double>(significand), low_place);
    if (magnitude >= 0x1p128) {
        return {p, std::errc::result_out_of_range};
    }
    value = static_cast<float>(negative ? -magnitude : magnitude);
    return {p, std::errc{}};
}

} // namespace zeplar
