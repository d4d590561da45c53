/*
 * Checks how the text of a release service's answer becomes a release with a tag, a name, a page,
 * a download address and a digest. The tests go from the inside out: first the lookup of one
 * quoted key, then the choice of an asset by the ending of its address, then read_release, which
 * adds the digest found in the object around that address. Tables of small hand-written texts pin
 * the edge cases, and texts of 16 MiB bound the time that reading may take. The end covers the
 * decoding of malformed bytes and the choice of the page to open.
 */
#include "base/json_text.h"
#include "case_name.h"
#include "release_fixture.h"
#include "updater/release_reader.h"
#include "updater/release_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

namespace zeplar {
namespace {

// Differs from ZIP_DIGEST in every digit, so a digest read from the wrong asset cannot pass for
// this one.
const std::string EXE_DIGEST =
    "sha256:2222222222222222222222222222222222222222222222222222222222222222";

struct KeyCase {
    const char* name;
    std::string text;
    // Without a value the lookup must give nothing; an empty string means the key is found with
    // nothing between its quotes.
    std::optional<std::string> value; // of "tag_name"
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of KeyCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class QuotedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(QuotedKeys, AKeyIsFoundOnlyQuotedAndFollowedByAColon) {
    const KeyCase& c = GetParam();
    const auto value = json_string_value(c.text, "tag_name");
    // Presence is compared first and ends the test on a difference, so *c.value below is read only
    // when both sides hold a value.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.name;
    if (value) {
        EXPECT_EQ(*value, *c.value) << c.name;
    }
}

// The lookup is a text search for the key in quotes with the colon right behind it, not a JSON
// parse. In "longer key" neither "xtag_name" nor "tag_names" has both quotes next to tag_name. In
// "not a string" the 5 has no quotes, so the next pair is taken and the value is the following
// key, next. "verbatim escapes" expects the backslashes as they stand in the text, because nothing
// is unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedKeys,
    ::testing::Values(
        KeyCase{"plain", R"({"tag_name": "v1"})", "v1"},
        KeyCase{"no space", R"({"tag_name":"v1"})", "v1"},
        KeyCase{"space before the colon", R"({"tag_name" : "v1"})", std::nullopt},
        KeyCase{"unquoted", R"({tag_name: "v1"})", std::nullopt},
        KeyCase{"single quotes", R"({'tag_name': "v1"})", std::nullopt},
        KeyCase{"longer key", R"({"xtag_name": "v1", "tag_names": "v2"})", std::nullopt},
        KeyCase{"after a longer key", R"({"old_tag_name": "v1", "tag_name": "v2"})", "v2"},
        KeyCase{"the first one counts", R"({"tag_name": "v1", "tag_name": "v2"})", "v1"},
        // Inside a string the quotes are escaped: no key there.
        KeyCase{"inside a string", R"({"body": "\"tag_name\": \"v9\"", "tag_name": "v2"})", "v2"},
        // The first two quotes after the colon, whatever stands between.
        KeyCase{"not a string", R"({"tag_name": 5, "next": "v3"})", "next"},
        KeyCase{"no closing quote", R"({"tag_name": "v1)", std::nullopt},
        KeyCase{"no value", R"({"tag_name":)", std::nullopt},
        KeyCase{"empty", R"({"tag_name": ""})", ""},
        KeyCase{"verbatim escapes", R"({"tag_name": "v1\u00e9\\n"})", R"(v1\u00e9\\n)"}),
    test::CaseName());

// The answer repeats its keys: the author has an html_url too, both assets have a name, and the
// body quotes a download address. The expected values are the release's own html_url and name,
// which come first in the text, and the address of the second asset, since the first one ends in
// .zip.
TEST(ReleaseReader, ReadsTheReleaseOfARealShapedAnswer) {
    const auto release = read_release(test::release_document("v0.4.0", EXE_DIGEST));
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->tag_name, "v0.4.0");
    EXPECT_EQ(release->name, "Zeplar v0.4.0");
    EXPECT_EQ(release->html_url, "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0");
    EXPECT_EQ(release->download_url,
              "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe");
    // The exe asset's own digest, not the zip's before it nor its uploader's.
    EXPECT_EQ(release->download_digest, EXE_DIGEST);
}

