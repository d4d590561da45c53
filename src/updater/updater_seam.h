#pragma once
// Seam: what the updater asks of the platform. The rules (which answers count, what is
// validated, the order of the file moves and their undoing) stay in the portable core.
#include "base/files.h"
#include "base/handles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// --- HTTPS ------------------------------------------------------------------------------

// The WinHTTP call an exchange stopped at.
enum class HttpCall : uint8_t {
    none, // the exchange went through: the response's body was read to its end
    open,
    connect,
    open_request,
    send_request,
    receive_response,
    query_status,
    query_data,
    read_data,
};

struct HttpsResponse {
    HttpCall failed_call = HttpCall::none;
    uint32_t status = 0;                    // the HTTP status code, once the response came
    std::optional<uint64_t> content_length; // the Content-Length header, when it was sent
    std::string body;                       // the bytes read, also when reading stopped early
    bool over_limit = false;                // reading stopped at max_body without an end
};

// GET https://host/path on port 443 with the release service's user agent and headers. A
// redirect is followed only to another HTTPS address; the body is read to its end but never
// beyond max_body bytes.
HttpsResponse https_get(const std::string& host, const std::string& path, size_t max_body);

// --- checking a download ----------------------------------------------------------------

// None when the system could not compute it.
std::optional<std::array<uint8_t, 32>> sha256(std::string_view bytes);

// --- the user ----------------------------------------------------------------------------

enum class BoxKind : uint8_t { error, information, yes_no_question };

// A message box owned by the window; true only when a question was answered Yes.
bool show_message_box(WindowHandle owner, const std::string& text, const std::string& caption,
                      BoxKind kind);

// Opens a web address in the default browser; the result is not looked at.
void open_web_page(WindowHandle owner, const std::string& address);

// Puts the calling thread to sleep.
void pause_thread(uint32_t milliseconds);

// --- the program's own file -------------------------------------------------------------

// SystemError, system_error_message and file_exists: base/files.h.

struct ProgramPath {
    std::string path;          // UTF-8
    SystemError error = 0;     // when the path could not be had at all
    bool valid_unicode = true; // false when the path holds UTF-16 that is not Unicode text
};
ProgramPath running_program_path();

// Creates the file, or truncates it, and writes all the bytes to disk.
SystemError write_new_file(const std::string& path, std::string_view bytes);

// Moves (renames) a file, replacing whatever the target holds.
SystemError move_file_replacing(const std::string& from, const std::string& to);

// Starts the program at path, without arguments, as this program's successor: the single
// instance is handed over to it, and taken back when it cannot be started.
SystemError start_successor(const std::string& path);

// Ends the process at once with exit code 0. Returns only in tests.
void end_process_now();

} // namespace zeplar
