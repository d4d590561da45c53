#pragma once
// The updater's platform behind its seam: scripted HTTPS answers, message boxes answered
// by the test, and file moves on the in-memory file system of fake_files.h. Everything
// asked is logged, in order, in one list.
#include "updater/http.h"
#include "updater/updater_seam.h"

#include <functional>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zeplar::fake {

struct ShownBox {
    WindowHandle owner;
    std::string text;
    std::string caption;
    BoxKind kind;
};

struct Updater {
    // Answers by "host" + "path"; a request without one fails at WinHttpConnect. A failure
    // at the data query or the read comes after the whole body was served; one before it
    // ends the request itself.
    std::map<std::string, HttpsResponse> responses;
    size_t chunk_size = 65536;           // the body is served in pieces of at most this size...
    uint32_t chunk_ms = 0;               // ...each after the test clock has moved on by this much
    uint32_t request_ms = 0; // each request's headers come this late; one given less time
                             // than this runs out at its wait, as WinHTTP's would
    std::vector<std::string> requests;   // "host path", in order
    std::vector<uint32_t> request_waits; // the wait_ms of each request
    std::vector<size_t> read_limits;     // the max_bytes of each read
    std::vector<uint32_t> read_waits;    // the wait_ms of each read
    int open_exchanges = 0;              // requests not closed yet
    std::vector<std::function<void()>> threads; // bodies handed to start_thread, not run
    std::vector<ShownBox> boxes;                // every message box shown
    std::vector<bool> answers;                  // Yes or No for the questions, in order; then No
    std::vector<std::string> opened_pages;      // every web page opened
    std::vector<uint32_t> pauses;               // every pause, in milliseconds
    SystemError program_path_error = 0;         // running_program_path fails with it
    bool program_path_unicode = true;
    bool hash_fails = false;
    std::map<std::pair<std::string, std::string>, SystemError> failing_moves; // from, to
    std::map<std::string, SystemError> failing_writes;
    SystemError start_error = 0;
    std::vector<std::string> started; // programs started as successors
    int ended = 0;                    // times end_process_now was called
    std::vector<std::string> events;  // "get", "box", "page", "write", "move", "start",
                                      // "end", "pause", each with its details
    size_t answered = 0;
    // Run at the start of every request and every move, with its "host path" or its
    // "from -> to": a test throws from them, as memory that runs out would.
    std::function<void(const std::string&)> on_request;
    std::function<void(const std::string&)> on_move;
};

Updater& updater();
void reset_updater();

// A body with the headers a server sends with it: status 200 and its length.
HttpsResponse ok_response(std::string body);

} // namespace zeplar::fake
