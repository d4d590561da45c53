#include "capture/export_texts.h"

#include <array>

namespace zeplar {

namespace {

using namespace std::string_view_literals;

struct Pair {
    std::string_view english;
    std::string_view hungarian;
};

constexpr std::array<Pair, 7> MESSAGES = {{
    {"Display saved as PNG file!", "Kijelző képe elmentve PNG fájlba!"},
    {"Display saved as PDF file!", "Kijelző elmentve PDF fájlba!"},
    {"Display copied to clipboard!", "Kijelző képe másolva a vágólapra!"},
    {"Snip saved as PNG file!", "Kivágás elmentve PNG fájlba!"},
    {"Snip saved as PDF file!", "Kivágás elmentve PDF fájlba!"},
    {"Snipped region copied to clipboard!", "Kivágott terület másolva a vágólapra!"},
    {"Snip cancelled", "Képmetszés megszakítva"},
}};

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

std::string suffix(uint64_t time, SaveKind kind) {
    return "_" + std::to_string(time) + (kind == SaveKind::png ? ".png" : ".pdf");
}

} // namespace

std::string_view export_message(ExportMessage message, Language language) {
    const Pair& pair = MESSAGES[static_cast<size_t>(message)];
    return english(language) ? pair.english : pair.hungarian;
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
