#include "render/dialog_texts.h"

#include "overlay/state.h"
#include "overlay/status_texts.h"

namespace zeplar {

std::string guide_hotkey_line(std::string_view hotkey, Language language) {
    return format_text(dialog_text::GUIDE_HOTKEY_LINE, language, {hotkey});
}

std::string capture_prompt(ToolKind tool, Language language) {
    return format_text(dialog_text::CAPTURE_PROMPT, language, {tool_name(tool, language)});
}

} // namespace zeplar
