#include "render/dialog_texts.h"

#include "base/utf8.h"
#include "overlay/state.h"
#include "overlay/status_texts.h"

namespace zeplar {

namespace {

// As many characters as fit the note's line at its size, with room to spare for wide ones.
constexpr size_t PATH_SHOWN = 88;

// A path too long for its line keeps its start (the drive) and its end (the file's name and
// the folders nearest it), with an ellipsis between. Whole characters only.
std::string shortened_path(const std::string& path) {
    const size_t count = count_code_points(path);
    if (count <= PATH_SHOWN) {
        return path;
    }
    const size_t head = 24;
    const size_t tail_from = count - (PATH_SHOWN - head - 1);
    std::string shown;
    size_t i = 0;
    for (size_t n = 0; i < path.size(); ++n) {
        const char32_t c = next_code_point(path, i);
        if (n < head) {
            append_utf8(shown, c);
        } else if (n == head) {
            shown += "…";
        }
        if (n >= tail_from) {
            append_utf8(shown, c);
        }
    }
    return shown;
}

} // namespace

std::string guide_hotkey_line(std::string_view hotkey, Language language) {
    return format_text(dialog_text::GUIDE_HOTKEY_LINE, language, {hotkey});
}

StorageNote storage_note(const SettingsFile& file, Language language) {
    switch (file.place) {
    case SettingsPlace::beside_executable:
        return {pick(dialog_text::STORAGE_BESIDE, language), shortened_path(file.path)};
    case SettingsPlace::app_data:
        return {pick(dialog_text::STORAGE_APP_DATA, language), shortened_path(file.path)};
    case SettingsPlace::nowhere:
        break;
    }
    return {pick(dialog_text::STORAGE_NOWHERE, language), {}};
}

std::string capture_prompt(KeyAction action, Language language) {
    return format_text(dialog_text::CAPTURE_PROMPT, language, {action_name(action, language)});
}

} // namespace zeplar
