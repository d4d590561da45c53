/*
 * Runs http_get and split_https_address against the canned answers of the fake updater, with no
 * network involved. A test stores an HttpsResponse under host and path joined ("h/file"), may slow
 * the fake with chunk_size, chunk_ms or request_ms, calls http_get, and then compares the result
 * with what the fake recorded: requests as "host path", the wait given to each request and read,
 * and the size offered to each read. The fake's state is shared and mutable, so answers and speeds
 * have to be set before the call, and the fixture resets them for each test. Most tests end by
 * checking that open_exchanges is back at 0, on failures as well as successes.
 */
#include "base/clock.h"
#include "case_name.h"
#include "updater/http.h"
#include "updater_fixture.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

using test::UpdaterTest;

// Adds nothing to the fixture; it gives these tests a suite name of their own while keeping its
// SetUp and TearDown.
class UpdaterHttp : public UpdaterTest {};

// One address and the two parts expected from it. The path keeps its leading slash, so host and
// path joined again give the key used by the fake's responses.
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

// With HttpTarget::api_path the caller passes a path alone and http_get supplies the host, so the
// recorded request must name RELEASE_API_HOST.
TEST_F(UpdaterHttp, AnApiPathGoesToTheReleaseServiceHost) {
    answer_release_question(fake::ok_response("{}"));
    const HttpResult result = http_get(RELEASE_API_PATH, HttpTarget::api_path, Language::English,
                                       RELEASE_DOCUMENT_LIMITS);
    ASSERT_TRUE(result.body.has_value()) << result.error;
    EXPECT_EQ(*result.body, "{}");
    EXPECT_EQ(fake::updater().requests, std::vector<std::string>{api_request()});
    EXPECT_EQ(fake::updater().request_waits, std::vector<uint32_t>{HTTP_WAIT_MS});
    // An assertion that stops the test, because the next line indexes the first element.
    ASSERT_FALSE(fake::updater().read_limits.empty());
    // The first read is offered one byte more than the limit. That extra byte is how a body that
    // is too long shows itself: a read capped at the limit could not tell a full body from an
    // oversized one.
    EXPECT_EQ(fake::updater().read_limits[0], MAX_RELEASE_DOCUMENT_SIZE + 1);
    EXPECT_EQ(fake::updater().open_exchanges, 0);
}

// The scheme has to match exactly: capitals, a leading space, a missing scheme and an empty
// address are refused just like http and ftp.
TEST_F(UpdaterHttp, OnlyHttpsAddressesAreAsked) {
    for (const char* address : {"http://h/Zeplar.exe", "ftp://h/Zeplar.exe", "h/Zeplar.exe",
                                "HTTPS://h/Zeplar.exe", " https://h/Zeplar.exe", ""}) {
        const HttpResult result =
            http_get(address, HttpTarget::address, Language::English, DOWNLOAD_LIMITS);
        EXPECT_FALSE(result.body.has_value()) << address;
        EXPECT_EQ(result.error, "The download address is not an HTTPS address") << address;
    }
    // Checked after all six addresses, so a refusal has to come before anything is sent, not after
    // a failed request.
    EXPECT_TRUE(fake::updater().requests.empty());
    const HttpResult hungarian =
        http_get("http://h/x", HttpTarget::address, Language::Hungarian, DOWNLOAD_LIMITS);
    EXPECT_EQ(hungarian.error, "A letöltési cím nem HTTPS-cím");
}

// One answer of the server and the result it must lead to. An empty body and no body differ:
// "empty ok" expects a success holding "", while a failure expects nullopt together with an error
// text.
struct AnswerCase {
    const char* name;
    HttpsResponse response;
    std::optional<std::string> body; // what http_get gives, or none
    std::string error;               // its error text (English)
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside
// AnswerCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// Length and body are set independently so that they can disagree: a length of 900 with the body
// "MZ..." plays a transfer cut off after 5 bytes. A length of nullopt stands for an answer that
// announces none.
HttpsResponse answer(HttpCall failed, uint32_t status, std::optional<uint64_t> length,
                     std::string body, bool timed_out = false) {
    HttpsResponse r;
    r.failed_call = failed;
    r.status = status;
    r.content_length = length;
    r.body = std::move(body);
    r.timed_out = timed_out;
    return r;
}

// Small enough for the cases to sit right at the edge: 1000 bytes must pass and 1001 must fail.
constexpr HttpLimits SMALL_LIMITS{1000, CHECK_TIME_LIMIT_MS};

// The second base supplies GetParam, which TEST_P needs; the first keeps the reset of the fakes
// before every case.
class HttpAnswers : public UpdaterTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpAnswers, OnlyTheWholeBodyOfA200AnswerIsASuccess) {
    const AnswerCase& c = GetParam();
    fake::updater().responses["h/file"] = c.response;
    const HttpResult result =
        http_get("https://h/file", HttpTarget::address, Language::English, SMALL_LIMITS);
    // Compares optionals, so a partial body handed back along with an error fails here too.
    EXPECT_EQ(result.body, c.body) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    // Holds for every case, including those that fail at open, connect or send, so each early
    // return must close whatever was opened by then.
    EXPECT_EQ(fake::updater().open_exchanges, 0) << c.name;
}

