/*
 * Takes the pending settings notices, shows each in its own warning box captioned in that notice's
 * language, and returns whether any of them reported unsaved settings.
 */
#include "overlay/settings_notice.h"

#include "overlay/window.h"
#include "settings/settings.h"
#include "settings/settings_texts.h"

#include <string>

namespace zeplar {

bool tell_settings_notices(WindowHandle owner) {
    bool unsaved = false;
    for (const SettingsNotice& notice : take_settings_notices()) {
        unsaved = unsaved || notice.problem == SettingsProblem::unsaved;
        show_warning_box(owner, settings_notice_text(notice),
                         std::string(settings_text(SettingsText::notice_caption, notice.language)));
    }
    return unsaved;
}

} // namespace zeplar
