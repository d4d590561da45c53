#include "updater/release_service.h"
#include "updater/version.h"

#include <gtest/gtest.h>

#include <string>

namespace zeplar {
namespace {

struct VersionCase {
    const char* text;
    Version version;
    bool newer; // than the running 0.3.0
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class VersionTags : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTags, ParseAndCompareWithTheRunningVersion) {
    const VersionCase& c = GetParam();
    const Version v = parse_version(c.text);
    EXPECT_EQ(v.major, c.version.major) << c.text;
    EXPECT_EQ(v.minor, c.version.minor) << c.text;
    EXPECT_EQ(v.patch, c.version.patch) << c.text;
    EXPECT_EQ(is_newer_version(c.text), c.newer) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, VersionTags,
    ::testing::Values(
        // The running version itself, in every spelling, is not newer.
        VersionCase{"0.3.0", {0, 3, 0}, false}, VersionCase{"v0.3.0", {0, 3, 0}, false},
        VersionCase{"V0.3.0", {0, 3, 0}, false}, VersionCase{"0.3", {0, 3, 0}, false},
        VersionCase{"0.2.9", {0, 2, 9}, false}, VersionCase{"0.3.1", {0, 3, 1}, true},
        VersionCase{"0.4", {0, 4, 0}, true}, VersionCase{"v0.4.0", {0, 4, 0}, true},
        VersionCase{"1.0.0", {1, 0, 0}, true},
        // Numbers, not texts: "10" is after "9" and after "3".
        VersionCase{"0.10.0", {0, 10, 0}, true}, VersionCase{"0.03.1", {0, 3, 1}, true},
        VersionCase{"release-2", {0, 0, 0}, false}, VersionCase{"", {0, 0, 0}, false},
        VersionCase{"1.2.3-beta", {1, 2, 0}, true}, VersionCase{"0.4.0.7", {0, 4, 0}, true},
        VersionCase{"0.3.0.9", {0, 3, 0}, false},
        // Every leading v goes, in any mix; white space only at the ends.
        VersionCase{"vVv1.2.3", {1, 2, 3}, true}, VersionCase{"  v1.2.3\n", {1, 2, 3}, true},
        VersionCase{"\xC2\xA0v0.5.0\xE2\x80\x83", {0, 5, 0}, true},
        VersionCase{"v 1.2.3", {0, 2, 3}, false}, VersionCase{"1. 2.3", {1, 0, 3}, true},
        // One plus sign may lead a piece; two, or one alone, make it 0.
        VersionCase{"+1.+2.+3", {1, 2, 3}, true}, VersionCase{"v+0.+4", {0, 4, 0}, true},
        VersionCase{"++1.2.3", {0, 2, 3}, false}, VersionCase{"1.+.3", {1, 0, 3}, true},
        VersionCase{"-1.2.3", {0, 2, 3}, false}, VersionCase{"1..3", {1, 0, 3}, true},
        // 32 bits hold the largest number; one more is an overflow and reads as 0.
        VersionCase{"4294967295.0.0", {4294967295u, 0, 0}, true},
        VersionCase{"4294967296.3.1", {0, 3, 1}, true},
        VersionCase{"0.99999999999999999999999.1", {0, 0, 1}, false},
        VersionCase{"0.3.4294967296", {0, 3, 0}, false},
        // Digits of other scripts are no digits here.
        VersionCase{"\xD9\xA3.1.1", {0, 1, 1}, false}));

TEST(VersionTags, ComparisonGoesFromMajorToPatch) {
    EXPECT_GT(parse_version("0.10.0"), parse_version("0.9.9"));
    EXPECT_GT(parse_version("2.0.0"), parse_version("1.99.99"));
    EXPECT_GT(parse_version("1.2.10"), parse_version("1.2.9"));
    EXPECT_EQ(parse_version("v1.2"), parse_version("1.2.0"));
    EXPECT_LT(parse_version("0.3.0"), parse_version("0.3.1"));
}

TEST(VersionTags, TheRunningVersionIsTheProjectVersion) {
    EXPECT_EQ(CURRENT_VERSION, "0.3.0");
    EXPECT_EQ(parse_version(CURRENT_VERSION), (Version{0, 3, 0}));
}

} // namespace
} // namespace zeplar
