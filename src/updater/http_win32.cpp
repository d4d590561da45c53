#include "base/handles.h"
#include "base/text_win32.h"
#include "updater/release_service.h"
#include "updater/updater_seam.h"

// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <algorithm>
#include <charconv>
#include <memory>

namespace zeplar {

namespace {

struct InternetClose {
    using Handle = HINTERNET;
    static HINTERNET empty() { return nullptr; }
    static bool close(HINTERNET handle) { return WinHttpCloseHandle(handle) != 0; }
};

// Closes a WinHTTP handle when it goes out of scope.
using InternetHandle = Owned<InternetClose>;

std::optional<uint64_t> content_length(HINTERNET request) {
    wchar_t buffer[32] = {};
    DWORD size = sizeof(buffer);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                             buffer, &size, WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    const std::string digits = to_utf8(std::wstring_view(buffer, size / sizeof(wchar_t)));
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        // A length that is not a number cannot be held against the body: treat it as none,
        // the status and the read still decide.
        return std::nullopt;
    }
    return value;
}

// The Location header, or nothing.
std::string location(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return {};
    }
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                             buffer.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    buffer.resize(size / sizeof(wchar_t));
    return to_utf8(buffer);
}

// A wait that ran out, as opposed to any other failure of a call.
bool ran_out() {
    return GetLastError() == ERROR_WINHTTP_TIMEOUT;
}

HttpsHeaders failed(HttpCall call) {
    HttpsHeaders headers;
    headers.failed_call = call;
    headers.timed_out = ran_out();
    return headers;
}

} // namespace

struct HttpsExchange {
    InternetHandle session;
    InternetHandle connection{nullptr};
    InternetHandle request{nullptr};
    explicit HttpsExchange(HINTERNET s) : session(s) {}
};

HttpsHeaders https_request(const std::string& host, const std::string& path, uint32_t wait_ms) {
    const std::wstring agent = to_wide(HTTP_USER_AGENT);
    auto exchange = std::make_unique<HttpsExchange>(
        WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                    WINHTTP_NO_PROXY_BYPASS, 0));
    if (!exchange->session) {
        return failed(HttpCall::open);
    }
    // The whole request stays within wait_ms: the name lookup, the connection and the
    // sending share it in thirds, and the wait for the headers gets what is left of it.
    const ULONGLONG deadline = GetTickCount64() + wait_ms;
    const int wait = static_cast<int>(std::min<uint32_t>(wait_ms, 0x7FFFFFFF));
    const int third = std::max(wait / 3, 1);
    // Set on the session, they hold for everything made from it; a failure leaves WinHTTP's
    // own limits, and the caller's time limit still ends the exchange.
    WinHttpSetTimeouts(exchange->session.handle, third, third, third, wait);

    exchange->connection.handle = WinHttpConnect(exchange->session.handle, to_wide(host).c_str(),
                                                 INTERNET_DEFAULT_HTTPS_PORT, 0);
    if (!exchange->connection) {
        return failed(HttpCall::connect);
    }
    exchange->request.handle =
        WinHttpOpenRequest(exchange->connection.handle, L"GET", to_wide(path).c_str(), nullptr,
                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (!exchange->request) {
        return failed(HttpCall::open_request);
    }
    HINTERNET request = exchange->request.handle;
    // Redirects come back as the response: the caller follows them, to HTTPS only, a few at
    // most and within its own time limit. Without this option WinHTTP would follow them
    // itself, each with fresh time limits; a request it cannot be set on is not made.
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy))) {
        return failed(HttpCall::open_request);
    }

    const std::wstring headers = to_wide(HTTP_EXTRA_HEADERS);
    if (!WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
        return failed(HttpCall::send_request);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
        HttpsHeaders late;
        late.failed_call = HttpCall::receive_response;
        late.timed_out = true;
        return late;
    }
    DWORD response_wait = static_cast<DWORD>(deadline - now);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_wait,
                     sizeof(response_wait));
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &response_wait,
                     sizeof(response_wait));
    if (!WinHttpReceiveResponse(request, nullptr)) {
        return failed(HttpCall::receive_response);
    }
    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return failed(HttpCall::query_status);
    }
    HttpsHeaders out;
    out.status = status;
    out.content_length = content_length(request);
    out.location = location(request);
    out.exchange = exchange.release();
    return out;
}

HttpsChunk https_read(HttpsExchange& exchange, size_t max_bytes, uint32_t wait_ms,
                      std::string& body) {
    HttpsChunk chunk;
    HINTERNET request = exchange.request.handle;
    // Each read waits no longer than the time the exchange has left.
    DWORD wait = wait_ms;
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof(wait));
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) {
        chunk.failed_call = HttpCall::query_data;
        chunk.timed_out = ran_out();
        return chunk;
    }
    if (available == 0) {
        return chunk;
    }
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>({available, max_bytes, 0x10000000u}));
    const size_t before = body.size();
    body.resize(before + wanted);
    DWORD read = 0;
    if (!WinHttpReadData(request, body.data() + before, wanted, &read)) {
        body.resize(before);
        chunk.failed_call = HttpCall::read_data;
        chunk.timed_out = ran_out();
        return chunk;
    }
    body.resize(before + read);
    chunk.size = read;
    return chunk;
}

void https_close(HttpsExchange* exchange) {
    // The handles close in the reverse order of their making.
    delete exchange;
}

} // namespace zeplar
