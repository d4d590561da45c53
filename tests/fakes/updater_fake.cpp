#include "fake_files.h"
#include "fake_updater.h"

#include <openssl/sha.h>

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
    response.content_length = body.size();
    response.body = std::move(body);
    return response;
}

HttpsResponse https_get(const std::string& host, const std::string& path, size_t max_body) {
    auto& u = fake::updater();
    u.requests.push_back(host + " " + path);
    u.request_limits.push_back(max_body);
    log("get " + host + " " + path);
    const auto it = u.responses.find(host + path);
    if (it == u.responses.end()) {
        HttpsResponse failed;
        failed.failed_call = HttpCall::connect;
        return failed;
    }
    HttpsResponse response = it->second;
    if (response.body.size() > max_body) {
        response.body.resize(max_body);
        response.over_limit = true;
    }
    return response;
}

std::optional<std::array<uint8_t, 32>> sha256(std::string_view bytes) {
    if (fake::updater().hash_fails) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

bool show_message_box(WindowHandle owner, const std::string& text, const std::string& caption,
                      BoxKind kind) {
    auto& u = fake::updater();
    u.boxes.push_back({owner, text, caption, kind});
    log("box " + box_kind_name(kind));
    if (kind != BoxKind::yes_no_question) {
        return false;
    }
    const bool yes = u.answered < u.answers.size() && u.answers[u.answered];
    ++u.answered;
    return yes;
}

void open_web_page(WindowHandle, const std::string& address) {
    fake::updater().opened_pages.push_back(address);
    log("page " + address);
}

void pause_thread(uint32_t milliseconds) {
    fake::updater().pauses.push_back(milliseconds);
    log("pause " + std::to_string(milliseconds));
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

SystemError write_new_file(const std::string& path, std::string_view bytes) {
    auto& u = fake::updater();
    log("write " + path);
    const auto failing = u.failing_writes.find(path);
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
    const auto failing = u.failing_moves.find({from, to});
    if (failing != u.failing_moves.end()) {
        return failing->second;
    }
    auto& files = fake::files().files;
    const auto it = files.find(from);
    if (it == files.end()) {
        return FILE_NOT_FOUND;
    }
    std::string content = std::move(it->second);
    files.erase(it);
    files[to] = std::move(content);
    return 0;
}

SystemError start_successor(const std::string& path) {
    auto& u = fake::updater();
    log("start " + path);
    if (u.start_error != 0) {
        return u.start_error;
    }
    u.started.push_back(path);
    return 0;
}

void end_process_now() {
    ++fake::updater().ended;
    log("end");
}

} // namespace zeplar