// Three ways to have no tag: another answer altogether, empty text, and a key with a space before
// its colon, which the lookup does not accept.
TEST(ReleaseReader, NoTagNameIsNoRelease) {
    EXPECT_FALSE(read_release(R"({"message": "Not Found", "documentation_url": "x"})"));
    EXPECT_FALSE(read_release(""));
    EXPECT_FALSE(read_release(R"({"tag_name" : "v9.0.0"})"));
}

// The value stops at the first quote, escaped or not, and the backslash before that quote stays in
// it. The name therefore ends in one backslash and the rest, Big and what follows, is lost.
TEST(ReleaseReader, AnEscapedQuoteEndsTheName) {
    const auto release = read_release(R"({"tag_name": "v1.0.0", "name": "Zeplar \"Big\" one"})");
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->name, "Zeplar \\");
}

// Only the tag is required. The name is then made of "Zeplar " and the tag, the page of
// RELEASE_PAGE_BASE and the tag, while the download fields stay empty because there is nothing to
// derive them from.
TEST(ReleaseReader, MissingNameAndAddressFallBack) {
    const auto release = read_release(R"({"tag_name": "v2.0.0"})");
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->name, "Zeplar v2.0.0");
    EXPECT_EQ(release->html_url, std::string(RELEASE_PAGE_BASE) + "v2.0.0");
    // Spelled out as well, since the comparison above would follow any change of
    // RELEASE_PAGE_BASE.
    EXPECT_EQ(release->html_url, "https://github.com/vorlan/Zeplar/releases/tag/v2.0.0");
    EXPECT_FALSE(release->download_url.has_value());
    EXPECT_FALSE(release->download_digest.has_value());
}

struct AssetCase {
    const char* name;
    std::string text;
    // Empty when no address in the text may be chosen.
    std::optional<std::string> url;
};

void PrintTo(const AssetCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetChoices : public ::testing::TestWithParam<AssetCase> {};

TEST_P(AssetChoices, TheFirstAddressEndingInTheAssetNameWins) {
    const AssetCase& c = GetParam();
    const auto choice = choose_download(c.text);
    ASSERT_EQ(choice.has_value(), c.url.has_value()) << c.name;
    // The 23 characters compared below are the 20 of the key, its two quotes and the colon, so
    // key_offset must point at the opening quote. Where an occurrence without its colon comes
    // first, the offset must be that of the later, proper key.
    if (choice) {
        EXPECT_EQ(choice->url, *c.url) << c.name;
        // The offset names the key the value was read after.
        EXPECT_EQ(c.text.substr(choice->key_offset, 23), "\"browser_download_url\":") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetChoices,
    ::testing::Values(
        AssetCase{"zip and capitals",
                  R"([{"browser_download_url": "https://h/d/Zeplar.zip"},
                      {"browser_download_url": "https://h/d/Zeplar.EXE"}])",
                  std::nullopt},
        AssetCase{"first match wins",
                  R"([{"browser_download_url": "https://h/a/Zeplar.exe"},
                      {"browser_download_url": "https://h/b/Zeplar.exe"}])",
                  "https://h/a/Zeplar.exe"},
        AssetCase{"after a zip",
                  R"([{"browser_download_url": "https://h/a/Zeplar.zip"},
                      {"browser_download_url": "https://h/b/Zeplar.exe"}])",
                  "https://h/b/Zeplar.exe"},
        AssetCase{"short value skipped",
                  R"([{"browser_download_url": "eplar.exe"},
                      {"browser_download_url": "https://h/b/Zeplar.exe"}])",
                  "https://h/b/Zeplar.exe"},
        AssetCase{"the suffix alone", R"({"browser_download_url": "Zeplar.exe"})", "Zeplar.exe"},
        AssetCase{"ending only", R"({"browser_download_url": "https://h/OldZeplar.exe"})",
                  "https://h/OldZeplar.exe"},
        AssetCase{"more after the suffix",
                  R"({"browser_download_url": "https://h/Zeplar.exe.sig"})", std::nullopt},
        AssetCase{"empty value", R"({"browser_download_url": ""})", std::nullopt},
        AssetCase{"unterminated", R"({"browser_download_url": "https://h/Zeplar.exe)",
                  std::nullopt},
        // A quoted key without its colon is an occurrence; the value read from it is the
        // next proper key's.
        AssetCase{"space before the colon",
                  R"([{"browser_download_url" : "https://h/a/Zeplar.exe"},
                      {"browser_download_url": "https://h/b/Zeplar.exe"}])",
                  "https://h/b/Zeplar.exe"},
        AssetCase{"escaped in a string",
                  R"({"body": "\"browser_download_url\": \"https://h/x/Zeplar.exe\""})",
                  std::nullopt},
        AssetCase{"no assets", R"({"tag_name": "v1"})", std::nullopt}),
    test::CaseName());

