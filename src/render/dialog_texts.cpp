#include "render/dialog_texts.h"

#include "overlay/state.h"

namespace zeplar {

std::string guide_hotkey_line(std::string_view hotkey, Language language) {
    std::string line = "• ";
    line += hotkey;
    line += " (";
    line += dialog_text::GUIDE_ANYWHERE.in(language);
    line += ")";
    return line;
}

std::string capture_prompt(ToolKind tool, Language language) {
    const std::string_view name = tool_name(tool, language);
    std::string prompt;
    if (language == Language::English) {
        prompt = "Press a new key (A–Z or 0–9) for \"";
        prompt += name;
        prompt += "\"! [Esc: Cancel]";
    } else {
        prompt = "Nyomj le egy új billentyűt (A–Z vagy 0–9) a(z) „";
        prompt += name;
        prompt += "” eszközhöz! [Esc: Mégse]";
    }
    return prompt;
}

} // namespace zeplar
