/*
 * Turns a settings notice into the message shown to the person, in the notice's own language. The
 * texts sit in one table indexed by SettingsText, and the {} places of a template are filled with
 * the file's path and, for a failed save, the reason.
 */
#include "settings/settings_texts.h"

#include "base/files.h"

#include <array>

namespace zeplar {

namespace {

// A row's position is its id, so rows must stand in the enum's order, Hungarian first.
constexpr std::array<TextPair, static_cast<size_t>(SettingsText::count)> SETTINGS_TEXTS = {{
    {"Zeplar beállítások", "Zeplar Settings"},
    {"A beállítások nem olvashatók be, ezért a Zeplar az alapértékekkel indul. A fájl "
     "változatlanul megmaradt itt:\n{}",
     "The settings could not be read, so Zeplar starts with its defaults. The file was kept "
     "unchanged at:\n{}"},
    {"A beállítások nem menthetők ide:\n{}\n{}", "The settings could not be saved to:\n{}\n{}"},
    {"Az ott lévő fájl nem olvasható, ezért nem íródik felül.",
     "The file there cannot be read, so it is not written over."},
}};
static_assert(every_text_filled(SETTINGS_TEXTS));

} // namespace

std::string_view settings_text(SettingsText id, Language language) {
    return pick(SETTINGS_TEXTS[static_cast<size_t>(id)], language);
}

std::string settings_notice_text(const SettingsNotice& notice) {
    const Language language = notice.language;
    if (notice.problem == SettingsProblem::unreadable) {
        return format_text(settings_text(SettingsText::unreadable, language), {notice.path});
    }
    // Without a system code the reason is that the file already there cannot be read.
    std::string why = notice.error != NO_ERROR_CODE
                          ? system_error_message(notice.error)
                          : std::string(settings_text(SettingsText::unsaved_because_unreadable,
                                                      language));
    // When the system has no message for the code, the number itself stands in: 1234 gives
    // "(1234)".
    if (why.empty()) {
        why = "(" + std::to_string(notice.error) + ")";
    }
    return format_text(settings_text(SettingsText::unsaved, language), {notice.path, why});
}

} // namespace zeplar