// The capitals in .EXE rule out the second asset and the first is a zip. Both assets carry a
// digest, yet none may be reported without an address it belongs to.
TEST(ReleaseReader, NoMatchingAssetLeavesTheReleaseWithoutDownload) {
    std::string text = test::release_document("v0.4.0", EXE_DIGEST,
                                              "https://github.com/vorlan/Zeplar/x/Zeplar.EXE");
    const auto release = read_release(text);
    ASSERT_TRUE(release.has_value());
    EXPECT_FALSE(release->download_url.has_value());
    EXPECT_FALSE(release->download_digest.has_value());
}

struct DigestCase {
    const char* name;
    std::string text;
    // Empty when the chosen asset has no digest of its own; the address must be found in either
    // case.
    std::optional<std::string> digest;
};

void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetDigests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(AssetDigests, OnlyTheChosenAssetsOwnDigestCounts) {
    const DigestCase& c = GetParam();
    const auto release = read_release(c.text);
    ASSERT_TRUE(release.has_value()) << c.name;
    // Each case holds a matching address, so an empty digest below can only come from the digest
    // search and not from a missing asset.
    ASSERT_TRUE(release->download_url.has_value()) << c.name;
    EXPECT_EQ(release->download_digest, c.digest) << c.name;
}

// The digest must be a direct member of the object that encloses the address, on either side of
// it. With "null" the next quoted text is name, which the plain key lookup would return, so the
// digest needs a stricter reading. Braces within strings do not count as nesting. An object cut
// off at the end of the text still gives its digest, but an address whose nearest bracket is an
// array has no object to search.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetDigests,
    ::testing::Values(
        DigestCase{"before the address",
                   R"({"tag_name": "v1", "assets": [{"digest": "sha256:ab",
                       "browser_download_url": "https://h/Zeplar.exe"}]})",
                   "sha256:ab"},
        DigestCase{"after the address",
                   R"({"tag_name": "v1", "assets": [{"browser_download_url":
                       "https://h/Zeplar.exe", "size": 3, "digest": "sha256:cd"}]})",
                   "sha256:cd"},
        DigestCase{"only a neighbour has one",
                   R"({"tag_name": "v1", "assets": [{"digest": "sha256:ab",
                       "browser_download_url": "https://h/Zeplar.zip"},
                       {"browser_download_url": "https://h/Zeplar.exe"},
                       {"digest": "sha256:ef"}]})",
                   std::nullopt},
        DigestCase{"null", R"({"tag_name": "v1", "assets": [{"digest": null, "name": "x",
                       "browser_download_url": "https://h/Zeplar.exe"}]})",
                   std::nullopt},
        DigestCase{"in a nested object",
                   R"({"tag_name": "v1", "assets": [{"uploader": {"digest": "sha256:ab"},
                       "browser_download_url": "https://h/Zeplar.exe"}]})",
                   std::nullopt},
        DigestCase{"inside a string",
                   R"({"tag_name": "v1", "assets": [{"label": "\"digest\": \"sha256:ab\"",
                       "browser_download_url": "https://h/Zeplar.exe"}]})",
                   std::nullopt},
        DigestCase{"braces inside strings",
                   R"({"tag_name": "v1", "assets": [{"label": "}{]", "digest": "sha256:ab",
                       "browser_download_url": "https://h/Zeplar.exe"}]})",
                   "sha256:ab"},
        DigestCase{"unclosed object",
                   R"({"tag_name": "v1", "assets": [{"browser_download_url":
                       "https://h/Zeplar.exe", "digest": "sha256:ab")",
                   "sha256:ab"},
        DigestCase{"address at the top level",
                   R"({"tag_name": "v1", "digest": "sha256:ab",
                       "browser_download_url": "https://h/Zeplar.exe"})",
                   "sha256:ab"},
        DigestCase{"address in an array",
                   R"({"tag_name": "v1", "assets": ["browser_download_url": "https://h/Zeplar.exe",
                       "digest": "sha256:ab"]})",
                   std::nullopt}),
    test::CaseName());