// The cases also fix which error wins. A status other than 200 is reported even when its body
// arrived whole. A failed read names its call, not the 5 of 10 bytes that came. The timed_out flag
// outranks the call's name: the same read_data failure gives a different text with it set. A
// missing length is no error, since there is nothing to compare the body with.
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
        AnswerCase{"cut short", answer(HttpCall::none, 200, 900, "MZ..."), std::nullopt,
                   "The response is incomplete: 5 of 900 bytes arrived"},
        AnswerCase{"one byte short", answer(HttpCall::none, 200, 6, "hello"), std::nullopt,
                   "The response is incomplete: 5 of 6 bytes arrived"},
        AnswerCase{"read failed part way", answer(HttpCall::read_data, 200, 10, "hello"),
                   std::nullopt, "WinHttpReadData sikertelen"},
        AnswerCase{"data query failed", answer(HttpCall::query_data, 200, 10, "hello"),
                   std::nullopt, "WinHttpQueryDataAvailable sikertelen"},
        AnswerCase{"too large", answer(HttpCall::none, 200, std::nullopt, std::string(1001, 'x')),
                   std::nullopt, "The response is too large"},
        AnswerCase{"at the limit",
                   answer(HttpCall::none, 200, std::nullopt, std::string(1000, 'x')),
                   std::string(1000, 'x'), ""},
        AnswerCase{"announced too large", answer(HttpCall::none, 200, 1001, std::string(1001, 'x')),
                   std::nullopt, "The response is too large"},
        AnswerCase{"a read that waited too long",
                   answer(HttpCall::read_data, 200, 10, "hello", true), std::nullopt,
                   "The answer did not arrive in time"},
        AnswerCase{"a response that never came",
                   answer(HttpCall::receive_response, 0, std::nullopt, "", true), std::nullopt,
                   "The answer did not arrive in time"},
        AnswerCase{"a connection that never came",
                   answer(HttpCall::send_request, 0, std::nullopt, "", true), std::nullopt,
                   "The answer did not arrive in time"},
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

TEST_F(UpdaterHttp, TheLimitIsKeptAndABodyOverItIsRefused) {
    HttpsResponse unannounced = fake::ok_response(std::string(2000, 'x'));
    // With no announced length, the excess can be noticed only by counting the bytes as they
    // arrive.
    unannounced.content_length.reset();
    fake::updater().responses["h/big"] = unannounced;
    // Pieces of 300 make the shrinking allowance visible: 1001 at first, then 701, 401 and 101
    // after 300, 600 and 900 bytes. The fourth read brings the total to 1001, one past the limit,
    // and the exchange ends with most of the 2000 bytes unread.
    fake::updater().chunk_size = 300;
    const HttpResult result =
        http_get("https://h/big", HttpTarget::address, Language::Hungarian, SMALL_LIMITS);
    EXPECT_FALSE(result.body.has_value());
    EXPECT_EQ(result.error, "A válasz túl nagy");
    // Never asked for more than one byte past the limit.
    EXPECT_EQ(fake::updater().read_limits, (std::vector<size_t>{1001, 701, 401, 101}));
    EXPECT_EQ(fake::updater().open_exchanges, 0);
}

// Here the announced length alone is enough to refuse. The limit is set one byte below the body's
// size, and the empty read_limits proves that no body data was asked for.
TEST_F(UpdaterHttp, ALengthAboveTheLimitIsRefusedBeforeAnyRead) {
    fake::updater().responses["h/big"] =
        fake::ok_response(std::string(MAX_DOWNLOAD_SIZE / 64, 'x'));
    const HttpResult result = http_get("https://h/big", HttpTarget::address, Language::English,
                                       {MAX_DOWNLOAD_SIZE / 64 - 1, DOWNLOAD_TIME_LIMIT_MS});
    EXPECT_EQ(result.error, "The response is too large");
    EXPECT_TRUE(fake::updater().read_limits.empty());
    EXPECT_EQ(fake::updater().open_exchanges, 0);
}

