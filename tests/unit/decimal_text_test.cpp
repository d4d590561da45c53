// The decimal reader against std::from_chars, which it stands in for: the same float to the
// bit, the same end and the same error, on chosen edges (halves between floats, the largest
// float and past it, the subnormals and below them, long runs of digits) and on many texts
// made at random.
#include "base/decimal_text.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>

namespace zeplar {
namespace {

// Both readers on one text; an empty string when they agree, else what differs.
std::string disagreement(const std::string& text) {
    float ours = 123.0f;
    float reference = 123.0f;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto mine = decimal_to_float(first, last, ours);
    const auto theirs = std::from_chars(first, last, reference, std::chars_format::fixed);
    if (mine.ec != theirs.ec || mine.ptr != theirs.ptr ||
        (mine.ec == std::errc{} &&
         std::bit_cast<uint32_t>(ours) != std::bit_cast<uint32_t>(reference))) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "ours %a (error %d, read %td), library's %a (error %d, read %td)",
                      double(ours), int(mine.ec), mine.ptr - first, double(reference),
                      int(theirs.ec), theirs.ptr - first);
        return line;
    }
    return {};
}

// The exact decimal form of a double whose fraction ends within 200 places.
std::string exact(double v) {
    char text[512];
    std::snprintf(text, sizeof text, "%.200f", v);
    std::string out = text;
    while (out.back() == '0') {
        out.pop_back();
    }
    return out;
}

struct Case {
    const char* name;
    std::string text;
};

const Case CASES[] = {
    {"zero", "0"},
    {"negative_zero", "-0.000"},
    {"seven", "7"},
    {"point_five", ".5"},
    {"trailing_point", "5."},
    {"lone_point", "."},
    {"lone_minus", "-"},
    {"minus_point", "-.25"},
    {"plus_not_read", "+1"},
    {"stops_at_second_point", "1.2.3"},
    {"stops_at_exponent", "1e3"},
    {"tenth", "0.1"},
    {"many_leading_zeros", std::string(80, '0') + "12.5"},
    {"long_digits", "3.14159265358979323846264338327950288419716939937510582097494459"},
    {"largest_float", exact(double(FLT_MAX))},
    {"just_below_overflow_half", exact(double(FLT_MAX) + std::ldexp(1.0, 103)) + "9"},
    {"overflow_at_half", exact(double(FLT_MAX) + std::ldexp(1.0, 103))},
    {"far_too_large", "1" + std::string(60, '0')},
    {"least_subnormal", exact(std::ldexp(1.0, -149))},
    {"half_least_subnormal_is_zero", exact(std::ldexp(1.0, -150))},
    {"above_half_least_subnormal", exact(std::ldexp(1.0, -150)) + "1"},
    {"far_too_small", "0." + std::string(60, '0') + "1"},
    {"least_normal", exact(double(FLT_MIN))},
    {"half_above_one_ties_down", exact(1.0 + std::ldexp(1.0, -24))},
    {"three_halves_above_one_ties_up", exact(1.0 + 3 * std::ldexp(1.0, -24))},
    {"half_above_one_and_a_bit", exact(1.0 + std::ldexp(1.0, -24)) + "000000000000000000001"},
    {"integer_tie", "16777217"},
    {"integer_past_tie", "16777217.00000000000000000000000000001"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.text;
}

class DecimalCase : public testing::TestWithParam<Case> {};

TEST_P(DecimalCase, ReadsAsTheLibraryDoes) {
    EXPECT_EQ(disagreement(GetParam().text), "") << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Edges, DecimalCase, testing::ValuesIn(CASES), test::CaseName{});

TEST(DecimalText, RandomTextsReadAsTheLibraryDoes) {
    std::mt19937_64 random(20240611);
    auto below = [&](uint64_t n) {
        return std::uniform_int_distribution<uint64_t>(0, n - 1)(random);
    };
    int differences = 0;
    for (int round = 0; round < 40000 && differences < 5; ++round) {
        std::string text;
        if (below(2)) {
            text += '-';
        }
        const uint64_t whole = below(4) == 0 ? below(45) : below(8);
        for (uint64_t i = 0; i < whole; ++i) {
            text += char('0' + below(10));
        }
        if (below(4)) {
            text += '.';
            const uint64_t zeros = below(3) == 0 ? below(50) : 0;
            text.append(zeros, '0');
            const uint64_t fraction = below(30);
            for (uint64_t i = 0; i < fraction; ++i) {
                text += char('0' + below(10));
            }
        }
        const std::string why = disagreement(text);
        if (!why.empty()) {
            ++differences;
            ADD_FAILURE() << text << ": " << why;
        }
    }
}

// Every half-way point between neighbouring floats, and a hair either side of it, across
// the whole range: the rounding decision is where a reader goes wrong.
TEST(DecimalText, HalvesBetweenRandomNeighboursReadAsTheLibraryDoes) {
    std::mt19937 random(7);
    int differences = 0;
    for (int round = 0; round < 20000 && differences < 5; ++round) {
        const uint32_t pattern = random() & 0x7f7fffffu;
        const float low = std::bit_cast<float>(pattern);
        const float high = std::nextafter(low, INFINITY);
        if (!std::isfinite(high)) {
            continue;
        }
        const std::string half = exact((double(low) + double(high)) / 2);
        for (const std::string& text :
             {half, half + "0000001", exact(double(low)), exact(double(high))}) {
            const std::string why = disagreement(text);
            if (!why.empty()) {
                ++differences;
                ADD_FAILURE() << text << ": " << why;
            }
        }
    }
}

} // namespace
} // namespace zeplar
