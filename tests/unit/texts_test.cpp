/*
 * Checks how placeholder patterns are filled, how a text pair yields its Hungarian or English
 * half, and how a table with a missing translation is recognised. The formatting checks run from a
 * table of cases, while the pair checks are plain tests with their own local data. Expected texts
 * are compared byte for byte, accents included.
 */
#include "base/texts.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <array>

namespace zeplar {
namespace {

// --- format_text

struct FormatCase {
    const char* name;
    std::string_view pattern;
    std::vector<std::string_view> values;
    std::string_view expected;
};

class FormatText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatText, FillsEachPlaceholderInOrder) {
    const FormatCase& c = GetParam();
    std::string out;
    // The braced list has to be written out once per count, since its length is fixed in the
    // source. A row may hold up to three values; a fourth would not be passed on.
    switch (c.values.size()) {
    case 0:
        out = format_text(c.pattern, {});
        break;
    case 1:
        out = format_text(c.pattern, {c.values[0]});
        break;
    case 2:
        out = format_text(c.pattern, {c.values[0], c.values[1]});
        break;
    default:
        out = format_text(c.pattern, {c.values[0], c.values[1], c.values[2]});
        break;
    }
    EXPECT_EQ(out, c.expected);
}

// Inserted text is not scanned again: in "'{}' key: {}" the first value is itself "{}", yet "Pen"
// goes to the pattern's own second pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatText,
    ::testing::Values(
        FormatCase{"one value", "Opacity: {}%", {"50"}, "Opacity: 50%"},
        FormatCase{"two values in order", "{} pt  |  {} px", {"28", "4"}, "28 pt  |  4 px"},
        FormatCase{"value at both ends", "{}-{}", {"a", "b"}, "a-b"},
        FormatCase{"surplus placeholder stays", "{} and {}", {"x"}, "x and {}"},
        FormatCase{"surplus value is dropped", "just {}", {"x", "y"}, "just x"},
        FormatCase{"no values", "Curve {} placed", {}, "Curve {} placed"},
        FormatCase{"inserted braces are not read", "'{}' key: {}", {"{}", "Pen"}, "'{}' key: Pen"},
        FormatCase{"lone brace at the end", "50{", {"x"}, "50{"},
        FormatCase{"brace pair split", "{ }{}", {"x"}, "{ }x"},
        FormatCase{"empty pattern", "", {"x"}, ""},
        FormatCase{"multi-byte text around", "„{}” eszközhöz", {"Ív"}, "„Ív” eszközhöz"}),
    test::CaseName{});

// --- pick and the table check

TEST(TextPair, PicksTheLanguagesOwnText) {
    constexpr TextPair pair{"Mégse", "Cancel"};
    EXPECT_EQ(pick(pair, Language::Hungarian), "Mégse");
    EXPECT_EQ(pick(pair, Language::English), "Cancel");
    EXPECT_EQ(
        format_text(TextPair{"rendszerhiba: {}", "system error {}"}, Language::English, {"5"}),
        "system error 5");
}

TEST(TextPair, ATableWithAMissingPairIsNotFilled) {
    constexpr std::array<TextPair, 3> full = {{{"a", "A"}, {"b", "B"}, {"c", "C"}}};
    // The third pair is missing from the initialiser, so it exists but is empty.
    constexpr std::array<TextPair, 3> short_by_one = {{{"a", "A"}, {"b", "B"}}};
    constexpr std::array<TextPair, 2> half_filled = {{{"a", "A"}, {"b", ""}}};
    // Holds the check to being usable at compile time as well.
    static_assert(every_text_filled(full));
    EXPECT_TRUE(every_text_filled(full));
    EXPECT_FALSE(every_text_filled(short_by_one));
    EXPECT_FALSE(every_text_filled(half_filled));
}

} // namespace
} // namespace zeplar