struct LargeCase {
    const char* name;
    std::string unit;   // repeated to fill the document
    std::string ending; // after the repetitions
    std::optional<std::string> url;
};

void PrintTo(const LargeCase& c, std::ostream* os) {
    *os << c.name;
}

class LargeDocuments : public ::testing::TestWithParam<LargeCase> {};

// Counts the time of the calling thread alone, so work handed to another thread would not show in
// the difference. Whole seconds convert to nanoseconds without loss before the two parts are
// added.
std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST_P(LargeDocuments, SixteenMebibytesOfRepeatedKeysAreReadInUnderASecond) {
    const LargeCase& c = GetParam();
    std::string text = R"({"tag_name": "v0.4.0", "assets": [{)";
    constexpr size_t SIZE = 16u * 1024 * 1024;
    text.reserve(SIZE + c.ending.size());
    // Units are added while the next one still fits in 16,777,216 bytes; the ending comes on top,
    // which the reservation above allows for. The opening has 35 characters and a key without its
    // colon 23, which makes 729,442 copies. A reader that scanned on to the end from each of them
    // would go through millions of millions of characters.
    while (text.size() + c.unit.size() <= SIZE) {
        text += c.unit;
    }
    text += c.ending;
    // The processor time of this thread: what reading costs, whatever else the machine runs.
    const auto start = thread_cpu_time();
    const auto release = read_release(text);
    const auto spent = thread_cpu_time() - start;
    ASSERT_TRUE(release.has_value()) << c.name;
    // The result is checked along with the time, so a reader that gives up early on a large text
    // fails too.
    EXPECT_EQ(release->download_url, c.url) << c.name;
    EXPECT_LT(spent, std::chrono::seconds(1)) << c.name;
}

