#include "capture/export_texts.h"

#include "updater/update_texts.h" // format_text, the {} patterns' one filler

#include <array>
#include <string>

namespace zeplar {

namespace {

using namespace std::string_view_literals;

struct Pair {
    std::string_view english;
    std::string_view hungarian;
};

constexpr std::array<Pair, 8> MESSAGES = {{
    {"Display saved as PNG file!", "Kijelző képe elmentve PNG fájlba!"},
    {"Display saved as PDF file!", "Kijelző elmentve PDF fájlba!"},
    {"Display copied to clipboard!", "Kijelző képe másolva a vágólapra!"},
    {"Snip saved as PNG file!", "Kivágás elmentve PNG fájlba!"},
    {"Snip saved as PDF file!", "Kivágás elmentve PDF fájlba!"},
    {"Snipped region copied to clipboard!", "Kivágott terület másolva a vágólapra!"},
    {"Snip cancelled", "Képmetszés megszakítva"},
    {"Could not copy to the clipboard", "Nem sikerült a vágólapra másolni"},
}};

constexpr std::array<Pair, 2> REASONS = {{
    {"not enough memory", "nincs elég memória"},
    {"the picture is too large", "a kép túl nagy"},
}};

constexpr Pair SAVE_FAILED = {"Could not save: {}", "Nem sikerült menteni: {}"};
constexpr Pair SYSTEM_ERROR = {"system error {}", "rendszerhiba: {}"};

struct FilterPair {
    std::u16string_view english;
    std::u16string_view hungarian;
};

constexpr std::array<FilterPair, 2> FILTERS = {{
    {u"PNG Image (*.png)\0*.png\0All Files (*.*)\0*.*\0\0"sv,
     u"PNG kép (*.png)\0*.png\0Minden fájl (*.*)\0*.*\0\0"sv},
    {u"PDF Document (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0\0"sv,
     u"PDF dokumentum (*.pdf)\0*.pdf\0Minden fájl (*.*)\0*.*\0\0"sv},
}};

bool english(Language language) {
    return language == Language::English;
}

std::string_view pick(const Pair& pair, Language language) {
    return english(language) ? pair.english : pair.hungarian;
}

std::string suffix(uint64_t time, SaveKind kind) {
    return "_" + std::to_string(time) + (kind == SaveKind::png ? ".png" : ".pdf");
}

} // namespace

std::string_view export_message(ExportMessage message, Language language) {
    return pick(MESSAGES[static_cast<size_t>(message)], language);
}

std::string_view save_reason(SaveReason reason, Language language) {
    return pick(REASONS[static_cast<size_t>(reason)], language);
}

std::string save_failed_message(std::string_view reason, Language language) {
    return format_text(pick(SAVE_FAILED, language), {reason});
}

std::string system_error_reason(uint32_t code, Language language) {
    return format_text(pick(SYSTEM_ERROR, language), {std::to_string(code)});
}

std::u16string_view save_filter(SaveKind kind, Language language) {
    const FilterPair& pair = FILTERS[static_cast<size_t>(kind)];
    return english(language) ? pair.english : pair.hungarian;
}

std::u16string_view default_extension(SaveKind kind) {
    return kind == SaveKind::png ? u"png"sv : u"pdf"sv;
}

std::string display_file_name(uint64_t display, uint64_t time, SaveKind kind, Language language) {
    const std::string n = std::to_string(display + 1);
    return (english(language) ? "Zeplar_Display_" + n : "Zeplar_" + n + "_Kijelzo") +
           suffix(time, kind);
}

std::string desktop_file_name(uint64_t time, SaveKind kind, Language language) {
    return (english(language) ? "Zeplar_Full_Desktop" : "Zeplar_Teljes_Asztal") +
           suffix(time, kind);
}

std::string snip_file_name(uint64_t time, SaveKind kind, Language language) {
    return (english(language) ? "Snip" : "Kivagas") + suffix(time, kind);
}

} // namespace zeplar
