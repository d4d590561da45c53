#pragma once
// Every text the settings show, in Hungarian and English: what the person is told when the
// settings file cannot be read or the settings cannot be saved.
#include "base/texts.h"
#include "settings/settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeplar {

enum class SettingsText : uint8_t {
    notice_caption,
    unreadable,
    unsaved,
    unsaved_because_unreadable,
    count
};

std::string_view settings_text(SettingsText id, Language language);

// The message for a notice, in its language, with the file's path (and why, for a save).
std::string settings_notice_text(const SettingsNotice& notice);

} // namespace zeplar