// Each unit repeats something that invites a fresh search: a key with no colon, an address that
// does not match, a brace that opens a level. "nested objects" opens two levels per unit of 26
// characters and closes none, over a million in total, so a reader that called itself once per
// level could run out of stack. "one asset of many keys" puts the whole text into the one object
// that is searched for a digest.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargeDocuments,
    ::testing::Values(
        LargeCase{"keys without their colon", R"("browser_download_url" )", "", std::nullopt},
        LargeCase{"keys without their colon, then one", R"("browser_download_url" )",
                  R"({"digest": "sha256:ab", "browser_download_url": "https://h/Zeplar.exe"}]})",
                  "https://h/Zeplar.exe"},
        LargeCase{"other assets", R"({"browser_download_url": "https://h/Zeplar.zip"}, )",
                  R"({"browser_download_url": "https://h/Zeplar.exe"}]})", "https://h/Zeplar.exe"},
        LargeCase{"values that are no strings", R"("browser_download_url": 1, )", "", std::nullopt},
        LargeCase{"nested objects", R"({"browser_download_url" :{)",
                  R"("browser_download_url": "https://h/Zeplar.exe")", "https://h/Zeplar.exe"},
        LargeCase{"one asset of many keys", R"("name": "x", "size": 1, )",
                  R"("browser_download_url": "https://h/Zeplar.exe", "size": 2}]})",
                  "https://h/Zeplar.exe"},
        LargeCase{"digests of other assets", R"({"digest": "sha256:ab", "x": {}}, )",
                  R"({"browser_download_url": "https://h/Zeplar.exe"}]})", "https://h/Zeplar.exe"}),
    test::CaseName());

// The byte FF cannot occur in UTF-8 and becomes EF BF BD, the encoding of U+FFFD, while the valid
// pair C3 A9 passes unchanged. The length 3 is given because a string made from the bare literal
// would end at the zero byte, which has to survive.
TEST(ReleaseReader, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(decode_utf8_lossy("v1\xFF.0"), "v1\xEF\xBF\xBD.0");
    EXPECT_EQ(decode_utf8_lossy("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(decode_utf8_lossy(std::string("a\0b", 3)), std::string("a\0b", 3));
}

struct PageCase {
    const char* html_url;
    const char* tag;
    const char* opened;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.html_url << " / " << c.tag;
}

class ReleasePages : public ::testing::TestWithParam<PageCase> {};

// An address that does not qualify is replaced by the release page built from the tag, so there is
// a page to open in any case.
TEST_P(ReleasePages, OnlyAPlainHttpsPageIsOpened) {
    const PageCase& c = GetParam();
    // Filled by position: tag, name, page, download address. A new field between them would shift
    // the values.
    ReleaseInfo release{c.tag, "Zeplar", c.html_url, std::nullopt};
    EXPECT_EQ(release_page_address(release), c.opened) << c.html_url;
}

// The scheme must be https in small letters with a host right behind it, and spaces, backslashes,
// control characters and bytes beyond ASCII rule an address out. In the encoded tag the dots stay,
// but each slash becomes %2F, so "../.." cannot climb out of the tag's place in the path. There is
// no name function here, so GoogleTest numbers the cases, and one inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleasePages,
    ::testing::Values(
        PageCase{"https://github.com/vorlan/Zeplar/releases/tag/v0.4.0", "v0.4.0",
                 "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"},
        PageCase{"https://example.org/a?b=c&d=%20#e", "v1", "https://example.org/a?b=c&d=%20#e"},
        PageCase{"http://github.com/vorlan/Zeplar/releases/tag/v0.4.0", "v0.4.0",
                 "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"},
        PageCase{"C:\\Windows\\System32\\calc.exe", "v0.4.0",
                 "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"},
        PageCase{"file:///C:/Windows/System32/calc.exe", "v1",
                 "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"\\\\server\\share\\run.exe", "v1",
                 "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"javascript:alert(1)", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"HTTPS://github.com/x", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https://", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https:///C:/x.exe", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https://a b", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https://a\\b", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https://h\x01x", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        PageCase{"https://h/\xC3\xA9", "v1", "https://github.com/vorlan/Zeplar/releases/tag/v1"},
        // The tag goes into the address percent-encoded.
        PageCase{"", "v1 ../../x?y\\z",
                 "https://github.com/vorlan/Zeplar/releases/tag/"
                 "v1%20..%2F..%2Fx%3Fy%5Cz"},
        PageCase{"", "\xC3\xA9", "https://github.com/vorlan/Zeplar/releases/tag/%C3%A9"}));

} // namespace
} // namespace zeplar
