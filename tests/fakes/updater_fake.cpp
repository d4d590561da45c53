/*
 * Plays the network, the file operations, the message boxes and the process for the updater. One
 * shared Updater holds the planned answers and failures, and its list of events keeps the order of
 * steps across these functions; file contents live in the shared fake files. A request that
 * succeeds hands out an exchange, which https_read serves piece by piece and https_close frees,
 * and open_exchanges counts those not yet closed. Requests and reads move the fake clock, so time
 * limits can be tested without waiting.
 */
#include "fake_clock.h"
#include "fake_files.h"
#include "fake_updater.h"

#include <openssl/sha.h>

#include <algorithm>

namespace zeplar {

namespace {

constexpr SystemError FILE_NOT_FOUND = 2;

void log(std::string event) {
    fake::updater().events.push_back(std::move(event));
}

std::string box_kind_name(BoxKind kind) {
    switch (kind) {
    case BoxKind::error:
        return "error";
    case BoxKind::information:
        return "information";
    case BoxKind::yes_no_question:
        return "question";
    }
    return "?";
}

} // namespace

fake::Updater& fake::updater() {
    static Updater updater;
    return updater;
}

void fake::reset_updater() {
    updater() = Updater{};
}

HttpsResponse fake::ok_response(std::string body) {
    HttpsResponse response;
    response.status = 200;
    // Taken before the body is moved away, when its size is still known.
    response.content_length = body.size();
    response.body = std::move(body);
    return response;
}

// One response on its way to the reader. It holds its own copy, so changing the planned responses
// does not disturb a read under way; served counts the body bytes already handed out.
struct HttpsExchange {
    HttpsResponse response;
    size_t served = 0;
};

namespace {

// Tells failures of the request from failures of the reading: query_data and read_data are held
// back here and come out of https_read once the body is served.
bool fails_in_request(HttpCall call) {
    return call != HttpCall::none && call != HttpCall::query_data && call != HttpCall::read_data;
}

} // namespace

HttpsHeaders https_request(const std::string& host, const std::string& path, uint32_t wait_ms) {
    auto& u = fake::updater();
    u.requests.push_back(host + " " + path);
    u.request_waits.push_back(wait_ms);
    log("get " + host + " " + path);
    // Runs before the answer is looked up, so the hook can still plan or change the response to
    // this very request.
    if (u.on_request) {
        u.on_request(host + " " + path);
    }
    HttpsHeaders headers;
    // A request slower than its limit ends when the limit does: with request_ms 5000 and wait_ms
    // 3000 the clock moves by 3000 and the call times out. Equal times go through.
    if (u.request_ms > wait_ms) {
        fake::advance(Millis(wait_ms));
        headers.failed_call = HttpCall::receive_response;
        headers.timed_out = true;
        return headers;
    }
    fake::advance(Millis(u.request_ms));
    // The key is host and path run together, without the space the log puts between them. An
    // address nobody planned fails as a connection would.
    const auto it = u.responses.find(host + path);
    if (it == u.responses.end()) {
        headers.failed_call = HttpCall::connect;
        return headers;
    }
    const HttpsResponse& response = it->second;
    if (fails_in_request(response.failed_call)) {
        headers.failed_call = response.failed_call;
        headers.timed_out = response.timed_out;
        return headers;
    }
    headers.status = response.status;
    headers.content_length = response.content_length;
    headers.location = response.location;
    headers.exchange = new HttpsExchange{response};
    ++u.open_exchanges;
    return headers;
}

HttpsChunk https_read(HttpsExchange& exchange, size_t max_bytes, uint32_t wait_ms,
                      std::string& body) {
    auto& u = fake::updater();
    u.read_limits.push_back(max_bytes);
    u.read_waits.push_back(wait_ms);
    HttpsChunk chunk;
    const std::string& all = exchange.response.body;
    // With the whole body served, the planned failure comes out, or the plain end if there is
    // none. So a read that breaks off still delivers its bytes first, and an empty body ends at
    // the first read.
    if (exchange.served == all.size()) {
        chunk.failed_call = exchange.response.failed_call;
        chunk.timed_out = exchange.response.timed_out;
        return chunk;
    }
    fake::advance(Millis(u.chunk_ms));
    // The smallest of the three limits wins: with chunk_size 10, max_bytes 8 and a body of 25
    // bytes the reads give 8, 8, 8 and 1.
    chunk.size = std::min({u.chunk_size, max_bytes, all.size() - exchange.served});
    body.append(all, exchange.served, chunk.size);
    exchange.served += chunk.size;
    return chunk;
}

void https_close(HttpsExchange* exchange) {
    // Null is allowed and leaves the count alone.
    if (exchange) {
        --fake::updater().open_exchanges;
    }
    delete exchange;
}

std::optional<std::array<uint8_t, 32>> sha256(std::string_view bytes) {
    if (fake::updater().hash_fails) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> digest{};
    // A real digest even in the fake, so a test has to plan the true SHA-256 of its bytes.
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

bool show_message_box(WindowHandle owner, const std::string& text, const std::string& caption,
                      BoxKind kind) {
    auto& u = fake::updater();
    u.boxes.push_back({owner, text, caption, kind});
    log("box " + box_kind_name(kind));
    // Only a question uses up an answer; the other kinds return false.
    if (kind != BoxKind::yes_no_question) {
        return false;
    }
    // Answers are taken in order, and a question beyond the last one gets a no.
    const bool yes = u.answered < u.answers.size() && u.answers[u.answered];
    ++u.answered;
    return yes;
}

void open_web_page(WindowHandle, const std::string& address) {
    fake::updater().opened_pages.push_back(address);
    log("page " + address);
}

void pause_thread(uint32_t milliseconds) {
    // Only noted: the fake clock does not move.
    fake::updater().pauses.push_back(milliseconds);
    log("pause " + std::to_string(milliseconds));
}

void start_thread(std::function<void()> body) {
    // Kept, not run, so a test decides when the body runs, if at all.
    fake::updater().threads.push_back(std::move(body));
    log("thread");
}

ProgramPath running_program_path() {
    const auto& u = fake::updater();
    ProgramPath program;
    program.error = u.program_path_error;
    program.valid_unicode = u.program_path_unicode;
    if (program.error == 0) {
        program.path = fake::files().executable.value_or("");
    }
    return program;
}

SystemError clear_read_only(const std::string& path) {
    auto& fs = fake::files();
    if (fs.files.count(path) == 0) {
        return FILE_NOT_FOUND;
    }
    fs.read_only_files.erase(path);
    return 0;
}

SystemError write_new_file(const std::string& path, std::string_view bytes) {
    auto& u = fake::updater();
    log("write " + path);
    const auto failing = u.failing_writes.find(path);
    // Of 5 bytes, 2 stay behind, in place of what the path held before.
    if (failing != u.failing_writes.end()) {
        // A write that fails part way leaves what it wrote.
        fake::files().files[path] = std::string(bytes.substr(0, bytes.size() / 2));
        return failing->second;
    }
    fake::files().files[path] = std::string(bytes);
    return 0;
}

SystemError move_file_replacing(const std::string& from, const std::string& to) {
    auto& u = fake::updater();
    log("move " + from + " -> " + to);
    if (u.on_move) {
        u.on_move(from + " -> " + to);
    }
    // Looked up after the hook, which can therefore still plan a failure. A failed move leaves
    // both paths as they were.
    const auto failing = u.failing_moves.find({from, to});
    if (failing != u.failing_moves.end()) {
        return failing->second;
    }
    auto& files = fake::files().files;
    const auto it = files.find(from);
    if (it == files.end()) {
        return FILE_NOT_FOUND;
    }
    // Taken out and erased before the target is written, so a file moved onto itself survives.
    std::string content = std::move(it->second);
    files.erase(it);
    files[to] = std::move(content);
    return 0;
}

SystemError start_successor(const std::string& path) {
    auto& u = fake::updater();
    log("start " + path);
    // A failed start is in the events but not in started.
    if (u.start_error != 0) {
        return u.start_error;
    }
    u.started.push_back(path);
    return 0;
}

void end_process_now() {
    // Returns to the caller, so code after this call still runs in a test.
    ++fake::updater().ended;
    log("end");
}

} // namespace zeplar
