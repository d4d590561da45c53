/*
 * Builds the texts an export shows or hands to the system, in Hungarian or English: result
 * messages, failure reasons, dialog filters, file names and display titles. Fixed texts sit in
 * tables indexed by an enum's value, and the public functions pick a language's entry and, where
 * it has places to fill, pass it through format_text. A failure message is made in two steps: a
 * reason comes from save_reason or system_error_reason, then save_failed_message wraps it. The
 * tables are constant, so calls share no changing state.
 */
#include "capture/export_texts.h"

#include <array>
#include <cstdio>
#include <string>

namespace zeplar {

namespace {

using namespace std::string_view_literals;

// Rows must follow the order of ExportMessage, as export_message indexes by the enumerator's
// value. Swapping two rows would still compile but show the wrong text.
constexpr std::array<TextPair, static_cast<size_t>(ExportMessage::count)> MESSAGES = {{
    {"Kijelző képe elmentve PNG fájlba!", "Display saved as PNG file!"},
    {"Kijelző elmentve PDF fájlba!", "Display saved as PDF file!"},
    {"Kijelző képe másolva a vágólapra!", "Display copied to clipboard!"},
    {"Kivágás elmentve PNG fájlba!", "Snip saved as PNG file!"},
    {"Kivágás elmentve PDF fájlba!", "Snip saved as PDF file!"},
    {"Kivágott terület másolva a vágólapra!", "Snipped region copied to clipboard!"},
    {"Képmetszés megszakítva", "Snip cancelled"},
    {"Nem sikerült a vágólapra másolni", "Could not copy to the clipboard"},
    {"Kép elmentve PNG fájlba!", "Picture saved as PNG file!"},
    {"A fájlt nem sikerült képként megnyitni", "This file could not be opened as a picture"},
    {"A fájl rajzát nem sikerült beolvasni", "This file's drawing could not be read"},
}};
static_assert(every_text_filled(MESSAGES));

constexpr std::array<TextPair, static_cast<size_t>(SaveReason::count)> REASONS = {{
    {"nincs elég memória", "not enough memory"},
    {"a kép túl nagy", "the picture is too large"},
    {"az útvonal túl hosszú", "the path is too long"},
}};
static_assert(every_text_filled(REASONS));

// Keys of the TEXTS table below. A new key goes before count, which sizes the table, with its row
// at the same position.
enum class ExportText : uint8_t {
    save_failed,
    system_error,
    display_file,
    desktop_file,
    snip_file,
    display,
    primary_display,
    count
};

// The {} places are filled from the caller's arguments, so both languages must keep the same
// number and order: display_file takes the display number, then the time stamp.
constexpr std::array<TextPair, static_cast<size_t>(ExportText::count)> TEXTS = {{
    {"Nem sikerült menteni: {}", "Could not save: {}"},
    {"rendszerhiba: {}", "system error {}"},
    {"Zeplar {}. kijelző {}", "Zeplar display {} {}"},
    {"Zeplar {}", "Zeplar {}"},
    {"Zeplar kivágás {}", "Zeplar snip {}"},
    {"{}. Kijelző", "Display {}"},
    {" [Főképernyő]", " [Primary]"},
}};
static_assert(every_text_filled(TEXTS));

// In SaveKind order.
constexpr std::array<WideTextPair, 2> FILTERS = {{
    {u"PNG kép (*.png)\0*.png\0Minden fájl (*.*)\0*.*\0\0"sv,
     u"PNG Image (*.png)\0*.png\0All Files (*.*)\0*.*\0\0"sv},
    {u"PDF dokumentum (*.pdf)\0*.pdf\0Minden fájl (*.*)\0*.*\0\0"sv,
     u"PDF Document (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0\0"sv},
}};
static_assert(every_text_filled(FILTERS));

std::string_view export_text(ExportText text, Language language) {
    return pick(TEXTS[static_cast<size_t>(text)], language);
}

std::string with_extension(std::string name, SaveKind kind) {
    return name + (kind == SaveKind::png ? ".png" : ".pdf");
}

} // namespace

std::string_view export_message(ExportMessage message, Language language) {
    return pick(MESSAGES[static_cast<size_t>(message)], language);
}

std::string_view save_reason(SaveReason reason, Language language) {
    return pick(REASONS[static_cast<size_t>(reason)], language);
}

// The reason should already be in the same language. In English, system_error_reason for code 5
// gives "system error 5", and this makes "Could not save: system error 5".
std::string save_failed_message(std::string_view reason, Language language) {
    return format_text(export_text(ExportText::save_failed, language), {reason});
}

std::string system_error_reason(uint32_t code, Language language) {
    return format_text(export_text(ExportText::system_error, language), {std::to_string(code)});
}

// The view's length includes the NULs between and after the pairs, thanks to the sv literals.
// Treating it as an ordinary NUL-terminated string would cut it after the first label.
std::u16string_view save_filter(SaveKind kind, Language language) {
    return pick(FILTERS[static_cast<size_t>(kind)], language);
}

// Has no dot, unlike the ending with_extension puts on a name.
std::u16string_view default_extension(SaveKind kind) {
    return kind == SaveKind::png ? u"png"sv : u"pdf"sv;
}

// Hyphens stand between the time's parts because Windows allows no colon in a file name. Zero
// padding makes names sort by time, as in "2031-03-07 09-05-02".
std::string file_time_stamp(const LocalTime& time) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02u-%02u-%02u", static_cast<int>(time.year),
                  unsigned{time.month}, unsigned{time.day}, unsigned{time.hour},
                  unsigned{time.minute}, unsigned{time.second});
    return stamp;
}

// display counts from 0 but people see it from 1: display 0 gives "Zeplar display 1 ", then the
// stamp and the extension.
std::string display_file_name(uint64_t display, const LocalTime& time, SaveKind kind,
                              Language language) {
    return with_extension(format_text(export_text(ExportText::display_file, language),
                                      {std::to_string(display + 1), file_time_stamp(time)}),
                          kind);
}

std::string desktop_file_name(const LocalTime& time, SaveKind kind, Language language) {
    return with_extension(
        format_text(export_text(ExportText::desktop_file, language), {file_time_stamp(time)}),
        kind);
}

std::string snip_file_name(const LocalTime& time, SaveKind kind, Language language) {
    return with_extension(
        format_text(export_text(ExportText::snip_file, language), {file_time_stamp(time)}), kind);
}

// Adds 1 just as display_file_name does, so the title on screen and the saved file carry the same
// number.
std::string display_title(uint64_t index, Language language) {
    return format_text(export_text(ExportText::display, language), {std::to_string(index + 1)});
}

// Extends the short title: index 0, 1920 by 1080 and primary gives "Display 1 [Primary]
// (1920×1080)" in English.
std::string display_title(uint64_t index, int32_t width, int32_t height, bool primary,
                          Language language) {
    std::string title = display_title(index, language);
    if (primary) {
        title += export_text(ExportText::primary_display, language);
    }
    return title + format_text(" ({}×{})", {std::to_string(width), std::to_string(height)});
}

} // namespace zeplar
