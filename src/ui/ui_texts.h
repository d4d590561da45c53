#pragma once
// The texts of the toolbar and its menus in both languages; the tray menu and the snip bar
// share the items they have in common. The snip and picker buttons show the tools' names.
#include "settings/settings.h"

#include <cstdint>
#include <string_view>

namespace zeplar {

enum class UiText : uint8_t {
    canvas_button,
    display_button,
    guide,
    settings,
    check_updates,
    about,
    hide,
    display_menu_title,
    whole_desktop,
    png,
    pdf,
    copy,
    colours_title,
    mixer_title,
    opacity_title,
    thickness_title,
    open_drawing,
    count
};

std::string_view ui_text(UiText text, Language language);

// Follows the About item's label in both languages.
inline constexpr std::string_view VERSION_SUFFIX = " (Zeplar v0.3.0)";

} // namespace zeplar
