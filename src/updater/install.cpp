/*
 * Installs a release over the running program: the download is held in memory, checked, written
 * beside the executable, moved onto its name and started. install_release drives the sequence, and
 * the size, signature and digest checks all come before the first write to disk. replace_program
 * makes the two moves; move_back restores the old file when the second move reports an error or
 * the new program does not start. Failures travel as text: digest_error and replace_program return
 * no value on success, else a message that install_release shows.
 */
#include "updater/install.h"

#include "base/files.h"
#include "updater/http.h"
#include "updater/leftovers.h"
#include "updater/release_reader.h"
#include "updater/update_texts.h"
#include "updater/updater_seam.h"

#include <array>

namespace zeplar {

namespace {

constexpr std::string_view SHA256_PREFIX = "sha256:";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Outside the digit range 0 to 15, so a caller can tell a bad character from the digit 0.
    return -1;
}

std::optional<std::array<uint8_t, 32>> parse_sha256(std::string_view hex) {
    if (hex.size() != 64) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const int high = hex_digit(hex[2 * i]);
        const int low = hex_digit(hex[2 * i + 1]);
        // Tested before the cast below, which would turn a negative result into an
        // ordinary-looking byte. For a good pair such as "a7" the byte is 10 * 16 + 7 = 167.
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return out;
}

// Puts the old file back at the executable's path; when even that fails, the error text
// says where the program is now.
void move_back(const std::string& old_file, const std::string& executable, Language language,
               std::string& error) {
    if (move_file_replacing(old_file, executable) != 0) {
        // Appended on a new line, so the error that led here stays first; callers must fill in
        // their text before calling.
        error += '\n';
        error +=
            format_text(update_text(UpdateText::previous_program_kept_at, language), {old_file});
    }
}

void show_install_error(WindowHandle owner, Language language, std::string_view error) {
    show_message_box(owner, install_error_text(language, error),
                     std::string(update_text(UpdateText::error_caption, language)), BoxKind::error);
}

} // namespace

bool is_valid_download(std::string_view bytes) {
    return bytes.size() >= MIN_DOWNLOAD_SIZE && bytes.starts_with("MZ");
}

bool lists_sha256(const std::optional<std::string>& digest) {
    // The order matters: the value must exist before it is read, and the prefix must be there
    // before it is cut off. A full digest is 7 + 64 = 71 characters.
    return digest && digest->starts_with(SHA256_PREFIX) &&
           parse_sha256(std::string_view(*digest).substr(SHA256_PREFIX.size())).has_value();
}

std::optional<std::string>
digest_error(std::string_view bytes, const std::optional<std::string>& digest, Language language) {
    if (!lists_sha256(digest)) {
        return std::string(update_text(UpdateText::digest_unreadable, language));
    }
    const auto expected = parse_sha256(std::string_view(*digest).substr(SHA256_PREFIX.size()));
    if (!expected) {
        return std::string(update_text(UpdateText::digest_unreadable, language));
    }
    const auto actual = sha256(bytes);
    if (!actual) {
        return std::string(update_text(UpdateText::digest_failed, language));
    }
    // Both sides are 32 raw bytes, so the case of the listed hex digits makes no difference.
    if (*actual != *expected) {
        return std::string(update_text(UpdateText::digest_mismatch, language));
    }
    return std::nullopt;
}

std::string system_error_text(uint32_t code) {
    return system_error_message(code) + " (os error " + std::to_string(code) + ")";
}

std::optional<std::string> replace_program(const std::string& executable,
                                           const std::string& old_file, const std::string& new_file,
                                           Language language) {
    if (const SystemError aside = move_file_replacing(executable, old_file)) {
        delete_file(new_file);
        return system_error_text(aside);
    }
    SystemError onto = 0;
    try {
        onto = move_file_replacing(new_file, executable);
    } catch (...) {
        // The executable's name is never left without a program, whatever stopped the move.
        try {
            // This has its own try block so that a second exception here cannot replace the first
            // one, which is rethrown below.
            move_file_replacing(old_file, executable);
            delete_file(new_file);
        } catch (...) {
        }
        throw;
    }
    if (onto != 0) {
        std::string error = system_error_text(onto);
        move_back(old_file, executable, language, error);
        delete_file(new_file);
        return error;
    }
    return std::nullopt;
}

InstallEnd install_release(WindowHandle owner, Language language, const ReleaseInfo& release) {
    // Without a SHA-256 digest of its right form nothing says the bytes are the ones
    // released, and no download could pass it: the person gets the page to download from
    // instead, before anything is downloaded.
    if (!release.download_url || !lists_sha256(release.download_digest)) {
        open_web_page(owner, release_page_address(release));
        return InstallEnd::page_opened;
    }

    // The path is settled before the download, so a program that cannot be replaced costs no
    // transfer.
    const ProgramPath program = running_program_path();
    if (program.error != 0) {
        show_install_error(owner, language, system_error_text(program.error));
        return InstallEnd::failed;
    }
    if (!program.valid_unicode) {
        show_install_error(owner, language, BAD_PATH_ERROR);
        return InstallEnd::failed;
    }
    const std::string& executable = program.path;
    // For "C:\Apps\tool.exe" these are "C:\Apps\tool.exe.old" and "C:\Apps\tool.exe.new".
    // cleanup_update_leftovers derives the same names to delete them.
    const auto [old_file, new_file] = update_leftover_paths(executable);

    const HttpResult download =
        http_get(*release.download_url, HttpTarget::address, language, DOWNLOAD_LIMITS);
    if (!download.body) {
        show_install_error(owner, language, download.error);
        return InstallEnd::failed;
    }
    const std::string& bytes = *download.body;
    if (!is_valid_download(bytes)) {
        show_install_error(owner, language, INVALID_DOWNLOAD_ERROR);
        return InstallEnd::failed;
    }
    if (const auto error = digest_error(bytes, release.download_digest, language)) {
        show_install_error(owner, language, *error);
        return InstallEnd::failed;
    }

    // A failed write may leave part of a file, hence the deletion; the executable has not been
    // touched yet.
    if (const SystemError written = write_new_file(new_file, bytes)) {
        delete_file(new_file);
        show_install_error(owner, language, system_error_text(written));
        return InstallEnd::failed;
    }
    if (const auto error = replace_program(executable, old_file, new_file, language)) {
        show_install_error(owner, language, *error);
        return InstallEnd::failed;
    }
    // Started by the executable's own name, which holds the new file only after both moves.
    if (const SystemError started = start_successor(executable)) {
        // The new file would not start: the program that runs now goes back in its place.
        std::string error = system_error_text(started);
        // Moves the old file over the new one, so no separate deletion of new_file is needed.
        move_back(old_file, executable, language, error);
        show_install_error(owner, language, error);
        return InstallEnd::failed;
    }
    end_process_now();
    return InstallEnd::replaced;
}

} // namespace zeplar
