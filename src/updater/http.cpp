/*
 * Fetches one resource over HTTPS and reports either its whole body or a single error text.
 * http_get turns its target into a host and path, runs https_get and judges the response.
 * https_get sends a request, follows redirects through redirect_target, then gathers the body
 * chunk by chunk, with one clock running over all of it. The network calls themselves are
 * https_request, https_read and https_close, and an exchange that was opened has to be closed on
 * whichever way out is taken.
 */
#include "updater/http.h"

#include "base/clock.h"
#include "updater/release_service.h"
#include "updater/update_texts.h"
#include "updater/updater_seam.h"

#include <algorithm>

namespace zeplar {

namespace {

constexpr std::string_view HTTPS_PREFIX = "https://";

// Ends the exchange however the reading stops.
struct ExchangeCloser {
    HttpsExchange* exchange;
    explicit ExchangeCloser(HttpsExchange* e) : exchange(e) {}
    // A copy would close the same exchange a second time.
    ExchangeCloser(const ExchangeCloser&) = delete;
    ExchangeCloser& operator=(const ExchangeCloser&) = delete;
    ~ExchangeCloser() { https_close(exchange); }
};

} // namespace

namespace {

// Other 3xx codes, 304 among them, count as final answers, which http_get then refuses for not
// being 200.
bool is_redirect(uint32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpsResponse https_get(const std::string& host, const std::string& path, HttpLimits limits) {
    // Taken once, before the first request, so redirects use up the same time limit instead of
    // renewing it.
    const TimePoint start = monotonic_now();
    // Signed, because the time spent can pass the limit and the result then falls below zero.
    const auto time_left = [&]() -> int64_t {
        const auto spent = std::chrono::duration_cast<Millis>(monotonic_now() - start).count();
        return static_cast<int64_t>(limits.time_limit_ms) - spent;
    };
    // Expects left above zero, which both loops check first. With 3500 ms left the wait is 3500,
    // with 25000 left it is HTTP_WAIT_MS, 10000.
    const auto next_wait = [&](int64_t left) {
        return static_cast<uint32_t>(std::min<int64_t>(left, HTTP_WAIT_MS));
    };

    HttpsResponse response;
    HostAndPath where{host, path};
    HttpsHeaders headers;
    for (int redirects = 0;; ++redirects) {
        const int64_t left = time_left();
        if (left <= 0) {
            response.timed_out = true;
            return response;
        }
        headers = https_request(where.host, where.path, next_wait(left));
        // Overwritten on each round, so the response describes the last answer and not the
        // redirects before it.
        response.failed_call = headers.failed_call;
        response.timed_out = headers.timed_out;
        response.status = headers.status;
        response.content_length = headers.content_length;
        response.location = headers.location;
        if (headers.failed_call != HttpCall::none || !headers.exchange) {
            // The exchange may be null here, as after a failed call; https_close deletes it, and
            // deleting null does nothing.
            https_close(headers.exchange);
            return response;
        }
        // A redirect without a Location leads nowhere, so it is kept as the final answer with its
        // own status.
        if (!is_redirect(headers.status) || headers.location.empty()) {
            break;
        }
        // Each hop opens a new exchange, so this one ends before any of the exits below.
        https_close(headers.exchange);
        // redirects counts those already followed: with a limit of 5, the sixth request may still
        // be sent, but a redirect in its answer ends the exchange.
        if (redirects == MAX_REDIRECTS) {
            response.too_many_redirects = true;
            return response;
        }
        const std::optional<HostAndPath> next = redirect_target(where, headers.location);
        if (!next) {
            response.redirect_not_https = true;
            return response;
        }
        where = *next;
    }
    // From here on the closer ends the exchange on each return; the exits above close it by hand.
    const ExchangeCloser closer{headers.exchange};
    // Announced too large: nothing of it is worth waiting for.
    if (headers.content_length && *headers.content_length > limits.max_body) {
        response.over_limit = true;
        return response;
    }
    for (;;) {
        const int64_t left = time_left();
        if (left <= 0) {
            response.timed_out = true;
            return response;
        }
        // One byte more than may be kept tells a body over the limit from one that ends at it.
        const size_t room = limits.max_body - response.body.size() + 1;
        const HttpsChunk chunk =
            https_read(*headers.exchange, room, next_wait(left), response.body);
        if (chunk.failed_call != HttpCall::none) {
            response.failed_call = chunk.failed_call;
            response.timed_out = chunk.timed_out;
            return response;
        }
        // The surplus is cut off, so the caller never holds more than max_body bytes.
        if (response.body.size() > limits.max_body) {
            response.body.resize(limits.max_body);
            response.over_limit = true;
            return response;
        }
        // An empty chunk without a failed call marks the end of the body, the one successful way
        // out of this loop.
        if (chunk.size == 0) {
            return response;
        }
    }
}

HostAndPath split_https_address(std::string_view address) {
    while (address.starts_with(HTTPS_PREFIX)) {
        address.remove_prefix(HTTPS_PREFIX.size());
    }
    const size_t slash = address.find('/');
    if (slash == std::string_view::npos) {
        return {std::string(address), "/"};
    }
    return {std::string(address.substr(0, slash)), std::string(address.substr(slash))};
}

// The comparison is exact, so a scheme written in capitals does not match.
bool is_https_address(std::string_view address) {
    return address.starts_with(HTTPS_PREFIX);
}

std::optional<HostAndPath> redirect_target(const HostAndPath& from, std::string_view location) {
    if (location.starts_with(HTTPS_PREFIX)) {
        return split_https_address(location);
    }
    // Tested before the single slash, which would otherwise take "//host/path" for a path on the
    // old host.
    if (location.starts_with("//")) {
        return split_https_address(location.substr(2));
    }
    if (location.starts_with('/')) {
        return HostAndPath{from.host, std::string(location)};
    }
    // A scheme of its own ("http:", "ftp:") before any slash: not to be followed.
    const size_t colon = location.find(':');
    if (colon != std::string_view::npos && location.find_first_of("/?#") > colon) {
        return std::nullopt;
    }
    // From "/a/b/file", a Location of "new" leads to "/a/b/new".
    const size_t folder_end = from.path.find_last_of('/');
    const std::string folder =
        folder_end == std::string::npos ? std::string("/") : from.path.substr(0, folder_end + 1);
    return HostAndPath{from.host, folder + std::string(location)};
}

std::string http_call_error(HttpCall call) {
    switch (call) {
    case HttpCall::none:
        return {};
    case HttpCall::open:
        return "WinHttpOpen sikertelen";
    case HttpCall::connect:
        return "WinHttpConnect sikertelen";
    case HttpCall::open_request:
        return "WinHttpOpenRequest sikertelen";
    case HttpCall::send_request:
        return "WinHttpSendRequest sikertelen";
    case HttpCall::receive_response:
        return "WinHttpReceiveResponse sikertelen";
    case HttpCall::query_status:
        return "WinHttpQueryHeaders sikertelen";
    case HttpCall::query_data:
        return "WinHttpQueryDataAvailable sikertelen";
    case HttpCall::read_data:
        return "WinHttpReadData sikertelen";
    }
    return {};
}

HttpResult http_get(std::string_view target, HttpTarget kind, Language language,
                    HttpLimits limits) {
    HostAndPath where;
    if (kind == HttpTarget::api_path) {
        where = {std::string(RELEASE_API_HOST), std::string(target)};
    } else {
        // Plain HTTP could be read and changed by anyone on the way.
        if (!is_https_address(target)) {
            return {std::nullopt, std::string(update_text(UpdateText::not_https, language))};
        }
        where = split_https_address(target);
    }

    HttpsResponse response = https_get(where.host, where.path, limits);
    // Checked before failed_call, because a call whose wait ran out sets both, and the person
    // should read that it was too slow rather than the name of a WinHTTP call.
    if (response.timed_out) {
        return {std::nullopt, std::string(update_text(UpdateText::too_slow, language))};
    }
    if (response.failed_call != HttpCall::none) {
        return {std::nullopt, http_call_error(response.failed_call)};
    }
    if (response.too_many_redirects) {
        return {std::nullopt, std::string(update_text(UpdateText::too_many_redirects, language))};
    }
    if (response.redirect_not_https) {
        return {std::nullopt, std::string(update_text(UpdateText::redirect_not_https, language))};
    }
    if (response.over_limit) {
        return {std::nullopt, std::string(update_text(UpdateText::response_too_large, language))};
    }
    // An error page is no release document and no program.
    if (response.status != 200) {
        return {std::nullopt, format_text(update_text(UpdateText::http_status, language),
                                          {std::to_string(response.status)})};
    }
    // A body cut short is not a shorter success.
    if (response.content_length && *response.content_length != response.body.size()) {
        return {std::nullopt, format_text(update_text(UpdateText::incomplete_response, language),
                                          {std::to_string(response.body.size()),
                                           std::to_string(*response.content_length)})};
    }
    // Moved, not copied: a download may be hundreds of megabytes.
    return {std::move(response.body), {}};
}

} // namespace zeplar