// The limit is the most a body may hold: one announced and sent at exactly the limit is read.
TEST_F(UpdaterHttp, ALengthAtTheLimitIsRead) {
    fake::updater().responses["h/full"] =
        fake::ok_response(std::string(SMALL_LIMITS.max_body, 'x'));
    // Makes the body arrive as 300, 300, 300 and 100 bytes, so it must be joined from pieces that
    // end exactly on the limit.
    fake::updater().chunk_size = 300;
    const HttpResult result =
        http_get("https://h/full", HttpTarget::address, Language::English, SMALL_LIMITS);
    ASSERT_TRUE(result.body.has_value()) << result.error;
    EXPECT_EQ(result.body->size(), SMALL_LIMITS.max_body);
    EXPECT_EQ(fake::updater().open_exchanges, 0);
}

// A server that hands over chunk_size bytes every chunk_ms. Whether it finishes in time follows
// from the number of pieces times chunk_ms, compared with limits.time_limit_ms; in_time has to
// agree with that sum.
struct TrickleCase {
    const char* name;
    HttpLimits limits;
    size_t body_size;
    size_t chunk_size;
    uint32_t chunk_ms;
    bool in_time;
};

void PrintTo(const TrickleCase& c, std::ostream* os) {
    *os << c.name;
}

class SlowServers : public UpdaterTest, public ::testing::WithParamInterface<TrickleCase> {};

// Each single piece arrives promptly, so a limit per wait would never trip; only a limit over the
// whole exchange stops such a server.
TEST_P(SlowServers, AnExchangeEndsAtItsTimeLimit) {
    const TrickleCase& c = GetParam();
    fake::updater().responses["h/slow"] = fake::ok_response(std::string(c.body_size, 'x'));
    fake::updater().chunk_size = c.chunk_size;
    fake::updater().chunk_ms = c.chunk_ms;
    const TimePoint start = monotonic_now();
    const HttpResult result =
        http_get("https://h/slow", HttpTarget::address, Language::English, c.limits);
    const auto spent = std::chrono::duration_cast<Millis>(monotonic_now() - start).count();
    if (c.in_time) {
        ASSERT_TRUE(result.body.has_value()) << c.name << ": " << result.error;
        EXPECT_EQ(result.body->size(), c.body_size) << c.name;
    } else {
        EXPECT_FALSE(result.body.has_value()) << c.name;
        EXPECT_EQ(result.error, "The answer did not arrive in time") << c.name;
        // Stopped at the limit, not a piece later.
        EXPECT_GE(spent, static_cast<int64_t>(c.limits.time_limit_ms)) << c.name;
        EXPECT_LT(spent, static_cast<int64_t>(c.limits.time_limit_ms + c.chunk_ms)) << c.name;
    }
    // No single wait outlasts the time the exchange had left, nor HTTP_WAIT_MS.
    const auto& waits = fake::updater().read_waits;
    // Read i starts after i pieces of chunk_ms each, which gives the time left. With a 30 s limit
    // and 1 s pieces, read 29 may wait at most 1000 ms. The sums are done in int64_t so that a
    // negative remainder stays negative instead of wrapping to a huge allowance.
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_LE(waits[i], HTTP_WAIT_MS) << c.name << " read " << i;
        EXPECT_LE(int64_t{waits[i]},
                  int64_t{c.limits.time_limit_ms} - static_cast<int64_t>(i * c.chunk_ms))
            << c.name << " read " << i;
    }
    EXPECT_EQ(fake::updater().open_exchanges, 0) << c.name;
}

// Against the check's 30 s, 100 pieces of 1 s are too slow, while 50 pieces of 500 ms take 25 s
// and fit. The large download needs 46 pieces of up to 65536 bytes, about 46 s, so it passes only
// because a download is given more time than a check.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowServers,
    ::testing::Values(
        TrickleCase{"a byte a second to the check", RELEASE_DOCUMENT_LIMITS, 100, 1, 1000, false},
        TrickleCase{"a byte a second to the download", DOWNLOAD_LIMITS, 300000, 1, 1000, false},
        TrickleCase{"slow but in time", RELEASE_DOCUMENT_LIMITS, 50, 1, 500, true},
        TrickleCase{"a large download at a fair speed", DOWNLOAD_LIMITS, 3000000, 65536, 1000,
                    true}),
    test::CaseName());

