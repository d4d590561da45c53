#pragma once
// The export's texts in both languages: status messages, default file names, the Save As
// dialog's filter lists and the displays' titles.
#include "base/texts.h"
#include "capture/local_time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeplar {

enum class SaveKind : uint8_t { png, pdf };

enum class ExportMessage : uint8_t {
    display_saved_png,
    display_saved_pdf,
    display_copied,
    snip_saved_png,
    snip_saved_pdf,
    snip_copied,
    snip_cancelled,
    copy_failed,
    picture_saved_png,  // an opened picture saved again
    open_failed,        // the chosen file gives no picture
    drawing_unreadable, // the picture opens, its drawing not
    count
};

std::string_view export_message(ExportMessage message, Language language);

// Why a save failed, in the program's own words where the system has none.
enum class SaveReason : uint8_t { not_enough_memory, picture_too_large, path_too_long, count };
std::string_view save_reason(SaveReason reason, Language language);
// "Could not save: {reason}".
std::string save_failed_message(std::string_view reason, Language language);
// A system error code the system has no words for: "system error {code}".
std::string system_error_reason(uint32_t code, Language language);

// Two description and pattern pairs, each string followed by a NUL, and one more NUL.
std::u16string_view save_filter(SaveKind kind, Language language);
// "png" or "pdf", without the dot.
std::u16string_view default_extension(SaveKind kind);

// The moment in a file name: "2027-01-03 14-05-09", the local date and the time with dashes,
// as a file name can hold no colon.
std::string file_time_stamp(const LocalTime& time);

// The names offered in the dialog, with the local time they are offered at: "Zeplar display 2
// 2027-01-03 14-05-09.png" ("Zeplar 2. kijelző ..."), where `display` is the display's index
// (shown from 1); "Zeplar 2027-01-03 14-05-09.png" for the whole desktop; "Zeplar snip ..."
// ("Zeplar kivágás ...") for a snip.
std::string display_file_name(uint64_t display, const LocalTime& time, SaveKind kind,
                              Language language);
std::string desktop_file_name(const LocalTime& time, SaveKind kind, Language language);
std::string snip_file_name(const LocalTime& time, SaveKind kind, Language language);

// "Display 2" or "2. Kijelző": `index` is the display's index (shown from 1).
std::string display_title(uint64_t index, Language language);
// The same with " [Primary]" for the primary display and the size: "Display 2 (1280×1024)".
std::string display_title(uint64_t index, int32_t width, int32_t height, bool primary,
                          Language language);

} // namespace zeplar
