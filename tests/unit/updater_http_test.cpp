#include "case_name.h"
#include "updater/http.h"
#include "updater_fixture.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

using test::UpdaterTest;

class UpdaterHttp : public UpdaterTest {};

struct SplitCase {
    const char* address;
    const char* host;
    const char* path;
};

TEST(UpdaterHttpAddress, HostAndPathOfAnAddress) {
    const SplitCase cases[] = {
        {"https://github.com/vorlan/Zeplar/releases/download/v1/Zeplar.exe", "github.com",
         "/vorlan/Zeplar/releases/download/v1/Zeplar.exe"},
        {"https://https://github.com/a", "github.com", "/a"},
        {"https://github.com", "github.com", "/"},
        {"https://h/", "h", "/"},
        {"https://h?x=/y", "h?x=", "/y"},
    };
    for (const SplitCase& c : cases) {
        const HostAndPath split = split_https_address(c.address);
        EXPECT_EQ(split.host, c.host) << c.address;
        EXPECT_EQ(split.path, c.path) << c.address;
    }
}

TEST_F(UpdaterHttp, AnApiPathGoesToTheReleaseServiceHost) {
    answer_release_question(fake::ok_response("{}"));
    const HttpResult result = http_get(RELEASE_API_PATH, HttpTarget::api_path, Language::English,
                                       MAX_RELEASE_DOCUMENT_SIZE);
    ASSERT_TRUE(result.body.has_value()) << result.error;
    EXPECT_EQ(*result.body, "{}");
    EXPECT_EQ(fake::updater().requests, std::vector<std::string>{api_request()});
    EXPECT_EQ(fake::updater().request_limits, std::vector<size_t>{MAX_RELEASE_DOCUMENT_SIZE});
}

TEST_F(UpdaterHttp, OnlyHttpsAddressesAreAsked) {
    for (const char* address : {"http://h/Zeplar.exe", "ftp://h/Zeplar.exe", "h/Zeplar.exe",
                                "HTTPS://h/Zeplar.exe", " https://h/Zeplar.exe", ""}) {
        const HttpResult result =
            http_get(address, HttpTarget::address, Language::English, MAX_DOWNLOAD_SIZE);
        EXPECT_FALSE(result.body.has_value()) << address;
        EXPECT_EQ(result.error, "The download address is not an HTTPS address") << address;
    }
    EXPECT_TRUE(fake::updater().requests.empty());
    const HttpResult hungarian =
        http_get("http://h/x", HttpTarget::address, Language::Hungarian, MAX_DOWNLOAD_SIZE);
    EXPECT_EQ(hungarian.error, "A letöltési cím nem HTTPS-cím");
}

struct AnswerCase {
    const char* name;
    HttpsResponse response;
    std::optional<std::string> body; // what http_get gives, or none
    std::string error;               // its error text (English)
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

HttpsResponse answer(HttpCall failed, uint32_t status, std::optional<uint64_t> length,
                     std::string body, bool over = false) {
    HttpsResponse r;
    r.failed_call = failed;
    r.status = status;
    r.content_length = length;
    r.body = std::move(body);
    r.over_limit = over;
    return r;
}

class HttpAnswers : public UpdaterTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpAnswers, OnlyTheWholeBodyOfA200AnswerIsASuccess) {
    const AnswerCase& c = GetParam();
    fake::updater().responses["h/file"] = c.response;
    const HttpResult result =
        http_get("https://h/file", HttpTarget::address, Language::English, 1000);
    EXPECT_EQ(result.body, c.body) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAnswers,
    ::testing::Values(
        AnswerCase{"ok", answer(HttpCall::none, 200, 5, "hello"), "hello", ""},
        AnswerCase{"ok without a length", answer(HttpCall::none, 200, std::nullopt, "hello"),
                   "hello", ""},
        AnswerCase{"empty ok", answer(HttpCall::none, 200, 0, ""), "", ""},
        AnswerCase{"forbidden page", answer(HttpCall::none, 403, 9, "forbidden"), std::nullopt,
                   "The server answered with HTTP status 403"},
        AnswerCase{"not found", answer(HttpCall::none, 404, std::nullopt, "{}"), std::nullopt,
                   "The server answered with HTTP status 404"},
        AnswerCase{"created is not ok", answer(HttpCall::none, 201, 2, "{}"), std::nullopt,
                   "The server answered with HTTP status 201"},
        AnswerCase{"cut short", answer(HttpCall::none, 200, 300000, "MZ..."), std::nullopt,
                   "The response is incomplete: 5 of 300000 bytes arrived"},
        AnswerCase{"one byte short", answer(HttpCall::none, 200, 6, "hello"), std::nullopt,
                   "The response is incomplete: 5 of 6 bytes arrived"},
        AnswerCase{"read failed part way", answer(HttpCall::read_data, 200, 10, "hello"),
                   std::nullopt, "WinHttpReadData sikertelen"},
        AnswerCase{"data query failed", answer(HttpCall::query_data, 200, 10, "hello"),
                   std::nullopt, "WinHttpQueryDataAvailable sikertelen"},
        AnswerCase{"too large", answer(HttpCall::none, 200, std::nullopt, "x", true), std::nullopt,
                   "The response is too large"},
        AnswerCase{"open", answer(HttpCall::open, 0, std::nullopt, ""), std::nullopt,
                   "WinHttpOpen sikertelen"},
        AnswerCase{"connect", answer(HttpCall::connect, 0, std::nullopt, ""), std::nullopt,
                   "WinHttpConnect sikertelen"},
        AnswerCase{"open request", answer(HttpCall::open_request, 0, std::nullopt, ""),
                   std::nullopt, "WinHttpOpenRequest sikertelen"},
        AnswerCase{"send", answer(HttpCall::send_request, 0, std::nullopt, ""), std::nullopt,
                   "WinHttpSendRequest sikertelen"},
        AnswerCase{"receive", answer(HttpCall::receive_response, 0, std::nullopt, ""), std::nullopt,
                   "WinHttpReceiveResponse sikertelen"},
        AnswerCase{"status query", answer(HttpCall::query_status, 0, std::nullopt, ""),
                   std::nullopt, "WinHttpQueryHeaders sikertelen"}),
    test::CaseName());

TEST_F(UpdaterHttp, TheLimitIsPassedOnAndABodyOverItIsRefused) {
    fake::updater().responses["h/big"] = fake::ok_response(std::string(2000, 'x'));
    const HttpResult result =
        http_get("https://h/big", HttpTarget::address, Language::Hungarian, 1000);
    EXPECT_FALSE(result.body.has_value());
    EXPECT_EQ(result.error, "A válasz túl nagy");
    EXPECT_EQ(fake::updater().request_limits, std::vector<size_t>{1000});
}

TEST_F(UpdaterHttp, StatusAndLengthTextsInHungarian) {
    fake::updater().responses["h/a"] = answer(HttpCall::none, 500, std::nullopt, "");
    fake::updater().responses["h/b"] = answer(HttpCall::none, 200, 10, "abc");
    EXPECT_EQ(http_get("https://h/a", HttpTarget::address, Language::Hungarian, 100).error,
              "A kiszolgáló HTTP 500 állapottal válaszolt");
    EXPECT_EQ(http_get("https://h/b", HttpTarget::address, Language::Hungarian, 100).error,
              "A válasz hiányos: 3 bájt érkezett a várt 10 helyett");
}

} // namespace
} // namespace zeplar