// Covers the texts that carry numbers, whose word order differs from the English: the Hungarian
// one names the 3 bytes received before the 10 expected. The third answer is a failed read marked
// as timed out, so it gives the time text.
TEST_F(UpdaterHttp, StatusAndLengthTextsInHungarian) {
    fake::updater().responses["h/a"] = answer(HttpCall::none, 500, std::nullopt, "");
    fake::updater().responses["h/b"] = answer(HttpCall::none, 200, 10, "abc");
    fake::updater().responses["h/c"] = answer(HttpCall::read_data, 200, 10, "abc", true);
    EXPECT_EQ(http_get("https://h/a", HttpTarget::address, Language::Hungarian, SMALL_LIMITS).error,
              "A kiszolgáló HTTP 500 állapottal válaszolt");
    EXPECT_EQ(http_get("https://h/b", HttpTarget::address, Language::Hungarian, SMALL_LIMITS).error,
              "A válasz hiányos: 3 bájt érkezett a várt 10 helyett");
    EXPECT_EQ(http_get("https://h/c", HttpTarget::address, Language::Hungarian, SMALL_LIMITS).error,
              "A válasz nem érkezett meg időben");
}

// Redirects are followed here, each to an HTTPS address, at most MAX_REDIRECTS of them, all
// within the exchange's one time limit.
HttpsResponse redirect_to(std::string location, uint32_t status = 302) {
    HttpsResponse response;
    response.status = status;
    response.location = std::move(location);
    // A complete page with a matching length, so a redirect mistaken for a final answer would not
    // be caught as cut short. The length is taken from the body and must be set after it.
    response.body = "<html>moved</html>";
    response.content_length = response.body.size();
    return response;
}

// The expected requests list every hop in order, so a case checks the way taken as well as its
// end. Cases that succeed leave out the error.
struct RedirectCase {
    const char* name;
    std::vector<std::pair<std::string, HttpsResponse>> responses; // "host/path" and its answer
    std::vector<std::string> requests;                            // "host path", in order
    std::string error = {};                                       // empty: the body "program"
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}

class Redirects : public UpdaterTest, public ::testing::WithParamInterface<RedirectCase> {};

