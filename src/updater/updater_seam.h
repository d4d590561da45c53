#pragma once
// Seam: what the updater asks of the platform. The rules (which answers count, what is
// validated, the order of the file moves and their undoing) stay in the portable core.
#include "base/files.h"
#include "base/handles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// One exchange under way: its request sent and its response's headers read.
struct HttpsExchange;

struct HttpsHeaders {
    HttpsExchange* exchange = nullptr; // the body is read from it; null when the exchange failed
    HttpCall failed_call = HttpCall::none;
    bool timed_out = false;                 // the failure was a wait that ran out
    uint32_t status = 0;                    // the HTTP status code
    std::optional<uint64_t> content_length; // the Content-Length header, when it was sent
    std::string location;                   // the Location header, when it was sent
};

// Connects to host on port 443, sends GET path with the release service's user agent and
// headers, and waits for the response's headers: all of it (name lookup, connection,
// sending, the response) within wait_ms. A redirect is not followed: it is the response.
HttpsHeaders https_request(const std::string& host, const std::string& path, uint32_t wait_ms);

struct HttpsChunk {
    HttpCall failed_call = HttpCall::none;
    bool timed_out = false;
    size_t size = 0; // bytes appended; 0 at the end of the body
};

// Waits at most wait_ms for more of the body and appends at most max_bytes of it to body.
HttpsChunk https_read(HttpsExchange& exchange, size_t max_bytes, uint32_t wait_ms,
                      std::string& body);

// Ends the exchange; nothing for null.
void https_close(HttpsExchange* exchange);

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

// Starts the body on a thread of its own and returns at once; throws std::system_error (or
// std::bad_alloc) when no thread can be had.
void start_thread(std::function<void()> body);

// --- the program's own file -------------------------------------------------------------

// SystemError, system_error_message and file_exists: base/files.h.

struct ProgramPath {
    std::string path;          // UTF-8
    SystemError error = 0;     // when the path could not be had at all
    bool valid_unicode = true; // false when the path holds UTF-16 that is not Unicode text
};
ProgramPath running_program_path();

// Takes the read-only mark off a file, so that it can be deleted or replaced.
SystemError clear_read_only(const std::string& path);

// Writes the bytes to disk as a new file: a file of that name left from before is deleted
// first, and the new one is only ever created, never opened, so nothing that stood at the
// name (a link to another file, say) is written through.
SystemError write_new_file(const std::string& path, std::string_view bytes);

// Moves (renames) a file, replacing whatever the target holds.
SystemError move_file_replacing(const std::string& from, const std::string& to);

// Starts the program at path, without arguments, as this program's successor: the settings
// are saved, and the single instance, the hotkeys and the tray icon are handed over to it,
// and taken back when it cannot be started.
SystemError start_successor(const std::string& path);

// What start_successor asks of the program's shell, which the tray keeps. Before the
// successor starts, from any thread: the UI thread saves the settings with the overlay's
// colour and width, gives up the hotkeys and removes the icon, so that the new program finds
// them free. False when the UI thread did not answer in time.
bool hand_over_shell();
// When the successor could not be started: the icon and the hotkeys come back.
void take_back_shell();

// Ends the process at once with exit code 0. Returns only in tests.
void end_process_now();

} // namespace zeplar
