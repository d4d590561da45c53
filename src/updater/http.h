#pragma once
// The program's one HTTP operation: a GET on the release service, or of a download address,
// that succeeds only with the whole body of a 200 answer.
#include "settings/settings.h"
#include "updater/updater_seam.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// Limits on what is read: no release document or program comes near them.
inline constexpr size_t MAX_RELEASE_DOCUMENT_SIZE = 16u * 1024 * 1024;
inline constexpr size_t MAX_DOWNLOAD_SIZE = 512u * 1024 * 1024;

enum class HttpTarget : uint8_t {
    api_path, // a path on the release service's programming-interface host
    address,  // a full "https://" address
};

struct HttpResult {
    std::optional<std::string> body; // the whole body, when everything went right
    std::string error;               // else what went wrong, in the language asked for
};

struct HostAndPath {
    std::string host;
    std::string path;
};

// Every leading "https://" removed; the host runs up to the first "/", which starts the
// path; without one the path is "/".
HostAndPath split_https_address(std::string_view address);

bool is_https_address(std::string_view address);

// The error text of a WinHTTP call that failed ("WinHttpConnect sikertelen"), the same in
// both languages; empty for HttpCall::none.
std::string http_call_error(HttpCall call);

HttpResult http_get(std::string_view target, HttpTarget kind, Language language, size_t max_body);

} // namespace zeplar
