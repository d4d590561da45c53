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

// Time limits. A server that does not answer, or answers a byte now and then, must not keep a
// check or a download going with no sign to the person: each request (its name lookup,
// connection, sending and the wait for its headers together) and each read end after
// HTTP_WAIT_MS, and the whole exchange, redirects included, after its own limit.
inline constexpr int MAX_REDIRECTS = 5;
inline constexpr uint32_t HTTP_WAIT_MS = 10000;
inline constexpr uint32_t CHECK_TIME_LIMIT_MS = 30000;
inline constexpr uint32_t DOWNLOAD_TIME_LIMIT_MS = 120000;

struct HttpLimits {
    size_t max_body;
    uint32_t time_limit_ms; // from the start of the exchange to the end of its body
};

inline constexpr HttpLimits RELEASE_DOCUMENT_LIMITS{MAX_RELEASE_DOCUMENT_SIZE, CHECK_TIME_LIMIT_MS};
inline constexpr HttpLimits DOWNLOAD_LIMITS{MAX_DOWNLOAD_SIZE, DOWNLOAD_TIME_LIMIT_MS};

enum class HttpTarget : uint8_t {
    api_path, // a path on the release service's programming-interface host
    address,  // a full "https://" address
};

struct HttpResult {
    std::optional<std::string> body; // the whole body, when everything went right
    std::string error;               // else what went wrong, in the language asked for
};

// What one exchange gave.
struct HttpsResponse {
    HttpCall failed_call = HttpCall::none;
    bool timed_out = false;                 // a wait ran out, or the exchange's time limit
    uint32_t status = 0;                    // the HTTP status code, once the response came
    std::optional<uint64_t> content_length; // the Content-Length header, when it was sent
    std::string location;                   // the Location header, when it was sent
    std::string body;                       // the bytes read, also when reading stopped early
    bool over_limit = false; // more than max_body announced or sent: not read further
    bool too_many_redirects = false;
    bool redirect_not_https = false; // a redirect to an address that is not HTTPS
};

// GET https://host/path, its body read to its end within the limits. A Content-Length above
// max_body is refused before any of the body is read. Redirects are followed, to HTTPS
// addresses only and at most MAX_REDIRECTS of them.
HttpsResponse https_get(const std::string& host, const std::string& path, HttpLimits limits);

struct HostAndPath {
    std::string host;
    std::string path;
};

// Every leading "https://" removed; the host runs up to the first "/", which starts the
// path; without one the path is "/".
HostAndPath split_https_address(std::string_view address);

bool is_https_address(std::string_view address);

// Where a redirect's Location leads from the address asked: a full "https://" address, one
// without its scheme ("//host/path"), a path on the same host, or a path beside the one
// asked. None for any other scheme.
std::optional<HostAndPath> redirect_target(const HostAndPath& from, std::string_view location);

// The error text of a WinHTTP call that failed ("WinHttpConnect sikertelen"), the same in
// both languages; empty for HttpCall::none.
std::string http_call_error(HttpCall call);

HttpResult http_get(std::string_view target, HttpTarget kind, Language language, HttpLimits limits);

} // namespace zeplar
