#include "base/handles.h"
#include "base/text_win32.h"
#include "updater/release_service.h"
#include "updater/updater_seam.h"

// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <charconv>
#include <vector>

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

} // namespace

HttpsResponse https_get(const std::string& host, const std::string& path, size_t max_body) {
    HttpsResponse response;
    const std::wstring agent = to_wide(HTTP_USER_AGENT);
    InternetHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        response.failed_call = HttpCall::open;
        return response;
    }
    InternetHandle connection(
        WinHttpConnect(session.handle, to_wide(host).c_str(), INTERNET_DEFAULT_HTTPS_PORT, 0));
    if (!connection) {
        response.failed_call = HttpCall::connect;
        return response;
    }
    InternetHandle request(WinHttpOpenRequest(connection.handle, L"GET", to_wide(path).c_str(),
                                              nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!request) {
        response.failed_call = HttpCall::open_request;
        return response;
    }
    // Redirects stay on HTTPS. This is WinHTTP's default as well, so a failure to set it
    // changes nothing.
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    WinHttpSetOption(request.handle, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));

    const std::wstring headers = to_wide(HTTP_EXTRA_HEADERS);
    if (!WinHttpSendRequest(request.handle, headers.c_str(), static_cast<DWORD>(headers.size()),
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
        response.failed_call = HttpCall::send_request;
        return response;
    }
    if (!WinHttpReceiveResponse(request.handle, nullptr)) {
        response.failed_call = HttpCall::receive_response;
        return response;
    }
    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (!WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                             WINHTTP_NO_HEADER_INDEX)) {
        response.failed_call = HttpCall::query_status;
        return response;
    }
    response.status = status;
    response.content_length = content_length(request.handle);

    std::vector<char> buffer;
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.handle, &available)) {
            response.failed_call = HttpCall::query_data;
            return response;
        }
        if (available == 0) {
            return response;
        }
        if (response.body.size() + available > max_body) {
            response.over_limit = true;
            return response;
        }
        buffer.assign(available, 0);
        DWORD read = 0;
        if (!WinHttpReadData(request.handle, buffer.data(), available, &read)) {
            response.failed_call = HttpCall::read_data;
            return response;
        }
        if (read == 0) {
            return response;
        }
        response.body.append(buffer.data(), read);
    }
}

} // namespace zeplar
