#pragma once
// Every text the updater shows, in Hungarian and English, and the messages made from them.
#include "base/texts.h"
#include "settings/settings.h"
#include "updater/pending_update.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeplar {

enum class UpdateText : uint8_t {
    error_caption,
    check_error,
    up_to_date_caption,
    up_to_date,
    offer_caption,
    offer,
    install_error,
    announcement,
    http_status,
    incomplete_response,
    response_too_large,
    not_https,
    digest_mismatch,
    digest_unreadable,
    digest_failed,
    previous_program_kept_at,
    too_slow,
    out_of_memory,
    unexpected_error,
    unknown_error,
    too_many_redirects,
    redirect_not_https,
    count
};

std::string_view update_text(UpdateText id, Language language);

// Inner error texts that read the same in both languages.
inline constexpr std::string_view INVALID_DOWNLOAD_ERROR = "A letöltött fájl érvénytelen";
inline constexpr std::string_view BAD_PATH_ERROR = "Hibás útvonal";

// The message box texts and the announcement, each with its values put in.
std::string check_error_text(Language language, std::string_view error);
std::string up_to_date_text(Language language);
std::string offer_text(Language language, const ReleaseInfo& release);
std::string install_error_text(Language language, std::string_view error);
std::string update_announcement(Language language, std::string_view tag_name);
// What the exception being handled says: to be called inside a catch block only.
std::string caught_exception_text(Language language);

} // namespace zeplar
