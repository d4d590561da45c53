#pragma once
// Putting an accepted release in place of the running program.
#include "base/handles.h"
#include "settings/settings.h"
#include "updater/pending_update.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// A smaller download is an error page or a body cut short, not a program.
inline constexpr size_t MIN_DOWNLOAD_SIZE = 200000;

// At least MIN_DOWNLOAD_SIZE bytes, beginning with the executable signature "MZ".
bool is_valid_download(std::string_view bytes);

// Whether the release lists a SHA-256 digest for its download: "sha256:" exactly, then 64
// hexadecimal digits in either case and nothing more.
bool lists_sha256(const std::optional<std::string>& digest);

// None only when the bytes match the SHA-256 digest the release lists; else the error text.
std::optional<std::string>
digest_error(std::string_view bytes, const std::optional<std::string>& digest, Language language);

// The system's message for an error, followed by " (os error <code>)".
std::string system_error_text(uint32_t code);

// Puts the new file in place of the executable: the executable is moved aside to the old
// file, the new file onto the executable's name. Never leaves the executable's name
// without a program: a failed second move puts the old file back and removes the new one.
// None on success, else the error text.
std::optional<std::string> replace_program(const std::string& executable,
                                           const std::string& old_file, const std::string& new_file,
                                           Language language);

// How an installation that returned ended; `replaced` only where ending the process
// returns (tests).
enum class InstallEnd : uint8_t { page_opened, failed, replaced };

// Opens the release page when the release has no download or no SHA-256 digest of that form;
// else downloads, checks and replaces the executable, starts it and ends this process.
// Returns when only the page was opened or after showing why the installation failed, with
// the program as it was.
InstallEnd install_release(WindowHandle owner, Language language, const ReleaseInfo& release);

} // namespace zeplar