// For a refused redirect the list of requests matters as much as the error: it holds only "h
// /a/start", which shows that the refused address was not contacted.
TEST_P(Redirects, AreFollowedToHttpsOnlyAndOnlyAFew) {
    const RedirectCase& c = GetParam();
    for (const auto& [key, response] : c.responses) {
        fake::updater().responses[key] = response;
    }
    const HttpResult result =
        http_get("https://h/a/start", HttpTarget::address, Language::English, DOWNLOAD_LIMITS);
    if (c.error.empty()) {
        ASSERT_TRUE(result.body.has_value()) << c.name << ": " << result.error;
        EXPECT_EQ(*result.body, "program") << c.name;
    } else {
        EXPECT_FALSE(result.body.has_value()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
    EXPECT_EQ(fake::updater().requests, c.requests) << c.name;
    EXPECT_EQ(fake::updater().open_exchanges, 0) << c.name;
}

// Builds a row of the given number of redirects, plus the final answer. chain(2) gives h/a/start
// to cdn/1, cdn/1 to cdn/2, and "program" at cdn/2. The first hop has a full address and the later
// ones only a path, so they must resolve against the new host. Needs at least 1, as the first
// redirect is added regardless.
std::vector<std::pair<std::string, HttpsResponse>> chain(int redirects) {
    std::vector<std::pair<std::string, HttpsResponse>> out;
    out.emplace_back("h/a/start", redirect_to("https://cdn/1"));
    for (int i = 1; i < redirects; ++i) {
        out.emplace_back("cdn/" + std::to_string(i), redirect_to("/" + std::to_string(i + 1)));
    }
    out.emplace_back("cdn/" + std::to_string(redirects), fake::ok_response("program"));
    return out;
}

// Counts requests, not redirects, and includes the first one: chain_requests(6) is h /a/start
// followed by cdn /1 to cdn /5.
std::vector<std::string> chain_requests(int hops) {
    std::vector<std::string> out{"h /a/start"};
    for (int i = 1; i < hops; ++i) {
        out.push_back("cdn /" + std::to_string(i));
    }
    return out;
}

// A relative "next" replaces the last part of /a/start, and "//cdn/y" takes over the scheme. Five
// redirects make six requests and succeed. With six, the same six requests are made, but the
// answer of cdn/5 is a redirect too many, so cdn/6 is not asked. An empty location cannot be
// followed and is reported as a plain status 302.
INSTANTIATE_TEST_SUITE_P(
    Cases, Redirects,
    ::testing::Values(
        RedirectCase{"to another host",
                     {{"h/a/start", redirect_to("https://cdn.example/x/Zeplar.exe?sig=1")},
                      {"cdn.example/x/Zeplar.exe?sig=1", fake::ok_response("program")}},
                     {"h /a/start", "cdn.example /x/Zeplar.exe?sig=1"}},
        RedirectCase{"on the same host",
                     {{"h/a/start", redirect_to("/b", 301)}, {"h/b", fake::ok_response("program")}},
                     {"h /a/start", "h /b"}},
        RedirectCase{"beside the old path",
                     {{"h/a/start", redirect_to("next", 307)},
                      {"h/a/next", fake::ok_response("program")}},
                     {"h /a/start", "h /a/next"}},
        RedirectCase{"without a scheme",
                     {{"h/a/start", redirect_to("//cdn/y", 308)},
                      {"cdn/y", fake::ok_response("program")}},
                     {"h /a/start", "cdn /y"}},
        RedirectCase{"to plain http",
                     {{"h/a/start", redirect_to("http://cdn/y", 303)}},
                     {"h /a/start"},
                     "The server redirected to an address that is not HTTPS"},
        RedirectCase{"to another scheme",
                     {{"h/a/start", redirect_to("ftp://cdn/y")}},
                     {"h /a/start"},
                     "The server redirected to an address that is not HTTPS"},
        RedirectCase{"five in a row", chain(5), chain_requests(6)},
        RedirectCase{"six in a row", chain(6), chain_requests(6), "Too many redirects"},
        RedirectCase{"a redirect without its address",
                     {{"h/a/start", redirect_to("")}},
                     {"h /a/start"},
                     "The server answered with HTTP status 302"}),
    test::CaseName());

// Every hop of the way and its body share the exchange's one limit: a server that takes
// 9 s for each redirect ends a check at 30 s, not after minutes.
TEST_F(UpdaterHttp, RedirectsShareTheTimeLimitOfTheWholeExchange) {
    for (const auto& [key, response] : chain(4)) {
        fake::updater().responses[key] = response;
    }
    // Three requests use up 27 s, which leaves 3 s for the fourth. It needs 9 s, so it runs out of
    // time at exactly 30 s and the fifth address of the chain is not reached.
    fake::updater().request_ms = 9000;
    const TimePoint start = monotonic_now();
    const HttpResult result =
        http_get("https://h/a/start", HttpTarget::address, Language::English,
                 RELEASE_DOCUMENT_LIMITS);
    const auto spent = std::chrono::duration_cast<Millis>(monotonic_now() - start).count();
    EXPECT_FALSE(result.body.has_value());
    EXPECT_EQ(result.error, "The answer did not arrive in time");
    // An exact match, which works only while the clock moves by the fake's delays and not by real
    // time.
    EXPECT_EQ(spent, int64_t{CHECK_TIME_LIMIT_MS});
    // No request was given more than the exchange had left, nor more than one wait.
    const auto& waits = fake::updater().request_waits;
    // The wait is the smaller of HTTP_WAIT_MS and the time left: the full wait while 30, 21 and 12
    // s remain, then 3000 ms.
    EXPECT_EQ(waits, (std::vector<uint32_t>{HTTP_WAIT_MS, HTTP_WAIT_MS, HTTP_WAIT_MS,
                                            CHECK_TIME_LIMIT_MS - 3 * 9000}));
    EXPECT_EQ(fake::updater().open_exchanges, 0);
}

TEST_F(UpdaterHttp, RedirectTextsInHungarian) {
    fake::updater().responses["h/a/start"] = redirect_to("http://cdn/y");
    EXPECT_EQ(http_get("https://h/a/start", HttpTarget::address, Language::Hungarian,
                       DOWNLOAD_LIMITS)
                  .error,
              "A kiszolgáló nem HTTPS-címre irányított át");
    // chain(6) has its own answer for h/a/start, which replaces the redirect to plain http set
    // above; otherwise the second call would meet the first error again.
    for (const auto& [key, response] : chain(6)) {
        fake::updater().responses[key] = response;
    }
    EXPECT_EQ(http_get("https://h/a/start", HttpTarget::address, Language::Hungarian,
                       DOWNLOAD_LIMITS)
                  .error,
              "Túl sok átirányítás");
}

} // namespace
} // namespace zeplar
