#include "updater/http.h"

#include "updater/release_service.h"
#include "updater/update_texts.h"
#include "updater/updater_seam.h"

namespace zeplar {

namespace {

constexpr std::string_view HTTPS_PREFIX = "https://";

} // namespace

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

bool is_https_address(std::string_view address) {
    return address.starts_with(HTTPS_PREFIX);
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

HttpResult http_get(std::string_view target, HttpTarget kind, Language language, size_t max_body) {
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

    HttpsResponse response = https_get(where.host, where.path, max_body);
    if (response.failed_call != HttpCall::none) {
        return {std::nullopt, http_call_error(response.failed_call)};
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
    return {std::move(response.body), {}};
}

} // namespace zeplar
