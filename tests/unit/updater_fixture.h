#pragma once
// A clean slate for the updater's tests: no pending release, the fakes reset, and the
// settings file in the language the test asks for.
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "fakes/fake_updater.h"
#include "settings/settings.h"
#include "updater/pending_update.h"
#include "updater/release_service.h"

#include <gtest/gtest.h>

#include <string>

namespace zeplar::test {

inline constexpr const char* EXE = "C:\\Tools\\Zeplar.exe";
inline constexpr const char* OLD_FILE = "C:\\Tools\\Zeplar.exe.old";
inline constexpr const char* NEW_FILE = "C:\\Tools\\Zeplar.exe.new";
inline constexpr const char* RUNNING_PROGRAM = "MZ the program that runs now";

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_files();
        fake::reset_run_key();
        fake::reset_updater();
        forget_cached_settings();
        forget_pending_update();
        fake::files().files[EXE] = RUNNING_PROGRAM;
        set_language(Language::Hungarian);
    }
    void TearDown() override {
        forget_pending_update();
        forget_cached_settings();
    }

    static void set_language(Language language) {
        fake::files().files["C:\\Tools\\Zeplar.json"] =
            language == Language::English ? R"({"language": "en"})" : R"({"language": "hu"})";
        forget_cached_settings();
    }

    // The release service's answer to the latest-release question.
    static void answer_release_question(HttpsResponse response) {
        fake::updater().responses[std::string(RELEASE_API_HOST) + std::string(RELEASE_API_PATH)] =
            std::move(response);
    }

    static std::string api_request() {
        return std::string(RELEASE_API_HOST) + " " + std::string(RELEASE_API_PATH);
    }
};

// A program of the given size that passes the signature test.
inline std::string program_bytes(size_t size, char fill = 'p') {
    std::string bytes(size, fill);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
}

inline std::string hex_sha256(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    const auto digest = sha256(bytes);
    std::string out;
    for (const uint8_t b : *digest) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

} // namespace zeplar::test
