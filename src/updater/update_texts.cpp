#include "updater/update_texts.h"

#include "updater/release_service.h"

#include <array>
#include <exception>
#include <new>

namespace zeplar {

namespace {

constexpr std::array<TextPair, static_cast<size_t>(UpdateText::count)> UPDATE_TEXTS = {{
    {"Frissítési hiba", "Update Error"},
    {"A frissítések keresése során hiba lépett fel:\n{}",
     "An error occurred while checking for updates:\n{}"},
    {"Zeplar Frissítés", "Zeplar Update"},
    {"A legújabb Zeplar verziót használod (v{}).\nNincs újabb frissítés a GitHubon.",
     "You are already using the latest Zeplar version (v{}).\nNo newer update available on "
     "GitHub."},
    {"Zeplar Frissítés elérhető", "Zeplar Update Available"},
    {"Új Zeplar verzió érhető el: {}!\n\nJelenlegi verzió: v{}\nLegújabb kiadás: {}\n\n"
     "Szeretnéd most letölteni és azonnal frissíteni az alkalmazást?",
     "A new Zeplar version is available: {}!\n\nCurrent version: v{}\nLatest release: {}\n\n"
     "Would you like to download and update the app now?"},
    {"A frissítés letöltése vagy telepítése sikertelen:\n{}",
     "Failed to download or install update:\n{}"},
    {"Új Zeplar verzió érhető el: {} (Logo menü)", "New Zeplar version available: {} (Menu)"},
    {"A kiszolgáló HTTP {} állapottal válaszolt", "The server answered with HTTP status {}"},
    {"A válasz hiányos: {} bájt érkezett a várt {} helyett",
     "The response is incomplete: {} of {} bytes arrived"},
    {"A válasz túl nagy", "The response is too large"},
    {"A letöltési cím nem HTTPS-cím", "The download address is not an HTTPS address"},
    {"A letöltött fájl nem egyezik a kiadásban megadott SHA-256 ellenőrzőösszeggel",
     "The downloaded file does not match the SHA-256 checksum the release lists"},
    {"A kiadásban megadott SHA-256 ellenőrzőösszeg olvashatatlan",
     "The SHA-256 checksum the release lists cannot be read"},
    {"A letöltött fájl SHA-256 ellenőrzőösszege nem számítható ki",
     "The SHA-256 checksum of the downloaded file cannot be computed"},
    {"A korábbi program itt maradt: {}", "The previous program was kept as: {}"},
    {"A válasz nem érkezett meg időben", "The answer did not arrive in time"},
    {"Nincs elég memória", "Not enough memory"},
    {"Váratlan hiba: {}", "Unexpected error: {}"},
    {"ismeretlen", "unknown"},
    {"Túl sok átirányítás", "Too many redirects"},
    {"A kiszolgáló nem HTTPS-címre irányított át",
     "The server redirected to an address that is not HTTPS"},
}};
static_assert(every_text_filled(UPDATE_TEXTS));

} // namespace

// The id must be below UpdateText::count, which is the table's size and would index one past its
// end.
std::string_view update_text(UpdateText id, Language language) {
    return pick(UPDATE_TEXTS[static_cast<size_t>(id)], language);
}

std::string check_error_text(Language language, std::string_view error) {
    return format_text(update_text(UpdateText::check_error, language), {error});
}

std::string up_to_date_text(Language language) {
    return format_text(update_text(UpdateText::up_to_date, language), {CURRENT_VERSION});
}

// The value order follows the text. With name "Zeplar 1.2.0", version "0.1.0" and tag "v1.2.0",
// the message shows "Zeplar 1.2.0", then "v0.1.0", then "v1.2.0": the wording adds the v to the
// current version but not to the tag.
std::string offer_text(Language language, const ReleaseInfo& release) {
    return format_text(update_text(UpdateText::offer, language),
                       {release.name, CURRENT_VERSION, release.tag_name});
}

std::string install_error_text(Language language, std::string_view error) {
    return format_text(update_text(UpdateText::install_error, language), {error});
}

std::string update_announcement(Language language, std::string_view tag_name) {
    return format_text(update_text(UpdateText::announcement, language), {tag_name});
}

std::string caught_exception_text(Language language) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return std::string(update_text(UpdateText::out_of_memory, language));
    } catch (const std::exception& e) {
        return format_text(update_text(UpdateText::unexpected_error, language), {e.what()});
    } catch (...) {
        return format_text(update_text(UpdateText::unexpected_error, language),
                           {update_text(UpdateText::unknown_error, language)});
    }
}

} // namespace zeplar
